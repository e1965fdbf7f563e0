/* The browser page's side of the embedding API inside the wasm module. The page calls the
 * API's functions itself (exported as they are); what it cannot do from JavaScript is hand
 * the library C callbacks, so this file creates the game with callbacks that forward every
 * call to the page's `Module.host` object, and describes drawn frames in plain numbers. */
#include <emscripten.h>
#include <stdint.h>

#include "makeover/makeover.h"

/* Each forwarder passes C strings as pointers; the page reads them with UTF8ToString while
 * the callback runs (they are borrowed for its length). */
EM_JS(void, web_log, (int32_t level, const char* line),
      { Module.host.log(level, UTF8ToString(line)); });
EM_JS(void, web_banner, (int32_t visible), { Module.host.banner(visible); });
EM_JS(void, web_interstitial, (int32_t kind), { Module.host.interstitial(kind); });
EM_JS(void, web_leave_alert, (void), { Module.host.leaveAlert(); });
EM_JS(void, web_quit, (void), { Module.host.quit(); });
EM_JS(void, web_multi_touch, (int32_t enabled), { Module.host.multiTouch(enabled); });
EM_JS(void, web_photo_written, (int32_t target, const char* path),
      { Module.host.photoWritten(target, UTF8ToString(path)); });
EM_JS(void, web_photo_failed, (int32_t target, const char* reason),
      { Module.host.photoFailed(target, UTF8ToString(reason)); });
EM_JS(void, web_sound,
      (int32_t op, const char* name, const char* path, uint32_t id, int32_t loop, float pitch,
       float pan, float gain, float volume),
      {
          Module.host.sound({
              op : op,
              name : UTF8ToString(name),
              path : UTF8ToString(path),
              id : id,
              loop : loop != 0,
              pitch : pitch,
              pan : pan,
              gain : gain,
              volume : volume
          });
      });

static void on_log(void* user, makeover_log_level level, const char* line) {
    (void)user;
    web_log((int32_t)level, line);
}
static void on_banner(void* user, int32_t visible) {
    (void)user;
    web_banner(visible);
}
static void on_interstitial(void* user, makeover_interstitial kind) {
    (void)user;
    web_interstitial((int32_t)kind);
}
static void on_leave_alert(void* user) {
    (void)user;
    web_leave_alert();
}
static void on_quit(void* user) {
    (void)user;
    web_quit();
}
static void on_multi_touch(void* user, int32_t enabled) {
    (void)user;
    web_multi_touch(enabled);
}
static void on_photo_written(void* user, makeover_photo_target target, const char* path) {
    (void)user;
    web_photo_written((int32_t)target, path);
}
static void on_photo_failed(void* user, makeover_photo_target target, const char* reason) {
    (void)user;
    web_photo_failed((int32_t)target, reason);
}
static void on_sound(void* user, const makeover_sound_command* c) {
    (void)user;
    web_sound((int32_t)c->op, c->name ? c->name : "", c->path ? c->path : "", c->id, c->loop,
              c->pitch, c->pan, c->gain, c->volume);
}

/* Creates the game on the preloaded content with sound as commands. Returns the handle, or
 * 0 with makeover_last_error() saying why. */
EMSCRIPTEN_KEEPALIVE makeover_game web_create(uint32_t seed_low, uint32_t seed_high) {
    makeover_callbacks callbacks;
    makeover_callbacks_init(&callbacks);
    callbacks.log = on_log;
    callbacks.banner = on_banner;
    callbacks.interstitial = on_interstitial;
    callbacks.leave_alert = on_leave_alert;
    callbacks.quit = on_quit;
    callbacks.multi_touch = on_multi_touch;
    callbacks.photo_written = on_photo_written;
    callbacks.photo_failed = on_photo_failed;
    callbacks.sound = on_sound;

    makeover_config config;
    makeover_config_init(&config);
    config.content_dir = "/content";
    config.data_dir = "/data";
    config.seed = ((uint64_t)seed_high << 32) | seed_low;
    config.sound = MAKEOVER_SOUND_COMMANDS;
    config.callbacks = &callbacks;

    makeover_game game = 0;
    if (makeover_create(&config, &game) != MAKEOVER_OK) return 0;
    return game;
}

/* Draws the picture when it may have changed. Fills info with width, height, stride and
 * whether it changed, and returns the RGBA pixels (borrowed until the next draw); 0 when
 * drawing failed (makeover_last_error() says why). */
EMSCRIPTEN_KEEPALIVE const uint8_t* web_draw(makeover_game game, int32_t* info) {
    makeover_frame frame;
    makeover_frame_init(&frame);
    if (makeover_draw(game, MAKEOVER_PIXELS_RGBA8, &frame) != MAKEOVER_OK) return 0;
    info[0] = frame.width;
    info[1] = frame.height;
    info[2] = frame.stride;
    info[3] = frame.changed;
    return frame.pixels;
}

/* The fields of makeover_status the page uses: width, height, multi_touch, alert_open,
 * finished, background. */
EMSCRIPTEN_KEEPALIVE int32_t web_status(makeover_game game, int32_t* info) {
    makeover_status status;
    makeover_status_init(&status);
    if (makeover_get_status(game, &status) != MAKEOVER_OK) return 0;
    info[0] = status.width;
    info[1] = status.height;
    info[2] = status.multi_touch;
    info[3] = status.alert_open;
    info[4] = status.finished;
    info[5] = status.background;
    return 1;
}
