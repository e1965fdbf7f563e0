#include "SoundAssembler.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "ContentFiles.h"
#include "SoundEncoder.h"
#include "Synthesizer.h"

namespace soundsynth {
namespace {

namespace fs = std::filesystem;

bool readFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

void SoundAssembler::reserve(const std::string& path) {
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
    if (stampPath.empty()) return true;

    // Remove what the previous run wrote and this one did not; only plain names listed in
    // our own stamp are ever touched.
    std::vector<uint8_t> old;
    if (readFile(stampPath, old))
        contentfiles::removeStale(outDir, std::string(old.begin(), old.end()),
                                  [&](const std::string& name) { return sounds_.contains(name); });
    std::string list;
    for (const auto& [name, sound] : sounds_) list += name + "\n";
    return contentfiles::writeIfChanged(stampPath, std::vector<uint8_t>(list.begin(), list.end()),
                                        error);
}

}  // namespace soundsynth
