/*
 * Turns the audio engine's calls into makeover_sound_command records and passes each to one
 * callback. The play, stop, pause, volume and preload methods all go through send(), which
 * resolves the file name and fills in the record. The only playback state kept is the set of
 * looping effect ids, which the play and stop methods update and hasEffectEnded() reads.
 */
#include "hosts/library/CommandAudioBackend.h"

#include <optional>

#include "engine/content/ContentResolver.h"

void CommandAudioBackend::send(makeover_sound_op op, const std::string& file, unsigned id,
                               const engine::EffectParams& params, float volume) {
    // Without a callback the commands are dropped, but the callers still keep loops_ up to date.
    if (!sink_) return;
    std::optional<std::string> path;
    if (!file.empty()) path = engine::ContentResolver::getInstance().resolve(file);
    makeover_sound_command command{};
    // The name and path pointers refer to the caller's string and to the local `path`, so they
    // hold only until the sink returns; a sink that needs them longer must copy them. An
    // unresolved file still goes out, with an empty path.
    command.struct_size = sizeof command;
    command.op = op;
    command.name = file.c_str();
    command.path = path ? path->c_str() : "";
    command.id = id;
    command.loop = params.loop ? 1 : 0;
    command.pitch = params.pitch;
    command.pan = params.pan;
    command.gain = params.gain;
    command.volume = volume;
    sink_(userData_, &command);
}

void CommandAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    engine::EffectParams params;
    params.loop = loop;
    send(MAKEOVER_SOUND_PLAY_MUSIC, file, 0, params);
}

void CommandAudioBackend::stopBackgroundMusic(const std::string& file) {
    send(MAKEOVER_SOUND_STOP_MUSIC, file);
}

void CommandAudioBackend::pauseBackgroundMusic(const std::string& file) {
    send(MAKEOVER_SOUND_PAUSE_MUSIC, file);
}

void CommandAudioBackend::resumeBackgroundMusic(const std::string& file) {
    send(MAKEOVER_SOUND_RESUME_MUSIC, file);
}

void CommandAudioBackend::setBackgroundMusicVolume(float volume) {
    // Volume commands concern no file: name and path are empty and the id is 0.
    send(MAKEOVER_SOUND_MUSIC_VOLUME, {}, 0, {}, volume);
}

void CommandAudioBackend::preloadBackgroundMusic(const std::string& file) {
    send(MAKEOVER_SOUND_PRELOAD_MUSIC, file);
}

void CommandAudioBackend::playEffect(unsigned id, const std::string& file,
                                     const engine::EffectParams& params) {
    // Only loops are remembered. A one-shot id is absent from the set, so hasEffectEnded() is true
    // for it right away, while a loop counts as playing until stopEffect() or stopAllEffects()
    // removes it.
    if (params.loop) loops_.insert(id);
    send(MAKEOVER_SOUND_PLAY_EFFECT, file, id, params);
}

void CommandAudioBackend::stopEffect(unsigned id, const std::string& file) {
    loops_.erase(id);
    send(MAKEOVER_SOUND_STOP_EFFECT, file, id);
}

void CommandAudioBackend::pauseEffect(unsigned id, const std::string& file) {
    // Pausing leaves loops_ alone, so a paused loop does not count as ended.
    send(MAKEOVER_SOUND_PAUSE_EFFECT, file, id);
}

void CommandAudioBackend::resumeEffect(unsigned id, const std::string& file) {
    send(MAKEOVER_SOUND_RESUME_EFFECT, file, id);
}

void CommandAudioBackend::stopAllEffects() {
    loops_.clear();
    send(MAKEOVER_SOUND_STOP_ALL_EFFECTS, {});
}

void CommandAudioBackend::pauseAllEffects() { send(MAKEOVER_SOUND_PAUSE_ALL_EFFECTS, {}); }

void CommandAudioBackend::resumeAllEffects() { send(MAKEOVER_SOUND_RESUME_ALL_EFFECTS, {}); }

void CommandAudioBackend::setEffectsVolume(float volume) {
    send(MAKEOVER_SOUND_EFFECTS_VOLUME, {}, 0, {}, volume);
}

void CommandAudioBackend::preloadEffect(const std::string& file) {
    send(MAKEOVER_SOUND_PRELOAD_EFFECT, file);
}

void CommandAudioBackend::unloadEffect(const std::string& file) {
    send(MAKEOVER_SOUND_UNLOAD_EFFECT, file);
}
