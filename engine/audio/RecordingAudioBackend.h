// The headless audio backend: plays nothing and reports every call to its listeners as an
// event, so the script host can write them into its event log and tests can watch what
// the game asked for. Without decoding it cannot know a file's length, so music never
// ends by itself and a one-shot effect counts as finished as soon as it started; loops
// stay live until they are stopped.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioEvent {
    using Value = std::variant<bool, long long, double>;

    std::string kind;  // "music" or "sound"
    std::string call;  // the audio engine call, e.g. "playEffect"
    std::string file;  // the file acted on; empty when the call has none
    std::vector<std::pair<std::string, Value>> fields;  // in a fixed order per call

    // The named field, or null.
    const Value* field(const std::string& name) const;
};

class RecordingAudioBackend : public AudioBackend {
public:
    using Listener = std::function<void(const AudioEvent&)>;
    // Returns an id for removeListener.
    int addListener(Listener listener);
    void removeListener(int id);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(const std::string& file) override;
    void pauseBackgroundMusic(const std::string& file) override;
    void resumeBackgroundMusic(const std::string& file) override;
    void setBackgroundMusicVolume(float volume) override;
    void preloadBackgroundMusic(const std::string& file) override;

    void playEffect(unsigned id, const std::string& file, const EffectParams& params) override;
    void stopEffect(unsigned id, const std::string& file) override;
    void pauseEffect(unsigned id, const std::string& file) override;
    void resumeEffect(unsigned id, const std::string& file) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    bool hasEffectEnded(unsigned id) override { return !loops_.contains(id); }

    // What a listener would have seen, for queries without one.
    const std::string& getMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    float getMusicVolume() const { return musicVolume_; }
    float getEffectsVolume() const { return effectsVolume_; }
    // Live looping effects by id, with their file.
    const std::map<unsigned, std::string>& getLoops() const { return loops_; }

private:
    void emit(AudioEvent event);

    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
    std::string music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    std::map<unsigned, std::string> loops_;
};

}  // namespace engine
