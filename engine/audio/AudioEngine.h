// The audio engine: one background music track and any number of sound effects, each
// effect addressed by the id playEffect returns. It is a process-wide singleton rather
// than a part of the director, because the game reaches it statically and pauses it while
// the director's loop is stopped (app in the background).
//
// The engine keeps the logical state below and forwards every call to its backend: the
// recording backend by default (headless: every call becomes an event), the SDL2_mixer
// backend in the desktop host. Empty file names are ignored (id 0 for effects).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine& getInstance();
    // Drops the engine and its backend; the next getInstance() starts afresh with a new
    // recording backend (tests call it between cases).
    static void destroyInstance();

    // Replaces the backend; null restores a fresh recording backend. The state (music,
    // volumes, live effects) is kept, the new backend only sees later calls.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *backend_; }

    // Background music. Playing replaces the current music, whatever its state.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void preloadBackgroundMusic(const std::string& file);
    // Set and not paused (and, where the backend can tell, not played to its end).
    bool isBackgroundMusicPlaying() const;
    bool isBackgroundMusicPaused() const { return !music_.empty() && musicPaused_; }
    // The content name of the current music; empty when none.
    const std::string& getBackgroundMusic() const { return music_; }
    bool isBackgroundMusicLooping() const { return musicLoop_; }
    // 0 .. 1, clamped.
    float getBackgroundMusicVolume() const { return musicVolume_; }
    void setBackgroundMusicVolume(float volume);

    // Effects. Returns the new effect's id (never 0), or 0 when the name is empty.
    // Pan is clamped to -1 .. 1, gain to 0 .. 1, pitch to at least 0.01.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    float getEffectsVolume() const { return effectsVolume_; }
    void setEffectsVolume(float volume);
    void preloadEffect(const std::string& file);
    void unloadEffect(const std::string& file);

    // An effect is live from playEffect until it is stopped or the backend reports that
    // a one-shot effect has finished.
    bool isEffectPlaying(unsigned id) const;
    bool isEffectPaused(unsigned id) const;
    // File of a live effect; empty when the id is not live.
    std::string getEffectFile(unsigned id) const;
    size_t getLiveEffectCount() const;

    // The app went to the background / came back: music and every effect together.
    void pauseAll();
    void resumeAll();

private:
    AudioEngine();
    struct Effect {
        std::string file;
        bool loop = false;
        bool paused = false;
    };
    const Effect* findLive(unsigned id) const;
    void pruneEnded();

    std::unique_ptr<AudioBackend> backend_;
    std::string music_;
    bool musicLoop_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
    std::map<unsigned, Effect> effects_;
};

}  // namespace engine
