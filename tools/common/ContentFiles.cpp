/*
 * Reads whole files and lists, and writes outputs so that unchanged content leaves the file alone.
 * All reading goes through readWhole, and both outputs and stamps can be written by
 * writeIfChanged. updateStamp runs after the outputs are written, because it hashes them from
 * disk.
 */
#include "ContentFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/base/AtomicFile.h"

namespace contentfiles {
namespace {

// Works for any container that can be assigned from a pair of char iterators, here std::string and
// a byte vector. Binary mode keeps line endings as they are.
template <typename Bytes>
bool readWhole(const std::string& path, Bytes& into) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// FNV-1a over a file's bytes, as hex; "-" when it cannot be read.
std::string contentHash(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readWhole(path, bytes)) return "-";
    // Unsigned overflow in the multiplication wraps modulo 2^64, which the hash relies on.
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t b : bytes) hash = (hash ^ b) * 1099511628211ull;
    // Sixteen hex digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace

bool readText(const std::string& path, std::string& text) { return readWhole(path, text); }

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    return readWhole(path, bytes);
}

bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!readText(path, text)) return false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Dropped before the empty test, so a line holding just "\r" counts as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return true;
}

bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* error) {
    std::vector<uint8_t> old;
    std::error_code ec;
    // If the old file cannot be read, the test fails and the file is written anew.
    if (std::filesystem::is_regular_file(path, ec) && readBytes(path, old) && old == bytes)
        return true;
    std::string why;
    if (engine::writeFileAtomically(path, bytes.data(), bytes.size(), &why)) return true;
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
}

bool updateStamp(const std::string& outDir, const std::string& stampPath,
                 const std::vector<std::string>& names, std::string* error) {
    if (stampPath.empty()) return true;
    std::string old;
    // Without an earlier stamp nothing is removed.
    if (readText(stampPath, old)) {
        namespace fs = std::filesystem;
        std::set<std::string> written(names.begin(), names.end());
        std::error_code ec;
        std::istringstream lines(old);
        for (std::string line; std::getline(lines, line);) {
            // Cuts off the hash: "a.png\t0123" becomes "a.png". A line without a tab is kept
            // whole.
            line = line.substr(0, line.find('\t'));
            if (line.empty() || line.find('/') != std::string::npos || line.front() == '.')
                continue;
            // A failed removal is ignored, for instance when the file is already gone.
            if (!written.contains(line)) fs::remove(fs::path(outDir) / line, ec);
        }
    }
    std::string list;
    // Names keep the caller's order, so a different order also changes the stamp.
    for (const std::string& name : names)
        list += name + "\t" + contentHash((std::filesystem::path(outDir) / name).string()) + "\n";
    return writeIfChanged(stampPath, std::vector<uint8_t>(list.begin(), list.end()), error);
}

}  // namespace contentfiles
