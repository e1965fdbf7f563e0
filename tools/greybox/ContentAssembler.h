// Assembles the flat content root: drawn pictures plus copied source files, every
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

class ContactSheet;
class PictureRenderer;

class ContentAssembler {
public:
    // False with `error` naming both sources when the name is taken.
    bool addPicture(const GreyboxPicture& picture, std::string* error);
    // A source file copied as its file name. Hidden files (".gitkeep") are skipped.
    bool addFile(const std::string& path, std::string* error);

    // Writes everything into `outDir` (created when missing), each picture drawn by
    // `renderer` and, when `sheet` is given, placed on it. `stampPath` may be empty (no
    // pruning). False with `error` on a fault in a drawing or on an I/O fault.
    bool write(const std::string& outDir, const PictureRenderer& renderer,
               const std::string& stampPath, std::string* error,
               ContactSheet* sheet = nullptr) const;

    size_t size() const { return entries_.size(); }
    // Every picture added, in name order.
    std::vector<GreyboxPicture> pictures() const;

private:
    struct Entry {
        std::string source;                     // for messages: manifest entry or file path
        std::optional<GreyboxPicture> picture;  // set for drawn pictures
        std::string path;                       // copied files: where to read
    };
    bool claim(const std::string& name, Entry entry, std::string* error);

    std::map<std::string, Entry> entries_;
};

}  // namespace greybox
