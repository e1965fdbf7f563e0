/*
 * Passes sound requests to the audio engine and remembers which looping effects were started. Two
 * parallel vectors hold a loop's name and its engine id at the same index, so a change to one has
 * to be made to the other. One-shot effects are not recorded.
 */
#include "game/app/GameSoundManager.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"

namespace {
engine::AudioEngine& audio() { return engine::AudioEngine::getInstance(); }
}  // namespace

GameSoundManager* GameSoundManager::getInstance() {
    // Never destroyed: the registry lives as long as the app.
    static GameSoundManager* instance = new GameSoundManager();
    return instance;
}

void GameSoundManager::playBgSound(const char* name) { audio().playBackgroundMusic(name, true); }

void GameSoundManager::playEffect(const char* name) {
    audio().playEffect(name, false, 1.f, 0.f, 1.f);
}

void GameSoundManager::playLoopEffect(const char* name) {
    // A name loops at most once: a repeated request is ignored, and a single stop ends it.
    if (std::find(loopNames_.begin(), loopNames_.end(), name) != loopNames_.end()) return;
    unsigned id = audio().playEffect(name, true, 1.f, 0.f, 1.f);
    loopNames_.emplace_back(name);
    loopIds_.push_back(id);
}

void GameSoundManager::stopLoopEffect(const char* name) {
    auto it = std::find(loopNames_.begin(), loopNames_.end(), name);
    if (it == loopNames_.end()) return;
    // Taken before the erase, which invalidates the iterator.
    auto index = it - loopNames_.begin();
    unsigned id = loopIds_[index];
    loopNames_.erase(it);
    loopIds_.erase(loopIds_.begin() + index);
    audio().stopEffect(id);
}

void GameSoundManager::stopAllEffect() {
    // A name left in the list would make playLoopEffect ignore the next request for it.
    loopNames_.clear();
    loopIds_.clear();
    audio().stopAllEffects();
}

void GameSoundManager::DidEnterBackground() {
    audio().pauseBackgroundMusic();
    // Paused, not stopped, so the recorded loop ids still apply after the resume.
    audio().pauseAllEffects();
}

void GameSoundManager::WillEnterForeground() {
    audio().resumeBackgroundMusic();
    audio().resumeAllEffects();
}
