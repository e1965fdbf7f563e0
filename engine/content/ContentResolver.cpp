#include "engine/content/ContentResolver.h"

#include <algorithm>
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

namespace {

// Whether `path` (an existing file) really lies under `root` once every link on the way
// is followed: a safe name can still reach out through a link inside the root.
bool staysInside(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    if (ec) return false;
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    auto [rootEnd, pathEnd] =
        std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return rootEnd == realRoot.end() && pathEnd != real.end();
}

}  // namespace

std::optional<std::string> ContentResolver::resolve(const std::string& name) const {
    if (!isSafeName(name)) {
        logWarning("CONTENT", "refused '%s': content names are relative and stay inside the root",
                   name.c_str());
        return std::nullopt;
    }
    std::vector<fs::path> candidates;
    for (const std::string& folder : searchPaths_)
        candidates.push_back(fs::path(root_) / folder / name);
    candidates.push_back(fs::path(root_) / name);
    std::error_code ec;
    for (const fs::path& p : candidates) {
        if (!fs::is_regular_file(p, ec)) continue;
        if (staysInside(p, root_)) return p.string();
        logWarningOnce("CONTENT", p.string(), "refused '%s': it leads out of the content root",
                       p.string().c_str());
    }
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
