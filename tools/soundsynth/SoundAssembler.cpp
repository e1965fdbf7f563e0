/*
 * Collects sounds under unique names, then renders, encodes and writes them in one pass. Names
 * taken by other files have to be reserved before the sounds are added, because only add looks for
 * a clash and reserve does not check the sounds already held. Writing goes through the map in name
 * order, leaves it unchanged and stops at the first failure.
 */
#include "SoundAssembler.h"

#include <filesystem>
#include <vector>

#include "ContentFiles.h"
#include "SoundEncoder.h"
#include "Synthesizer.h"

namespace soundsynth {

namespace fs = std::filesystem;

void SoundAssembler::reserve(const std::string& path) {
    // Only the bare name counts: "art/bell.wav" reserves "bell.wav". When two paths share a bare
    // name, emplace keeps the first.
    std::string name = fs::path(path).filename().string();
    if (!name.empty() && name.front() != '.') reserved_.emplace(name, path);
}

bool SoundAssembler::add(const SoundSpec& sound, std::string* error) {
    if (auto file = reserved_.find(sound.name); file != reserved_.end()) {
        if (error)
            *error =
                "two sources for '" + sound.name + "': " + file->second + " and " + sound.source;
        return false;
    }
    auto [it, inserted] = sounds_.try_emplace(sound.name, sound);
    // try_emplace leaves the held sound in place on a duplicate, so the message can still name its
    // source.
    if (!inserted && error)
        *error =
            "two sources for '" + sound.name + "': " + it->second.source + " and " + sound.source;
    return inserted;
}

bool SoundAssembler::write(const std::string& outDir, const std::string& stampPath,
                           std::string* error) const {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        if (error) *error = "cannot create " + outDir + ": " + ec.message();
        return false;
    }
    for (const auto& [name, sound] : sounds_) {
        std::vector<uint8_t> bytes = SoundEncoder::encode(
            Synthesizer::render(sound), sound.container, Synthesizer::kSampleRate);
        if (bytes.empty()) {
            if (error) *error = sound.source + ": cannot encode " + name;
            return false;
        }
        if (!contentfiles::writeIfChanged((fs::path(outDir) / name).string(), bytes, error))
            return false;
    }
    // The stamp is updated only once every sound is written; a failure above returns before this.
    std::vector<std::string> names;
    for (const auto& [name, sound] : sounds_) names.push_back(name);
    return contentfiles::updateStamp(outDir, stampPath, names, error);
}

}  // namespace soundsynth
