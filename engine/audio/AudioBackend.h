// The seam between the audio engine and what actually makes (or records) sound. The engine
// keeps the logical state (current music, volumes, paused flags, live effects) and calls
// the backend once per public call, after normalising the arguments, so every backend
// sees the same sequence and headless runs behave like the desktop.
#pragma once

#include <string>

namespace engine {

struct EffectParams {
    bool loop = false;
    float pitch = 1.f;  // playback rate; 1 is unchanged
    float pan = 0.f;    // -1 left .. 1 right
    float gain = 1.f;   // 0 .. 1, multiplied by the effects volume
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Music. `file` is a content name; stop/pause/resume name the music they act on
    // (empty when none is set).
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(const std::string& file) = 0;
    virtual void pauseBackgroundMusic(const std::string& file) = 0;
    virtual void resumeBackgroundMusic(const std::string& file) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    // True once music started without looping has played to its end. Backends that
    // cannot tell (nothing is decoded) never end music by themselves.
    virtual bool hasBackgroundMusicEnded() { return false; }

    // Effects, addressed by the id the engine handed out. `file` is the effect's file
    // when the engine knows the id, empty otherwise.
    virtual void playEffect(unsigned id, const std::string& file, const EffectParams& params) = 0;
    virtual void stopEffect(unsigned id, const std::string& file) = 0;
    virtual void pauseEffect(unsigned id, const std::string& file) = 0;
    virtual void resumeEffect(unsigned id, const std::string& file) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual bool hasEffectEnded(unsigned id) { return false; }
};

}  // namespace engine
