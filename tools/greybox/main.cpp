// greybox: draws every picture the manifests name from its art (an artist's PNG, an SVG of
// its own or its family's template, rendered by librsvg; a placeholder while it has none)
// and assembles the flat content root. Exit status: 0 done, 1 a fault in the content
// (message on stderr), 2 a usage error.
//
//   greybox --out DIR [--art DIR] [--stamp FILE] [--source DIR] [--copy FILE]...
//           [--copy-list FILE] [--labels] [--sheet FILE] MANIFEST...
// Messages name a manifest by its path under --source (the content folder), or by its
// file name without one, so two rooms' "pictures/bag.json" are told apart. --labels
// stamps every picture's file name on it (the QA flavour); --sheet writes a contact sheet
// of every picture.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ArtLibrary.h"
#include "ContactSheet.h"
#include "ContentAssembler.h"
#include "ContentFiles.h"
#include "ManifestParser.h"
#include "PictureRenderer.h"
#include "engine/base/Log.h"

namespace {

int usage(const std::string& why) {
    std::fprintf(stderr,
                 "greybox: %s\nusage: greybox --out DIR [--art DIR] [--stamp FILE] [--source DIR] "
                 "[--copy FILE]... [--copy-list FILE] [--labels] [--sheet FILE] MANIFEST...\n",
                 why.c_str());
    return 2;
}

int fault(const std::string& message) {
    std::fprintf(stderr, "greybox: error: %s\n", message.c_str());
    return 1;
}

// How messages name a manifest: its path under `source` when it lies there, else its
// file name.
std::string manifestLabel(const std::string& path, const std::string& source) {
    namespace fs = std::filesystem;
    if (!source.empty()) {
        std::error_code ec;
        fs::path relative =
            fs::weakly_canonical(path, ec).lexically_relative(fs::weakly_canonical(source, ec));
        if (!ec && !relative.empty() && *relative.begin() != "..") return relative.string();
    }
    return fs::path(path).filename().string();
}

void warn(const std::string& message) {
    std::fprintf(stderr, "greybox: warning: %s\n", message.c_str());
}

// One line per manifest naming its pictures that have no art yet (the first few; the contact
// sheet shows them all); a range of one entry is named by its first and last member.
constexpr size_t kListed = 8;

void warnPlaceholders(const std::vector<greybox::GreyboxPicture>& pictures,
                      const greybox::PictureRenderer& renderer) {
    struct Run {
        std::string first, last;
        int count = 0;
    };
    std::map<std::string, std::vector<Run>> byManifest;  // manifest -> runs, one per entry
    std::map<std::string, size_t> runOfEntry;
    for (const greybox::GreyboxPicture& picture : pictures) {
        if (renderer.kindOf(picture) != greybox::ArtKind::Placeholder) continue;
        const std::string manifest = picture.source.substr(0, picture.source.find(": "));
        std::vector<Run>& runs = byManifest[manifest];
        auto [it, fresh] = runOfEntry.try_emplace(picture.source, runs.size());
        if (fresh) runs.push_back({picture.name, picture.name, 0});
        Run& run = runs[it->second];
        run.first = std::min(run.first, picture.name);
        run.last = std::max(run.last, picture.name);
        ++run.count;
    }
    for (const auto& [manifest, runs] : byManifest) {
        std::string names;
        int total = 0;
        size_t listed = 0;
        for (const Run& run : runs) {
            total += run.count;
            if (listed++ == kListed) names += ", ...";
            if (listed > kListed) continue;
            if (!names.empty()) names += ", ";
            names += run.count == 1
                         ? run.first
                         : run.first + " .. " + run.last + " (" + std::to_string(run.count) + ")";
        }
        warn(manifest + ": no art yet for " + std::to_string(total) +
             (total == 1 ? " picture" : " pictures") + ", drawn as placeholders: " + names);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, stamp, source, artDir, sheetPath;
    std::vector<std::string> manifests, copies, copyLists;
    bool labels = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--out") {
            if (!value(outDir)) return usage("--out needs a folder");
        } else if (arg == "--art") {
            if (!value(artDir)) return usage("--art needs a folder");
        } else if (arg == "--sheet") {
            if (!value(sheetPath)) return usage("--sheet needs a file");
        } else if (arg == "--source") {
            if (!value(source)) return usage("--source needs a folder");
        } else if (arg == "--stamp") {
            if (!value(stamp)) return usage("--stamp needs a file");
        } else if (arg == "--copy") {
            if (!value(v)) return usage("--copy needs a file");
            copies.push_back(v);
        } else if (arg == "--copy-list") {
            if (!value(v)) return usage("--copy-list needs a file");
            copyLists.push_back(v);
        } else if (arg == "--labels") {
            labels = true;
        } else if (arg.starts_with("--")) {
            return usage("unknown option " + arg);
        } else {
            manifests.push_back(arg);
        }
    }
    if (outDir.empty()) return usage("no --out folder");
    engine::setLogToStderr(true);

    greybox::ContentAssembler assembler;
    std::string error;
    for (const std::string& path : manifests) {
        std::string text;
        if (!contentfiles::readText(path, text)) return fault("cannot read manifest " + path);
        greybox::ManifestResult result =
            greybox::ManifestParser::parse(text, manifestLabel(path, source));
        for (const std::string& warning : result.warnings) warn(warning);
        if (!result.ok()) return fault(result.error);
        for (const greybox::GreyboxPicture& picture : result.pictures)
            if (!assembler.addPicture(picture, &error)) return fault(error);
    }
    const std::vector<greybox::GreyboxPicture> pictures = assembler.pictures();
    greybox::ArtLibrary art;
    if (!artDir.empty()) {
        std::vector<std::string> warnings;
        if (!art.scan(artDir, &error) || !art.check(pictures, warnings, &error))
            return fault(error);
        for (const std::string& warning : warnings) warn(warning);
    }
    const greybox::PictureRenderer renderer(artDir.empty() ? nullptr : &art, labels);
    warnPlaceholders(pictures, renderer);

    for (const std::string& list : copyLists) {
        if (!contentfiles::readLines(list, copies)) return fault("cannot read file list " + list);
    }
    for (const std::string& path : copies)
        if (!assembler.addFile(path, &error)) return fault(error);

    std::optional<greybox::ContactSheet> sheet;
    if (!sheetPath.empty()) sheet.emplace(pictures);
    if (!assembler.write(outDir, renderer, stamp, &error, sheet ? &*sheet : nullptr))
        return fault(error);
    if (sheet) {
        std::vector<uint8_t> bytes = sheet->encode();
        if (bytes.empty()) return fault("cannot encode the contact sheet");
        if (!contentfiles::writeIfChanged(sheetPath, bytes, &error)) return fault(error);
    }
    return 0;
}
