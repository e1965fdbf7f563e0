#include "ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/base/AtomicFile.h"

namespace contentfiles {

bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::string text;
    if (!readText(path, text)) return false;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return true;
}

bool writeIfChanged(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* error) {
    std::string old;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && readText(path, old) &&
        std::equal(old.begin(), old.end(), bytes.begin(), bytes.end(),
                   [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; }))
        return true;
    std::string why;
    if (engine::writeFileAtomically(path, bytes.data(), bytes.size(), &why)) return true;
    if (error) *error = "cannot write " + path + ": " + why;
    return false;
}

void removeStale(const std::string& outDir, const std::string& oldStamp,
                 const std::function<bool(const std::string&)>& kept) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::istringstream lines(oldStamp);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.find('/') != std::string::npos || line.front() == '.') continue;
        if (!kept(line)) fs::remove(fs::path(outDir) / line, ec);
    }
}

}  // namespace contentfiles
