// File handling shared by the content tools (greybox and soundsynth): reading a whole
// file, reading a file list, writing an output whole, and keeping the stamp that records
// what a run wrote, so the next run removes what it no longer writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace contentfiles {

// The whole file at `path` into `text`; false when it cannot be opened.
bool readText(const std::string& path, std::string& text);

// The whole file at `path` as bytes (copied sources); false when it cannot be opened.
bool readBytes(const std::string& path, std::vector<uint8_t>& bytes);

// Appends the non-empty lines of the list file at `path` (a trailing '\r' dropped) to
// `lines`; false when it cannot be opened.
bool readLines(const std::string& path, std::vector<std::string>& lines);

// Writes `bytes` to `path` as a whole file (the engine's AtomicFile: a temporary name,
// checked and renamed into place) unless it already holds them, so an unchanged file keeps
// its time stamp. False on any fault, with the reason in `error` and nothing partial left.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Ends a run that wrote `names` into `outDir`: removes what the stamp at `stampPath` lists
// from the previous run and this one did not write, then records `names` there, one a
// line with a hash of the file's bytes after a tab, so the stamp changes whenever what was
// written does (what packs the content, such as the browser build, depends on it) and stays
// as it was otherwise. Only plain names listed in our own stamp are ever removed: lines
// that are empty, hold a '/' or start with '.' are skipped. Nothing to do without a stamp
// path.
bool updateStamp(const std::string& outDir, const std::string& stampPath,
                 const std::vector<std::string>& names, std::string* error);

}  // namespace contentfiles
