// Writes the synthesised sounds into the flat content root beside the pictures. A name
// may have one source: two manifest entries, or an entry and a file that the picture
// tool copies, are an error found before anything is written. Each file is written under
// a temporary name and renamed into place, and only when its bytes change; files that an
// earlier run wrote but this one no longer has are removed (the stamp lists them).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SoundSpec.h"

namespace soundsynth {

class SoundAssembler {
public:
    // A file another tool puts into the root under its bare name (so no sound may take it).
    void reserve(const std::string& path);
    // False with `error` naming both sources when the name is taken.
    bool add(const SoundSpec& sound, std::string* error);

    // Renders, encodes and writes every sound into `outDir` (created when missing).
    // `stampPath` may be empty (no pruning). False with `error` on a fault.
    bool write(const std::string& outDir, const std::string& stampPath, std::string* error) const;

    size_t size() const { return sounds_.size(); }

private:
    std::map<std::string, std::string> reserved_;  // bare name -> the file that takes it
    std::map<std::string, SoundSpec> sounds_;
};

}  // namespace soundsynth
