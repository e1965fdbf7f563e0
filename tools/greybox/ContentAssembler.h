// Assembles the flat content root: generated pictures plus copied source files, every
// one under its bare file name. Two sources with one name are an error, found before
// anything is written. Files are rewritten only when their bytes change, and files that
// an earlier run wrote but this one no longer has are removed (the stamp file lists what
// the last run wrote), so the root always mirrors the sources.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "GreyboxPicture.h"

namespace greybox {

class LabelPainter;

class ContentAssembler {
public:
    // False with `error` naming both sources when the name is taken.
    bool addPicture(const GreyboxPicture& picture, std::string* error);
    // A source file copied as its file name. Hidden files (".gitkeep") are skipped.
    bool addFile(const std::string& path, std::string* error);

    // Writes everything into `outDir` (created when missing). `labels` may be null (no
    // labels). `stampPath` may be empty (no pruning). False with `error` on an I/O fault.
    bool write(const std::string& outDir, const LabelPainter* labels, const std::string& stampPath,
               std::string* error) const;

    size_t size() const { return entries_.size(); }
    // PNG bytes of one picture, as write() would store it.
    static std::vector<uint8_t> render(const GreyboxPicture& picture, const LabelPainter* labels);

private:
    struct Entry {
        std::string source;                     // for messages: manifest entry or file path
        std::optional<GreyboxPicture> picture;  // set for generated pictures
        std::string path;                       // copied files: where to read
    };
    bool claim(const std::string& name, Entry entry, std::string* error);

    std::map<std::string, Entry> entries_;
};

}  // namespace greybox
