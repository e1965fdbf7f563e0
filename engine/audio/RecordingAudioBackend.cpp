/*
 * Each backend call becomes an AudioEvent that emit hands to the listeners in the order they were
 * added. Calls that change the mirrored state (music, volumes, loops) do so before emitting, so a
 * listener that queries the backend already sees the new values. Of the effects only loops are
 * remembered, and hasEffectEnded rests on that table alone.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

// Searches in order and returns the first match. The pointer refers into this event, so it must
// not outlive it.
const AudioEvent::Value* AudioEvent::field(const std::string& name) const {
    for (auto& [key, value] : fields)
        if (key == name) return &value;
    return nullptr;
}

int RecordingAudioBackend::addListener(Listener listener) {
    // Ids are counted up rather than taken from the position in the list, so removing one listener
    // leaves the others' ids valid.
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void RecordingAudioBackend::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void RecordingAudioBackend::emit(AudioEvent event) {
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    // Because the copy is walked, a listener removed during this event still receives it, and one
    // added during it first hears the next.
    for (auto& [id, listener] : listeners) listener(event);
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicPaused_ = false;
    emit({"music", "playBackgroundMusic", file, {{"loop", loop}}});
}

void RecordingAudioBackend::stopBackgroundMusic(const std::string& file) {
    music_.clear();
    musicPaused_ = false;
    emit({"music", "stopBackgroundMusic", file, {}});
}

void RecordingAudioBackend::pauseBackgroundMusic(const std::string& file) {
    // Pausing with no music set leaves the flag false, but the event is still sent.
    musicPaused_ = !music_.empty();
    emit({"music", "pauseBackgroundMusic", file, {}});
}

void RecordingAudioBackend::resumeBackgroundMusic(const std::string& file) {
    musicPaused_ = false;
    emit({"music", "resumeBackgroundMusic", file, {}});
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    // Widening keeps the float's rounding: 0.1f arrives as about 0.1000000015, so compare with a
    // tolerance.
    emit({"music", "setBackgroundMusicVolume", "", {{"volume", double(volume)}}});
}

void RecordingAudioBackend::preloadBackgroundMusic(const std::string& file) {
    emit({"music", "preloadBackgroundMusic", file, {}});
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& file,
                                       const EffectParams& params) {
    // A one-shot is left out on purpose: hasEffectEnded is then true for its id straight away,
    // while a loop's id stays live until a stop erases it.
    if (params.loop) loops_[id] = file;
    emit({"sound",
          "playEffect",
          file,
          {{"id", (long long)id},
           {"loop", params.loop},
           {"pitch", double(params.pitch)},
           {"pan", double(params.pan)},
           {"gain", double(params.gain)}}});
}

void RecordingAudioBackend::stopEffect(unsigned id, const std::string& file) {
    loops_.erase(id);
    emit({"sound", "stopEffect", file, {{"id", (long long)id}}});
}

void RecordingAudioBackend::pauseEffect(unsigned id, const std::string& file) {
    // loops_ is left alone, so a paused loop still counts as live; the paused state of single
    // effects is not kept here.
    emit({"sound", "pauseEffect", file, {{"id", (long long)id}}});
}

void RecordingAudioBackend::resumeEffect(unsigned id, const std::string& file) {
    emit({"sound", "resumeEffect", file, {{"id", (long long)id}}});
}

void RecordingAudioBackend::stopAllEffects() {
    loops_.clear();
    emit({"sound", "stopAllEffects", "", {}});
}

void RecordingAudioBackend::pauseAllEffects() { emit({"sound", "pauseAllEffects", "", {}}); }

void RecordingAudioBackend::resumeAllEffects() { emit({"sound", "resumeAllEffects", "", {}}); }

void RecordingAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    emit({"sound", "setEffectsVolume", "", {{"volume", double(volume)}}});
}

void RecordingAudioBackend::preloadEffect(const std::string& file) {
    emit({"sound", "preloadEffect", file, {}});
}

void RecordingAudioBackend::unloadEffect(const std::string& file) {
    emit({"sound", "unloadEffect", file, {}});
}

}  // namespace engine
