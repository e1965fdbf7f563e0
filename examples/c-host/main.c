/* c-host: a plain C99 host of the makeover game, built on the embedding API alone.
 *
 *   c-host --content DIR [--data DIR] [--seed N] [--frames N] [--png FILE] [--headless]
 *
 * Headless (no display, or --headless) it plays a short script: the title for 7 seconds,
 * a tap on the start button, then the street; after --frames frames (at least the
 * script's) it writes the last picture to --png and says which room the game is in. With
 * a display, and when it was built with SDL2, it opens a window instead: the mouse is one
 * finger, Escape the back key. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "makeover/makeover.h"

#ifdef C_HOST_WINDOW
#include <SDL.h>
#endif

typedef struct host {
    int quit;
    int alerts;
    int banner;
    long frames_run;
} host;

static void on_log(void* user, makeover_log_level level, const char* line) {
    (void)user;
    if (level == MAKEOVER_LOG_WARNING) fprintf(stderr, "c-host: game: %s\n", line);
}

static void on_banner(void* user, int32_t visible) { ((host*)user)->banner = visible; }

static void on_leave_alert(void* user) {
    host* h = (host*)user;
    h->alerts++;
    printf("c-host: the game asks \"Leave the game?\"\n");
}

static void on_quit(void* user) { ((host*)user)->quit = 1; }

static void on_photo(void* user, makeover_photo_target target, const char* path) {
    (void)user;
    printf("c-host: %s %s\n", target == MAKEOVER_PHOTO_ALBUM ? "photo saved to" : "e-mail draft",
           path);
}

/* Prints what failed and stops the program. */
static void check(makeover_result result, const char* what) {
    if (result == MAKEOVER_OK) return;
    fprintf(stderr, "c-host: %s: %s (%s)\n", what, makeover_last_error(),
            makeover_result_text(result));
    exit(1);
}

static void step(makeover_game game, host* h, uint32_t frames) {
    check(makeover_step(game, frames), "step");
    h->frames_run += (long)frames;
}

/* A finger down and up again one frame later, as a player's tap. */
static void tap(makeover_game game, host* h, float x, float y) {
    check(makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, x, y), "touch");
    step(game, h, 1);
    check(makeover_touch(game, MAKEOVER_TOUCH_ENDED, 0, x, y), "touch");
    step(game, h, 1);
}

/* The room the game shows, read from its state dump ("room":"SelectScene"). */
static void print_room(makeover_game game) {
    const char* json = NULL;
    const char* room;
    check(makeover_dump_state(game, &json, NULL), "dump state");
    room = strstr(json, "\"room\":");
    if (!room) {
        printf("c-host: room: unknown\n");
        return;
    }
    room += strlen("\"room\":");
    printf("c-host: room: %.*s\n", (int)strcspn(room, ",}"), room);
}

static int run_headless(makeover_game game, host* h, long frames, const char* png) {
    makeover_frame frame;
    step(game, h, 7 * 60);      /* the logo, then the title's opening */
    tap(game, h, 423.f, 252.f); /* the start button */
    step(game, h, 60);          /* into the street */
    if (frames > h->frames_run) step(game, h, (uint32_t)(frames - h->frames_run));
    makeover_frame_init(&frame);
    check(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame), "draw");
    if (png) {
        check(makeover_write_png(game, png), "write the picture");
        printf("c-host: wrote %s (%dx%d)\n", png, (int)frame.width, (int)frame.height);
    }
    print_room(game);
    return 0;
}

#ifdef C_HOST_WINDOW
static int run_window(makeover_game game, host* h) {
    makeover_status status;
    SDL_Window* window;
    SDL_Renderer* renderer;
    SDL_Texture* texture;
    int down = 0;
    makeover_status_init(&status);
    check(makeover_get_status(game, &status), "status");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return -1;
    window = SDL_CreateWindow(status.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              status.width * 3 / 4, status.height * 3 / 4, 0);
    renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
    texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                           SDL_TEXTUREACCESS_STREAMING, status.width, status.height)
                       : NULL;
    if (!texture) {
        fprintf(stderr, "c-host: no window: %s\n", SDL_GetError());
        SDL_Quit();
        return -1;
    }
    while (!h->quit) {
        SDL_Event event;
        makeover_frame frame;
        int w, hgt;
        SDL_GetWindowSize(window, &w, &hgt);
        while (SDL_PollEvent(&event)) {
            /* Window points to game pixels: scaled, and y turned to go up. */
            float x = (float)event.button.x * status.width / w;
            float y = status.height - (float)event.button.y * status.height / hgt;
            if (x < 0.f) x = 0.f;
            if (x > status.width) x = (float)status.width;
            if (y < 0.f) y = 0.f;
            if (y > status.height) y = (float)status.height;
            if (event.type == SDL_QUIT) h->quit = 1;
            if (event.type == SDL_MOUSEBUTTONDOWN && !down) {
                down = makeover_touch(game, MAKEOVER_TOUCH_BEGAN, 0, x, y) == MAKEOVER_OK;
            } else if (event.type == SDL_MOUSEMOTION && down) {
                x = (float)event.motion.x * status.width / w;
                y = status.height - (float)event.motion.y * status.height / hgt;
                if (x >= 0.f && x <= status.width && y >= 0.f && y <= status.height)
                    makeover_touch(game, MAKEOVER_TOUCH_MOVED, 0, x, y);
            } else if (event.type == SDL_MOUSEBUTTONUP && down) {
                makeover_touch(game, MAKEOVER_TOUCH_ENDED, 0, x, y);
                down = 0;
            } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_ESCAPE) {
                /* An open alert is answered "stay" by Escape, "leave" by Enter. */
                if (makeover_answer_leave_alert(game, 0) != MAKEOVER_OK) makeover_back_key(game);
            } else if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_RETURN) {
                makeover_answer_leave_alert(game, 1);
            }
        }
        step(game, h, 1);
        makeover_frame_init(&frame);
        check(makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame), "draw");
        if (frame.changed) {
            SDL_UpdateTexture(texture, NULL, frame.pixels, frame.stride);
            SDL_RenderClear(renderer);
            SDL_RenderCopy(renderer, texture, NULL, NULL);
            SDL_RenderPresent(renderer);
        }
        SDL_Delay(16);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
#endif

static const char* value_of(int argc, char** argv, int* i) {
    if (*i + 1 >= argc) {
        fprintf(stderr, "c-host: %s needs a value\n", argv[*i]);
        exit(2);
    }
    return argv[++*i];
}

int main(int argc, char** argv) {
    makeover_config config;
    makeover_callbacks callbacks;
    makeover_game game = 0;
    host h;
    const char* png = NULL;
    long frames = 0;
    int headless = 0;
    int i;
    int code;

    memset(&h, 0, sizeof h);
    makeover_config_init(&config);
    config.seed = 7;
    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--content") == 0) {
            config.content_dir = value_of(argc, argv, &i);
        } else if (strcmp(argv[i], "--data") == 0) {
            config.data_dir = value_of(argc, argv, &i);
        } else if (strcmp(argv[i], "--seed") == 0) {
            config.seed = strtoull(value_of(argc, argv, &i), NULL, 10);
        } else if (strcmp(argv[i], "--frames") == 0) {
            frames = strtol(value_of(argc, argv, &i), NULL, 10);
        } else if (strcmp(argv[i], "--png") == 0) {
            png = value_of(argc, argv, &i);
        } else if (strcmp(argv[i], "--headless") == 0) {
            headless = 1;
        } else {
            fprintf(stderr,
                    "usage: c-host --content DIR [--data DIR] [--seed N] [--frames N] "
                    "[--png FILE] [--headless]\n");
            return 2;
        }
    }
    if ((makeover_version() >> 16) != MAKEOVER_VERSION_MAJOR) {
        fprintf(stderr, "c-host: the library's version %u does not fit this header's\n",
                (unsigned)makeover_version());
        return 1;
    }

    makeover_callbacks_init(&callbacks);
    callbacks.user_data = &h;
    callbacks.log = on_log;
    callbacks.banner = on_banner;
    callbacks.leave_alert = on_leave_alert;
    callbacks.quit = on_quit;
    callbacks.photo_written = on_photo;
    config.callbacks = &callbacks;
    check(makeover_create(&config, &game), "create the game");

    code = -1;
#ifdef C_HOST_WINDOW
    if (!headless && getenv("DISPLAY")) code = run_window(game, &h);
#endif
    if (code < 0) code = run_headless(game, &h, frames, png);
    check(makeover_destroy(game), "destroy the game");
    return code;
}
