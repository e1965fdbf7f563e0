// File handling shared by the content tools (greybox and soundsynth): reading a whole text
// file, reading a file list, writing an output whole, and removing the outputs an earlier
// run recorded in its stamp that this run no longer writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace contentfiles {

// The whole file at `path` into `text`; false when it cannot be opened.
bool readText(const std::string& path, std::string& text);

// Appends the non-empty lines of the list file at `path` (a trailing '\r' dropped) to
// `lines`; false when it cannot be opened.
bool readLines(const std::string& path, std::vector<std::string>& lines);

// Writes `bytes` to `path` as a whole file (the engine's AtomicFile: a temporary name,
// checked and renamed into place) unless it already holds them, so an unchanged file keeps
// its time stamp. False on any fault, with the reason in `error` and nothing partial left.
bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Removes from `outDir` each name listed in `oldStamp` (one a line) that `kept` rejects.
// Only plain names are ever touched: lines that are empty, hold a '/' or start with '.'
// are skipped.
void removeStale(const std::string& outDir, const std::string& oldStamp,
                 const std::function<bool(const std::string&)>& kept);

}  // namespace contentfiles
