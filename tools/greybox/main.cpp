// greybox: turns picture manifests into labelled placeholder PNGs and assembles the flat
// content root. Exit status: 0 done, 1 a fault in the content (message on stderr), 2 a
// usage error.
//
//   greybox --out DIR [--font FILE] [--stamp FILE] [--source DIR] [--copy FILE]...
//           [--copy-list FILE] [--no-labels] MANIFEST...
// Messages name a manifest by its path under --source (the content folder), or by its
// file name without one, so two rooms' "pictures/bag.json" are told apart.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentAssembler.h"
#include "ContentFiles.h"
#include "LabelPainter.h"
#include "ManifestParser.h"
#include "engine/base/Log.h"

namespace {

int usage(const std::string& why) {
    std::fprintf(
        stderr,
        "greybox: %s\nusage: greybox --out DIR [--font FILE] [--stamp FILE] [--source DIR] "
        "[--copy FILE]... [--copy-list FILE] [--no-labels] MANIFEST...\n",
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

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, stamp, source, font = greybox::LabelPainter::kDefaultFont;
    std::vector<std::string> manifests, copies, copyLists;
    bool labels = true;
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
        } else if (arg == "--font") {
            if (!value(font)) return usage("--font needs a file");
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
        } else if (arg == "--no-labels") {
            labels = false;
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
        for (const std::string& warning : result.warnings)
            std::fprintf(stderr, "greybox: warning: %s\n", warning.c_str());
        if (!result.ok()) return fault(result.error);
        for (const greybox::GreyboxPicture& picture : result.pictures)
            if (!assembler.addPicture(picture, &error)) return fault(error);
    }
    for (const std::string& list : copyLists) {
        if (!contentfiles::readLines(list, copies)) return fault("cannot read file list " + list);
    }
    for (const std::string& path : copies)
        if (!assembler.addFile(path, &error)) return fault(error);

    greybox::LabelPainter painter;
    if (labels && !painter.open(font, &error)) return fault(error);
    if (!assembler.write(outDir, labels ? &painter : nullptr, stamp, &error)) return fault(error);
    return 0;
}
