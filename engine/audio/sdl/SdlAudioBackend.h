// Audio through SDL2_mixer, for the desktop host. Files are found through the content
// resolver; a file that is missing or cannot be decoded logs once and stays silent, so
// content without sounds plays fine. Silent effects behave like the recording backend's
// (a one-shot is finished at once, a loop is live until stopped). SDL2_mixer has no pitch
// control: pitch is accepted and ignored.
#pragma once

#include <map>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    // Opens the audio device (initialising SDL's audio subsystem). False, logged, when no
    // device can be opened: the backend then stays silent.
    bool open();
    bool isOpen() const { return open_; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(const std::string& file) override;
    void pauseBackgroundMusic(const std::string& file) override;
    void resumeBackgroundMusic(const std::string& file) override;
    void setBackgroundMusicVolume(float volume) override;
    void preloadBackgroundMusic(const std::string& file) override;
    bool hasBackgroundMusicEnded() override;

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
    bool hasEffectEnded(unsigned id) override;

private:
    struct Playing {
        int channel = -1;  // -1: silent (no file or no free channel)
        bool loop = false;
        float gain = 1.f;
    };
    Mix_Chunk* chunk(const std::string& file);
    Mix_Music* music(const std::string& file);
    // The channel the effect still owns, or -1 (silent, finished, or taken by another).
    int ownedChannel(unsigned id) const;
    void applyVolume(const Playing& playing) const;

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> musics_;
    std::map<unsigned, Playing> playing_;
    std::map<int, unsigned> channelOwner_;
    bool musicAudible_ = false;  // the current music really started
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace engine
