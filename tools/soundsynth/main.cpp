// soundsynth: turns sound manifests into the music and effects of the greybox content,
// written into the flat content root. Exit status: 0 done, 1 a fault in the content
// (message on stderr), 2 a usage error.
//
//   soundsynth --out DIR [--stamp FILE] [--reserve-list FILE] MANIFEST...
#include <cstdio>
#include <string>
#include <vector>

#include "ContentFiles.h"
#include "SoundAssembler.h"
#include "SoundManifest.h"

namespace {

// Returns the exit status so that main can print and leave in one statement; fault does the same
// for content errors.
int usage(const std::string& why) {
    std::fprintf(stderr,
                 "soundsynth: %s\nusage: soundsynth --out DIR [--stamp FILE] "
                 "[--reserve-list FILE] MANIFEST...\n",
                 why.c_str());
    return 2;
}

int fault(const std::string& message) {
    std::fprintf(stderr, "soundsynth: error: %s\n", message.c_str());
    return 1;
}

// "a/b.txt" gives "b.txt", and a path without a slash comes back whole.
std::string fileName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, stamp;
    std::vector<std::string> manifests, reserveLists;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it again. It returns false when the option is the last argument, and accepts a
        // value that itself begins with dashes.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--out") {
            if (!value(outDir)) return usage("--out needs a folder");
        } else if (arg == "--stamp") {
            if (!value(stamp)) return usage("--stamp needs a file");
        } else if (arg == "--reserve-list") {
            if (!value(v)) return usage("--reserve-list needs a file");
            // This option may be repeated and its lists add up, whereas a repeated --out or
            // --stamp keeps the last value.
            reserveLists.push_back(v);
        } else if (arg.starts_with("--")) {
            return usage("unknown option " + arg);
        } else {
            manifests.push_back(arg);
        }
    }
    if (outDir.empty()) return usage("no --out folder");

    soundsynth::SoundAssembler assembler;
    // Every list is handed over before the first sound is added, so the assembler knows all
    // reserved lines by then.
    for (const std::string& list : reserveLists) {
        std::vector<std::string> lines;
        if (!contentfiles::readLines(list, lines)) return fault("cannot read file list " + list);
        for (const std::string& line : lines) assembler.reserve(line);
    }
    std::string error;
    for (const std::string& path : manifests) {
        std::string text;
        if (!contentfiles::readText(path, text)) return fault("cannot read manifest " + path);
        // The parser gets the bare file name, without the folders. Warnings are printed before the
        // result is checked, so they appear even when parsing failed.
        auto result = soundsynth::SoundManifest::parse(text, fileName(path));
        for (const std::string& warning : result.warnings)
            std::fprintf(stderr, "soundsynth: warning: %s\n", warning.c_str());
        if (!result.ok()) return fault(result.error);
        for (const soundsynth::SoundSpec& sound : result.sounds)
            if (!assembler.add(sound, &error)) return fault(error);
    }
    // Reached only once all manifests have been read and their sounds accepted; an earlier fault
    // returns before this call. The stamp is an empty string when the option wasn't given.
    if (!assembler.write(outDir, stamp, &error)) return fault(error);
    return 0;
}
