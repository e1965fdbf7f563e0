/*
 * Play, stop, pause, resume and volume calls update the engine's own record first and then tell
 * the backend, even when a stop, pause or resume finds nothing to act on. Music is held as a name
 * plus two flags, effects as a map keyed by the id from playEffect. Only the backend knows whether
 * a sound has run out, so the liveness queries combine this record with its answer. Finished
 * effects stay in the map until the next playEffect prunes them.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/RecordingAudioBackend.h"

namespace engine {
namespace {

// A function-local static is built on first use, and holding a pointer lets destroyInstance empty
// the slot so that a later getInstance can refill it.
std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

float unit(float v) { return std::clamp(v, 0.f, 1.f); }

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new AudioEngine());
    return *slot;
}

void AudioEngine::destroyInstance() { instanceSlot().reset(); }

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // backend_ is never left null, which is why the other methods call through it unchecked.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty()) return;
    music_ = file;
    musicLoop_ = loop;
    musicPaused_ = false;
    backend_->playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic() {
    // The name is taken out first because the backend still needs it. The explicit clear matters:
    // a moved-from string has an unspecified value, and an empty music_ is what means "no music".
    std::string file = std::move(music_);
    music_.clear();
    musicLoop_ = false;
    musicPaused_ = false;
    backend_->stopBackgroundMusic(file);
}

void AudioEngine::pauseBackgroundMusic() {
    if (!music_.empty()) musicPaused_ = true;
    backend_->pauseBackgroundMusic(music_);
}

void AudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    backend_->resumeBackgroundMusic(music_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (file.empty()) return;
    backend_->preloadBackgroundMusic(file);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return !music_.empty() && !musicPaused_ && !backend_->hasBackgroundMusicEnded();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = unit(volume);
    backend_->setBackgroundMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                 float gain) {
    if (file.empty()) return 0;
    // Pruning comes before the new entry goes in: the recording backend, for one, reports an id it
    // has not seen yet as ended, so the new effect would be dropped at once.
    pruneEnded();
    unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;  // 0 stays "no effect" after wrapping
    // For example, pitch 0 becomes 0.01, pan -3 becomes -1 and gain 1.5 becomes 1.
    EffectParams params{loop, std::max(pitch, 0.01f), std::clamp(pan, -1.f, 1.f), unit(gain)};
    effects_[id] = Effect{file, loop, false};
    backend_->playEffect(id, file, params);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    // The file must be looked up before the erase, or the backend would get an empty name.
    std::string file = getEffectFile(id);
    effects_.erase(id);
    backend_->stopEffect(id, file);
}

void AudioEngine::pauseEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = true;
    backend_->pauseEffect(id, getEffectFile(id));
}

void AudioEngine::resumeEffect(unsigned id) {
    auto it = effects_.find(id);
    if (it != effects_.end()) it->second.paused = false;
    backend_->resumeEffect(id, getEffectFile(id));
}

void AudioEngine::stopAllEffects() {
    effects_.clear();
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    for (auto& [id, effect] : effects_) effect.paused = true;
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    // Effects that were paused one by one are resumed here as well.
    for (auto& [id, effect] : effects_) effect.paused = false;
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = unit(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadEffect(const std::string& file) {
    if (file.empty()) return;
    backend_->preloadEffect(file);
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (file.empty()) return;
    backend_->unloadEffect(file);
}

const AudioEngine::Effect* AudioEngine::findLive(unsigned id) const {
    auto it = effects_.find(id);
    // A finished entry counts as missing although it is still in the map. The pointer returned
    // below is good only until that entry is erased.
    if (it == effects_.end() || backend_->hasEffectEnded(id)) return nullptr;
    return &it->second;
}

bool AudioEngine::isEffectPlaying(unsigned id) const {
    const Effect* effect = findLive(id);
    return effect && !effect->paused;
}

bool AudioEngine::isEffectPaused(unsigned id) const {
    const Effect* effect = findLive(id);
    return effect && effect->paused;
}

std::string AudioEngine::getEffectFile(unsigned id) const {
    const Effect* effect = findLive(id);
    return effect ? effect->file : std::string();
}

size_t AudioEngine::getLiveEffectCount() const {
    size_t n = 0;
    // Adds 1 for a live effect and 0 for a finished one not yet pruned, so the result can be
    // smaller than the map.
    for (auto& [id, effect] : effects_) n += !backend_->hasEffectEnded(id);
    return n;
}

void AudioEngine::pauseAll() {
    pauseBackgroundMusic();
    pauseAllEffects();
}

void AudioEngine::resumeAll() {
    resumeBackgroundMusic();
    resumeAllEffects();
}

// Finished one-shot effects are forgotten when the next effect starts, so the table only
// holds what is live.
void AudioEngine::pruneEnded() {
    // The map is being walked while the backend answers, so hasEffectEnded must not lead back into
    // code that changes effects_.
    std::erase_if(effects_,
                  [this](const auto& entry) { return backend_->hasEffectEnded(entry.first); });
}

}  // namespace engine
