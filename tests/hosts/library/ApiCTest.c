/* The embedding API from plain C99, linked against libmakeover.so: the lifecycle, the
 * second game refused, refused arguments, and the callbacks as a C host sets them.
 *   api_c_test CONTENT_DIR DATA_DIR */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "makeover/makeover.h"

static int failures = 0;

/* Counts a failure and carries on, so one run reports every broken check. The do-while makes the
   macro a single statement, and the last error is read only after the condition has made its call. */
#define CHECK(condition)                                                                \
    do {                                                                                \
        if (!(condition)) {                                                             \
            fprintf(stderr, "%s:%d: failed: %s (last error: %s)\n", __FILE__, __LINE__, \
                    #condition, makeover_last_error());                                 \
            ++failures;                                                                 \
        }                                                                               \
    } while (0)

/* Reached through user_data, which C callbacks need in place of captured variables. It lives on
   main's stack and so outlasts both games. */
typedef struct heard {
    int log_lines;
    int sounds;
    int alerts;
} heard;

static void on_log(void* user, makeover_log_level level, const char* line) {
    (void)level;
    (void)line;
    ((heard*)user)->log_lines++;
}

static void on_sound(void* user, const makeover_sound_command* command) {
    /* Counts the command only if the library's struct is at least as large as the one compiled
       here; a shorter one would leave sounds at 0 and fail the check in main. */
    if (command->struct_size >= sizeof *command) ((heard*)user)->sounds++;
}

static void on_alert(void* user) { ((heard*)user)->alerts++; }

int main(int argc, char** argv) {
    makeover_config config;
    makeover_callbacks callbacks;
    makeover_frame frame;
    makeover_status status;
    makeover_game game = 0, second = 0, again = 0;
    heard h;
    if (argc != 3) {
        fprintf(stderr, "usage: api_c_test CONTENT_DIR DATA_DIR\n");
        /* Wrong usage exits with 2, failed checks with 1. */
        return 2;
    }
    memset(&h, 0, sizeof h);
    /* The init calls come before any field is set, as they fill in the struct sizes that create
       checks. */
    makeover_callbacks_init(&callbacks);
    callbacks.user_data = &h;
    callbacks.log = on_log;
    callbacks.sound = on_sound;
    callbacks.leave_alert = on_alert;
    makeover_config_init(&config);
    config.content_dir = argv[1];
    config.data_dir = argv[2];
    config.seed = 3;
    config.callbacks = &callbacks;

    CHECK((makeover_version() >> 16) == MAKEOVER_VERSION_MAJOR);
    CHECK(strcmp(makeover_last_error(), "") == 0);

    /* Create, step, draw, destroy. */
    CHECK(makeover_create(&config, &game) == MAKEOVER_OK);
    CHECK(game != 0);
    /* A refused create leaves the second handle at 0. */
    CHECK(makeover_create(&config, &second) == MAKEOVER_ERROR_BUSY && second == 0);
    CHECK(strstr(makeover_last_error(), "one game at a time") != NULL);
    CHECK(makeover_step(game, 100) == MAKEOVER_OK);
    CHECK(makeover_tick(game, 1.f / 30.f) == MAKEOVER_OK);
    makeover_frame_init(&frame);
    CHECK(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame) == MAKEOVER_OK);
    CHECK(frame.pixels != NULL && frame.width == 768 && frame.height == 1024);
    CHECK(frame.changed == 1);
    makeover_status_init(&status);
    CHECK(makeover_get_status(game, &status) == MAKEOVER_OK);
    /* 100 stepped frames and one tick make 101; the longer tick of 1/30 s still counts as a single
       frame. */
    CHECK(status.frames == 101 && status.alert_open == 0 && status.title != NULL);
    CHECK(h.log_lines > 0);
    CHECK(h.sounds > 0);

    /* The back key on the title reaches the host's alert. */
    CHECK(makeover_back_key(game) == MAKEOVER_OK);
    /* The key is only queued by the call above; stepping is what brings the alert up. */
    CHECK(makeover_step(game, 2) == MAKEOVER_OK);
    CHECK(h.alerts == 1);
    CHECK(makeover_answer_leave_alert(game, 0) == MAKEOVER_OK);

    /* Refused arguments. */
    CHECK(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, (float)NAN, 1.f) ==
          MAKEOVER_ERROR_ARGUMENT);
    /* Finger 4 never went down, so it cannot move. */
    CHECK(makeover_touch(game, MAKEOVER_TOUCH_MOVED, 4, 1.f, 1.f) == MAKEOVER_ERROR_FINGER);
    CHECK(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, 2000.f, 1.f) == MAKEOVER_ERROR_ARGUMENT);
    /* Too small to hold even its own size field. */
    frame.struct_size = 3;
    CHECK(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame) == MAKEOVER_ERROR_STRUCT_SIZE);
    config.struct_size = 12;
    /* A game is still live here, yet the answer is not BUSY: the struct size is checked first. */
    CHECK(makeover_create(&config, &second) == MAKEOVER_ERROR_STRUCT_SIZE);
    /* The same config creates the next game, so its size has to be put back. */
    config.struct_size = sizeof config;

    /* After destroy the handle is dead; a new game gets a new one. */
    CHECK(makeover_destroy(game) == MAKEOVER_OK);
    CHECK(makeover_step(game, 1) == MAKEOVER_ERROR_NO_GAME);
    CHECK(makeover_back_key(game) == MAKEOVER_ERROR_NO_GAME);
    CHECK(makeover_create(&config, &again) == MAKEOVER_OK);
    /* Handles are not reused, so a stale one cannot reach the new game. */
    CHECK(again != 0 && again != game);
    CHECK(makeover_step(again, 10) == MAKEOVER_OK);
    CHECK(makeover_destroy(again) == MAKEOVER_OK);

    if (failures) fprintf(stderr, "api_c_test: %d failed\n", failures);
    return failures ? 1 : 0;
}
