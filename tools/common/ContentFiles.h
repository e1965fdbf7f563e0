// File handling shared by the content tools (greybox and soundsynth): reading a whole text
// file, reading a file list, and removing the outputs an earlier run recorded in its stamp
// that this run no longer writes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace contentfiles {

// The whole file at `path` into `text`; false when it cannot be opened.
bool readText(const std::string& path, std::string& text);

// Appends the non-empty lines of the list file at `path` (a trailing '\r' dropped) to
// `lines`; false when it cannot be opened.
bool readLines(const std::string& path, std::vector<std::string>& lines);

// Removes from `outDir` each name listed in `oldStamp` (one a line) that `kept` rejects.
// Only plain names are ever touched: lines that are empty, hold a '/' or start with '.'
// are skipped.
void removeStale(const std::string& outDir, const std::string& oldStamp,
                 const std::function<bool(const std::string&)>& kept);

}  // namespace contentfiles
