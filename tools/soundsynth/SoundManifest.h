// Reads one sound manifest ({"sounds":[...]}, see docs/content-format.md) into sound
// descriptions. Every fault is one message naming the file and the entry; a manifest
// with a fault contributes nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SoundSpec.h"

namespace soundsynth {

struct SoundManifestResult {
    std::vector<SoundSpec> sounds;
    std::vector<std::string> warnings;  // accepted, but probably a mistake
    std::string error;                  // empty when the manifest was read
    bool ok() const { return error.empty(); }
};

class SoundManifest {
public:
    // Longest sound, in seconds: greybox cues are short and tunes loop.
    static constexpr float kMaxSeconds = 60.f;
    // Parts one sound may mix (each is rendered whole before mixing).
    static constexpr size_t kMaxParts = 16;

    // `sourceName` prefixes every message (usually the manifest's file name).
    static SoundManifestResult parse(const std::string& text, const std::string& sourceName);

    // A note name ("C5", "F#4", "Bb3"; A4 is 440 Hz) as a frequency; nothing when malformed.
    static std::optional<float> noteFrequency(const std::string& note);
    // Fills part.notes and part.totalSteps from a row; the error message, empty when fine.
    static std::string parseRow(const std::string& row, Part& part);
};

}  // namespace soundsynth
