// Sound as commands: every call the audio engine makes is handed to the embedding host's
// sound callback, with the file's place in the content folder, for hosts that play sound
// with their platform's own API. Like the recording backend it decodes nothing, so music
// never ends by itself and a one-shot effect counts as finished once started.
#pragma once

#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "makeover/makeover.h"

class CommandAudioBackend : public engine::AudioBackend {
public:
    using Sink = void (*)(void* userData, const makeover_sound_command* command);
    CommandAudioBackend(Sink sink, void* userData) : sink_(sink), userData_(userData) {}

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(const std::string& file) override;
    void pauseBackgroundMusic(const std::string& file) override;
    void resumeBackgroundMusic(const std::string& file) override;
    void setBackgroundMusicVolume(float volume) override;
    void preloadBackgroundMusic(const std::string& file) override;

    void playEffect(unsigned id, const std::string& file,
                    const engine::EffectParams& params) override;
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

private:
    // A command with the neutral values; `file` fills name and path.
    void send(makeover_sound_op op, const std::string& file, unsigned id = 0,
              const engine::EffectParams& params = {}, float volume = 1.f);

    Sink sink_;
    void* userData_;
    std::set<unsigned> loops_;  // looping effects still playing
};
