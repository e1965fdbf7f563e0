/* makeover.h: the game as a library a host app embeds.
 *
 * One game at a time: the host creates it with a content folder, a size, a seed, the folders
 * for photos, album and outbox and its callbacks; feeds it touches, the back key and the
 * app's lifecycle; steps it in whole 1/60 s frames (or by a dt of its own); and draws it,
 * getting back a pixel buffer the library owns. What the game asks of the host (ads, the
 * leave alert, multi-touch, photos, sound, log lines) arrives through the callbacks.
 *
 * Plain C99; no call throws or aborts. Every call returns a makeover_result; when it is not
 * MAKEOVER_OK, makeover_last_error() says why in a sentence.
 *
 * Versions: MAKEOVER_VERSION is the version of this header, makeover_version() that of the
 * library. A host built with a header of the same major version works with the library.
 * Every struct a host passes in starts with `struct_size`, set to sizeof the struct as the
 * host compiled it (the *_init functions below do that), so a struct can grow at its end
 * without breaking hosts built against an older header.
 *
 * Threads: makeover_touch, makeover_back_key, makeover_banner_shown,
 * makeover_answer_leave_alert, makeover_last_error, makeover_version and
 * makeover_result_text may be called from any thread at any time; what they ask for is
 * queued and happens at the start of the next step. Every other call comes from one thread
 * at a time: the thread that steps (call it the game's thread). Callbacks run on the game's
 * thread, inside the call that caused them (create, step, tick, draw, destroy); from a
 * callback a host may call the queued calls above and the queries, but not create, destroy,
 * step, tick or draw (refused with MAKEOVER_ERROR_STATE).
 *
 * Coordinates are game pixels: (0, 0) is the bottom-left corner of the picture, y goes up,
 * (width, height) is the top-right corner. A window host maps its own (usually y down,
 * scaled) coordinates onto them.
 */
#ifndef MAKEOVER_MAKEOVER_H
#define MAKEOVER_MAKEOVER_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#if defined(_WIN32)
#define MAKEOVER_API
#elif defined(__GNUC__)
#define MAKEOVER_API __attribute__((visibility("default")))
#else
#define MAKEOVER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Versions and results ---------------------------------------------------------- */

#define MAKEOVER_VERSION_MAJOR 1
#define MAKEOVER_VERSION_MINOR 0
#define MAKEOVER_VERSION_PATCH 0
/* major << 16 | minor << 8 | patch */
#define MAKEOVER_VERSION \
    ((MAKEOVER_VERSION_MAJOR << 16) | (MAKEOVER_VERSION_MINOR << 8) | MAKEOVER_VERSION_PATCH)

/* The library's version, in the form of MAKEOVER_VERSION. */
MAKEOVER_API uint32_t makeover_version(void);

typedef enum makeover_result {
    MAKEOVER_OK = 0,
    /* A null pointer, a NaN, a coordinate outside the picture, an unknown enum value. */
    MAKEOVER_ERROR_ARGUMENT = 1,
    /* A struct's struct_size is smaller than its first version or larger than this library
     * knows (a header newer than the library). */
    MAKEOVER_ERROR_STRUCT_SIZE = 2,
    /* No live game has this handle: it was destroyed, or never created. */
    MAKEOVER_ERROR_NO_GAME = 3,
    /* A game is already live: the library runs one game at a time. */
    MAKEOVER_ERROR_BUSY = 4,
    /* A move, end or cancel of a finger that is not down, or a finger put down twice. */
    MAKEOVER_ERROR_FINGER = 5,
    /* Not now: no leave alert is open, no picture was drawn yet, or a call that steps or
     * draws was made from inside a callback. */
    MAKEOVER_ERROR_STATE = 6,
    /* The content folder is missing. */
    MAKEOVER_ERROR_CONTENT = 7,
    /* Asked for something this build lacks (the SDL2_mixer sound backend) or that the
     * machine cannot give (no audio device). */
    MAKEOVER_ERROR_UNSUPPORTED = 8,
    /* A file could not be written. Nothing partial is left behind. */
    MAKEOVER_ERROR_IO = 9,
    /* A fault inside the library; the text says what. The game may be unusable: destroy
     * it. */
    MAKEOVER_ERROR_INTERNAL = 10
} makeover_result;

/* What went wrong in the last call on this thread that did not return MAKEOVER_OK (a call
 * that succeeds leaves it as it was); "" when none failed. Valid until the next failing
 * call on this thread. */
MAKEOVER_API const char* makeover_last_error(void);
/* The result's name ("MAKEOVER_ERROR_FINGER"); a static string. */
MAKEOVER_API const char* makeover_result_text(makeover_result result);

/* ---- Callbacks: what the game asks of the host --------------------------------------- */

typedef enum makeover_log_level {
    MAKEOVER_LOG_INFO = 0,
    MAKEOVER_LOG_WARNING = 1
} makeover_log_level;

typedef enum makeover_interstitial {
    MAKEOVER_INTERSTITIAL_CHARTBOOST = 0, /* after the banner, in rooms other than makeup */
    MAKEOVER_INTERSTITIAL_ADMOB = 1       /* after the banner, in the makeup room */
} makeover_interstitial;

/* Where a photo went: the album (the player saved it) or the outbox (an e-mail draft with
 * the photo attached, for the host to send). */
typedef enum makeover_photo_target {
    MAKEOVER_PHOTO_ALBUM = 0,
    MAKEOVER_PHOTO_OUTBOX = 1
} makeover_photo_target;

typedef enum makeover_sound_op {
    MAKEOVER_SOUND_PLAY_MUSIC = 0,        /* name, path, loop */
    MAKEOVER_SOUND_STOP_MUSIC = 1,        /* name (the music stopped; "" when none) */
    MAKEOVER_SOUND_PAUSE_MUSIC = 2,       /* name */
    MAKEOVER_SOUND_RESUME_MUSIC = 3,      /* name */
    MAKEOVER_SOUND_MUSIC_VOLUME = 4,      /* volume */
    MAKEOVER_SOUND_PRELOAD_MUSIC = 5,     /* name, path */
    MAKEOVER_SOUND_PLAY_EFFECT = 6,       /* id, name, path, loop, pitch, pan, gain */
    MAKEOVER_SOUND_STOP_EFFECT = 7,       /* id, name */
    MAKEOVER_SOUND_PAUSE_EFFECT = 8,      /* id, name */
    MAKEOVER_SOUND_RESUME_EFFECT = 9,     /* id, name */
    MAKEOVER_SOUND_STOP_ALL_EFFECTS = 10, /* - */
    MAKEOVER_SOUND_PAUSE_ALL_EFFECTS = 11,
    MAKEOVER_SOUND_RESUME_ALL_EFFECTS = 12,
    MAKEOVER_SOUND_EFFECTS_VOLUME = 13, /* volume */
    MAKEOVER_SOUND_PRELOAD_EFFECT = 14, /* name, path */
    MAKEOVER_SOUND_UNLOAD_EFFECT = 15,  /* name, path */
} makeover_sound_op;

/* One sound command, for hosts that play sound with their platform's own API. The library
 * keeps the logical state (what music is on, volumes, effect ids); the host only makes the
 * sound. Strings are borrowed for the length of the callback. */
typedef struct makeover_sound_command {
    uint32_t struct_size; /* set by the library; fields past it are absent */
    makeover_sound_op op;
    const char* name; /* the content name the game uses ("music/street.mp3"), or "" */
    const char* path; /* that file in the content folder, or "" when there is none */
    uint32_t id;      /* the effect's id (effect commands) */
    int32_t loop;     /* 1: play again and again */
    float pitch;      /* playback rate, 1 unchanged */
    float pan;        /* -1 left .. 1 right */
    float gain;       /* 0 .. 1, multiplied by the effects volume */
    float volume;     /* 0 .. 1 (the two volume commands) */
} makeover_sound_command;

/* Every callback may be null (the call is then dropped). All get the callbacks' user_data. */
typedef struct makeover_callbacks {
    uint32_t struct_size;
    void* user_data;
    /* A log line of the game or the engine (warnings: a missing picture, a failed write). */
    void (*log)(void* user_data, makeover_log_level level, const char* line);
    /* Show (1) or hide (0) the ad banner strip at the top of the picture. When the banner is
     * on screen, tell the game with makeover_banner_shown(). */
    void (*banner)(void* user_data, int32_t visible);
    /* Show a full-screen ad. */
    void (*interstitial)(void* user_data, makeover_interstitial kind);
    /* The back key on the title: ask the player "Leave the game?" and pass the answer to
     * makeover_answer_leave_alert(). */
    void (*leave_alert)(void* user_data);
    /* The player chose to leave: the host closes the game (makeover_destroy). */
    void (*quit)(void* user_data);
    /* The game allows several fingers at once (1) or only one (0) from now on (the state
     * before the first call is makeover_status.multi_touch). A host where a second finger
     * needs a gesture (a mouse) can say how, now. */
    void (*multi_touch)(void* user_data, int32_t enabled);
    /* The game was handed `path` (in the pictures folder) to write its next photo to. */
    void (*photo_path)(void* user_data, const char* path);
    /* A photo was saved into the album, or an e-mail draft written into the outbox, at
     * `path` (complete: files are written under a temporary name and renamed into place). */
    void (*photo_written)(void* user_data, makeover_photo_target target, const char* path);
    /* Saving or mailing failed; nothing was written. `reason` says why, for the player. */
    void (*photo_failed)(void* user_data, makeover_photo_target target, const char* reason);
    /* A sound command (with MAKEOVER_SOUND_COMMANDS). */
    void (*sound)(void* user_data, const makeover_sound_command* command);
} makeover_callbacks;

static inline void makeover_callbacks_init(makeover_callbacks* callbacks) {
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->struct_size = (uint32_t)sizeof *callbacks;
}

/* ---- Creating and destroying the game ----------------------------------------------- */

/* A live game. 0 is never a game; handles are not reused within a process, so a call with
 * a destroyed game's handle is refused (MAKEOVER_ERROR_NO_GAME). */
typedef uint32_t makeover_game;

typedef enum makeover_sound_backend {
    /* Sound as commands to the `sound` callback (dropped when it is null). */
    MAKEOVER_SOUND_COMMANDS = 0,
    /* The library plays the sound itself through SDL2_mixer (the desktop's backend); the
     * `sound` callback is not called. MAKEOVER_ERROR_UNSUPPORTED when this build has no
     * SDL2_mixer or no audio device opens. */
    MAKEOVER_SOUND_SDL_MIXER = 1
} makeover_sound_backend;

/* Echo every log line to stderr as well. */
#define MAKEOVER_FLAG_LOG_TO_STDERR 0x1u

typedef struct makeover_config {
    uint32_t struct_size;
    const char* content_dir; /* the content folder (required) */
    int32_t width;           /* the game's picture in pixels, 16 .. 8192; 0 and 0: 768 x 1024 */
    int32_t height;
    uint64_t seed; /* both random generators; the same seed and input give the same game */
    /* The photos the game takes, the album they are saved to, the outbox e-mail drafts go
     * to. A null entry is <data_dir>/Pictures, <data_dir>/Album, <data_dir>/Outbox; a null
     * data_dir is the current folder. Folders are made when first needed. */
    const char* data_dir;
    const char* pictures_dir;
    const char* album_dir;
    const char* outbox_dir;
    makeover_sound_backend sound;
    uint32_t flags;                      /* MAKEOVER_FLAG_* */
    const makeover_callbacks* callbacks; /* copied; may be null */
} makeover_config;

static inline void makeover_config_init(makeover_config* config) {
    memset(config, 0, sizeof *config);
    config->struct_size = (uint32_t)sizeof *config;
}

/* Creates the game and launches it (its first scene is running when this returns; nothing
 * is drawn yet). MAKEOVER_ERROR_BUSY while another game is live, MAKEOVER_ERROR_CONTENT when
 * the content folder is missing. On success *game is the new game's handle; on failure it
 * is 0. */
MAKEOVER_API makeover_result makeover_create(const makeover_config* config, makeover_game* game);
/* Ends the game: its sound stops, every buffer it handed out is gone. The handle is then
 * refused by every call. */
MAKEOVER_API makeover_result makeover_destroy(makeover_game game);

/* ---- Input (any thread; applied at the start of the next step) ------------------------ */

typedef enum makeover_touch_phase {
    MAKEOVER_TOUCH_BEGAN = 0,
    MAKEOVER_TOUCH_MOVED = 1,
    MAKEOVER_TOUCH_ENDED = 2,
    MAKEOVER_TOUCH_CANCELLED = 3
} makeover_touch_phase;

/* A finger (0 .. 15, chosen by the host, unique while the finger is down) at (x, y) in game
 * coordinates, inside the picture (0 <= x <= width, 0 <= y <= height). Moves with no step
 * between them reach the game together, as one multi-finger move. A began for a finger
 * that is down, or any other phase for one that is not, is MAKEOVER_ERROR_FINGER. */
MAKEOVER_API makeover_result makeover_touch(makeover_game game, makeover_touch_phase phase,
                                            int32_t finger, float x, float y);
/* The system's back key (Android's back button, Escape on a desktop). */
MAKEOVER_API makeover_result makeover_back_key(makeover_game game);
/* The host's banner is on screen now (after the `banner` callback asked for it): the game
 * moves its menu out from under it. */
MAKEOVER_API makeover_result makeover_banner_shown(makeover_game game);
/* The player's answer to the leave alert: leave (1) ends the game (the `quit` callback and
 * makeover_status.finished); stay (0) goes on. MAKEOVER_ERROR_STATE when no alert is open. */
MAKEOVER_API makeover_result makeover_answer_leave_alert(makeover_game game, int32_t leave);

/* ---- Lifecycle and time (the game's thread) ------------------------------------------- */

/* The app went to the background (stops the game's loop and its music) or came back. The
 * calls take effect at once. Steps in the background do nothing but count. */
MAKEOVER_API makeover_result makeover_enter_background(makeover_game game);
MAKEOVER_API makeover_result makeover_enter_foreground(makeover_game game);

/* Runs `frames` whole frames of 1/60 s (0 .. 3600): queued input first, then the game. */
MAKEOVER_API makeover_result makeover_step(makeover_game game, uint32_t frames);
/* Runs one frame of `seconds` (0 < seconds <= 1), for hosts that pace themselves. The game
 * was made for 1/60 s frames; other lengths run but are not what the tests replay. */
MAKEOVER_API makeover_result makeover_tick(makeover_game game, float seconds);

/* ---- Drawing (the game's thread) ----------------------------------------------------- */

typedef enum makeover_pixel_format {
    /* Bytes R, G, B, A in memory (SDL_PIXELFORMAT_RGBA32, GL_RGBA, a canvas's ImageData). */
    MAKEOVER_PIXELS_RGBA8 = 0,
    /* Bytes B, G, R, A in memory (SDL_PIXELFORMAT_BGRA32, most window systems' own). */
    MAKEOVER_PIXELS_BGRA8 = 1
} makeover_pixel_format;

/* A drawn picture: rows top first, 4 bytes a pixel, opaque (alpha 255 everywhere, so
 * premultiplied and straight are the same). */
typedef struct makeover_frame {
    uint32_t struct_size; /* set by the host */
    /* Borrowed: valid until the next makeover_draw or makeover_destroy of this game. */
    const uint8_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride; /* bytes from one row to the next */
    makeover_pixel_format format;
    /* 1 when the picture may differ from the one the previous draw gave (always 1 for the
     * first draw); 0 when it is the same, so a host can skip presenting it. */
    int32_t changed;
} makeover_frame;

static inline void makeover_frame_init(makeover_frame* frame) {
    memset(frame, 0, sizeof *frame);
    frame->struct_size = (uint32_t)sizeof *frame;
}

/* Whether the picture may have changed since the last draw (1 before the first draw). A
 * host that finds 0 can skip drawing and presenting this frame. */
MAKEOVER_API makeover_result makeover_picture_changed(makeover_game game, int32_t* changed);
/* Draws the game's picture (when it may have changed) into the library's buffer and
 * describes it in *frame. */
MAKEOVER_API makeover_result makeover_draw(makeover_game game, makeover_pixel_format format,
                                           makeover_frame* frame);
/* Draws the picture into the host's memory (a locked texture, a canvas buffer): width x
 * height pixels, `stride` bytes a row (at least width * 4), rows top first. Always writes
 * the whole picture; *changed (when not null) says as makeover_frame.changed does. */
MAKEOVER_API makeover_result makeover_draw_into(makeover_game game, makeover_pixel_format format,
                                                void* pixels, int32_t stride, int32_t* changed);
/* Writes the last drawn picture as a PNG file at `path` (under a temporary name, renamed
 * into place). MAKEOVER_ERROR_STATE before the first draw, MAKEOVER_ERROR_IO when the file
 * cannot be written. */
MAKEOVER_API makeover_result makeover_write_png(makeover_game game, const char* path);

/* ---- State (the game's thread) ------------------------------------------------------- */

typedef struct makeover_status {
    uint32_t struct_size; /* set by the host */
    int32_t width;        /* the game's picture */
    int32_t height;
    uint64_t frames;        /* frames stepped since create */
    int32_t background;     /* in the background */
    int32_t multi_touch;    /* the game takes several fingers at once */
    int32_t banner_visible; /* the game wants the ad banner shown */
    int32_t alert_open;     /* the leave alert waits for its answer */
    int32_t finished;       /* the player chose to leave */
    const char* title;      /* the game's name, for a window title; lives as the game does */
} makeover_status;

static inline void makeover_status_init(makeover_status* status) {
    memset(status, 0, sizeof *status);
    status->struct_size = (uint32_t)sizeof *status;
}

MAKEOVER_API makeover_result makeover_get_status(makeover_game game, makeover_status* status);

/* The game's state as one JSON object (keys "Class.member": the game's data and progress,
 * the room, the audio engine; the same dump the script driver writes), for QA tools and
 * saves. *json is borrowed until the next makeover_dump_state or makeover_destroy;
 * *length (when not null) is its length in bytes, without the terminating zero. */
MAKEOVER_API makeover_result makeover_dump_state(makeover_game game, const char** json,
                                                 size_t* length);

/* Sets one plain value of that dump by its key: a bool or a number ("true", "3"), or one
 * element of an array ("GameOther.machedata[3]"), given as JSON text; for QA tools that
 * reach a situation quickly. MAKEOVER_ERROR_ARGUMENT when the key is unknown or the value
 * does not fit it. */
MAKEOVER_API makeover_result makeover_set_state(makeover_game game, const char* key,
                                                const char* json_value);

#ifdef __cplusplus
}
#endif

#endif /* MAKEOVER_MAKEOVER_H */
