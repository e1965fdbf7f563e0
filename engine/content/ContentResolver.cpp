#include "engine/content/ContentResolver.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

ContentResolver& ContentResolver::getInstance() {
    static ContentResolver instance;
    return instance;
}

void ContentResolver::setContentRoot(const std::string& root) { root_ = root.empty() ? "." : root; }

void ContentResolver::addSearchPath(const std::string& relativeFolder) {
    if (!relativeFolder.empty() && !isSafeName(relativeFolder)) {
        logWarning("CONTENT", "refused search path '%s': it would leave the content root",
                   relativeFolder.c_str());
        return;
    }
    searchPaths_.push_back(relativeFolder);
}

bool ContentResolver::isSafeName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    // Reject ".." as any path step; "." steps are harmless but pointless, refuse those too
    // so that one file has one name.
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string step =
            name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (step == ".." || step == "." || (step.empty() && slash != std::string::npos))
            return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (name.back() == '/') return false;
    return true;
}

std::optional<std::string> ContentResolver::resolve(const std::string& name) const {
    if (!isSafeName(name)) {
        logWarning("CONTENT", "refused '%s': content names are relative and stay inside the root",
                   name.c_str());
        return std::nullopt;
    }
    std::error_code ec;
    for (const std::string& folder : searchPaths_) {
        fs::path p = fs::path(root_) / folder / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    fs::path p = fs::path(root_) / name;
    if (fs::is_regular_file(p, ec)) return p.string();
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ContentResolver::readBytes(const std::string& name) const {
    std::optional<std::string> path = resolve(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        logWarning("CONTENT", "cannot open '%s'", path->c_str());
        return std::nullopt;
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::optional<std::string> ContentResolver::readText(const std::string& name) const {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
