/*
 * Turns the engine's music and effect calls into SDL_mixer calls. Decoded sounds and music are
 * cached by content name, failures included. Each audible effect is tied to a mixer channel by two
 * tables: playing_ remembers the channel an id was given, channelOwner_ the id that last claimed a
 * channel. An effect may touch a channel only while both agree, because the mixer hands finished
 * channels to later effects. Until open() succeeds nothing reaches the mixer, but volumes and
 * silent loops are still recorded.
 */
#include "engine/audio/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/content/ContentResolver.h"

namespace engine {
namespace {

constexpr int kChannels = 32;

// Expects v in 0 to 1 and scales it to the mixer's 0 to 128, so 0.5 gives 64. A negative result
// would make the mixer calls only query the volume.
int mixerVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }

// The content file for `file`, or null after one log line saying why it stays silent.
std::optional<std::string> soundPath(const std::string& file) {
    auto path = ContentResolver::getInstance().resolve(file);
    if (!path) logMissingOnce("AUDIO", file, "no sound file '%s'; it stays silent", file.c_str());
    return path;
}

}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Playback stops before the chunks and music it reads from are freed, and the device closes
    // after that, undoing open() in reverse.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [file, c] : chunks_) Mix_FreeChunk(c);
    for (auto& [file, m] : musics_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::open() {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("AUDIO", "no audio device (%s); sound stays silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG |
             MIX_INIT_MP3);  // WAV needs nothing; missing decoders only silence those files
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("AUDIO", "cannot open the audio device (%s); sound stays silent",
                   Mix_GetError());
        // Undoes the initialisation above; open_ stays false, so a later call can try again.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file) {
    // Checked before the cache, so a request made while the device is closed is not remembered as
    // a failure.
    if (!open_) return nullptr;
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (auto path = soundPath(file)) {
        // The stream is closed here rather than by the mixer: on a decode failure some
        // SDL_mixer versions do not free it.
        if (SDL_RWops* stream = SDL_RWFromFile(path->c_str(), "rb")) {
            c = Mix_LoadWAV_RW(stream, 0);
            SDL_RWclose(stream);
        }
        if (!c)
            logMissingOnce("AUDIO", file, "cannot decode '%s' (%s); it stays silent", file.c_str(),
                           Mix_GetError());
    }
    // Failures are cached too, so a missing file is looked up once.
    chunks_[file] = c;
    return c;
}

Mix_Music* SdlAudioBackend::music(const std::string& file) {
    if (!open_) return nullptr;
    auto it = musics_.find(file);
    if (it != musics_.end()) return it->second;
    Mix_Music* m = nullptr;
    if (auto path = soundPath(file)) {
        m = Mix_LoadMUS(path->c_str());
        if (!m)
            logMissingOnce("AUDIO", file, "cannot decode '%s' (%s); it stays silent", file.c_str(),
                           Mix_GetError());
    }
    musics_[file] = m;
    return m;
}

void SdlAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // The old track stops before the new one is looked up, so a file that fails to load leaves
    // silence rather than the previous music.
    Mix_HaltMusic();
    musicAudible_ = false;
    if (Mix_Music* m = music(file)) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
        musicAudible_ = Mix_PlayMusic(m, loop ? -1 : 1) == 0;
    }
}

void SdlAudioBackend::stopBackgroundMusic(const std::string&) {
    if (!open_) return;
    Mix_HaltMusic();
    // Cleared so that a deliberate stop is not reported as music that played to its end.
    musicAudible_ = false;
}

void SdlAudioBackend::pauseBackgroundMusic(const std::string&) {
    if (open_) Mix_PauseMusic();
}

void SdlAudioBackend::resumeBackgroundMusic(const std::string&) {
    if (open_) Mix_ResumeMusic();
}

void SdlAudioBackend::setBackgroundMusicVolume(float volume) {
    // Kept even while closed; playBackgroundMusic applies it to the next track.
    musicVolume_ = volume;
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

void SdlAudioBackend::preloadBackgroundMusic(const std::string& file) { music(file); }

// Paused music still counts as playing for SDL_mixer, so only a real end is reported.
bool SdlAudioBackend::hasBackgroundMusicEnded() { return musicAudible_ && !Mix_PlayingMusic(); }

void SdlAudioBackend::applyVolume(const Playing& playing) const {
    if (playing.channel >= 0)
        Mix_Volume(playing.channel, mixerVolume(playing.gain * effectsVolume_));
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& file, const EffectParams& params) {
    Playing playing{-1, params.loop, params.gain};
    if (Mix_Chunk* c = chunk(file)) {
        // Takes the first free channel; when all are busy the result is -1 and the effect stays
        // silent.
        int channel = Mix_PlayChannel(-1, c, params.loop ? -1 : 0);
        if (channel >= 0) {
            playing.channel = channel;
            // Overwriting the owner ends the claim of whichever finished effect used this channel
            // before.
            channelOwner_[channel] = id;
            applyVolume(playing);
            // Full volume on the near side, fading on the far side.
            Uint8 left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - params.pan)));
            // With pan 0.5 the left side gets 128 and the right 255. Pan must lie in -1 to 1 or
            // the cast to a byte would not hold the result.
            Uint8 right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + params.pan)));
            Mix_SetPanning(channel, left, right);
        }
    }
    // Silent one-shots are over at once; keep them out of the table.
    if (playing.channel >= 0 || playing.loop) playing_[id] = playing;
}

int SdlAudioBackend::ownedChannel(unsigned id) const {
    auto it = playing_.find(id);
    if (it == playing_.end() || it->second.channel < 0) return -1;
    auto owner = channelOwner_.find(it->second.channel);
    // If effect 5 finished on channel 3 and effect 9 then took it, playing_[5] still says 3 but
    // the owner is 9, so effect 5 gets -1 and cannot stop or pause the newer sound.
    if (owner == channelOwner_.end() || owner->second != id) return -1;
    return it->second.channel;
}

void SdlAudioBackend::stopEffect(unsigned id, const std::string&) {
    int channel = ownedChannel(id);
    if (channel >= 0) {
        Mix_HaltChannel(channel);
        channelOwner_.erase(channel);
    }
    playing_.erase(id);
}

void SdlAudioBackend::pauseEffect(unsigned id, const std::string&) {
    int channel = ownedChannel(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudioBackend::resumeEffect(unsigned id, const std::string&) {
    int channel = ownedChannel(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
    // Cleared even when closed, since silent loops are recorded without a device.
    playing_.clear();
    channelOwner_.clear();
}

void SdlAudioBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = volume;
    for (auto& [id, playing] : playing_)
        if (ownedChannel(id) >= 0) applyVolume(playing);
}

void SdlAudioBackend::preloadEffect(const std::string& file) { chunk(file); }

void SdlAudioBackend::unloadEffect(const std::string& file) {
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    if (it->second) {
        // Channels still playing the chunk must let go of it first.
        for (int channel = 0; channel < kChannels; ++channel)
            if (Mix_GetChunk(channel) == it->second) Mix_HaltChannel(channel);
        Mix_FreeChunk(it->second);
    }
    // Effects halted here keep their playing_ entry until hasEffectEnded finds their channel idle.
    // Dropping the cache entry, even a null one, makes the next use look the file up again.
    chunks_.erase(it);
}

bool SdlAudioBackend::hasEffectEnded(unsigned id) {
    auto it = playing_.find(id);
    if (it == playing_.end()) return true;
    if (it->second.channel < 0) return !it->second.loop;
    int channel = ownedChannel(id);
    // Paused channels count as playing for SDL_mixer.
    if (channel < 0 || !Mix_Playing(channel)) {
        // The query also tidies up: a finished effect is forgotten here, and later calls with its
        // id find no channel.
        playing_.erase(it);
        return true;
    }
    return false;
}

}  // namespace engine
