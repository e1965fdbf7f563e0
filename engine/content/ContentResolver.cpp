#include "engine/content/ContentResolver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

ContentResolver& ContentResolver::getInstance() {
    static ContentResolver instance;
    return instance;
}

void ContentResolver::setContentRoot(const std::string& root) {
    root_ = root.empty() ? "." : root;
    realRoot_.reset();
}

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

// Whether `relative` (an existing file under the real root `realRoot`) really lies under it
// once every link on the way is followed: a safe name can still reach out through a link
// inside the root. The steps are checked one by one, so a name without links costs a look
// at each of its own steps, not at every folder above the root.
bool staysInside(const fs::path& relative, const fs::path& realRoot) {
    std::error_code ec;
    fs::path walked = realRoot;
    bool linked = false;
    for (const fs::path& step : relative) {
        if (step.empty()) continue;
        walked /= step;
        if (fs::is_symlink(walked, ec)) {
            linked = true;
            break;
        }
        if (ec) return false;
    }
    if (!linked) return true;
    fs::path real = fs::canonical(realRoot / relative, ec);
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
    for (const std::string& folder : searchPaths_) candidates.push_back(fs::path(folder) / name);
    candidates.push_back(fs::path(name));
    std::error_code ec;
    for (const fs::path& relative : candidates) {
        const fs::path p = fs::path(root_) / relative;
        if (!fs::is_regular_file(p, ec)) continue;
        if (!realRoot_) {
            // Once per root: the folders above it are not looked at again for every file.
            fs::path real = fs::canonical(root_, ec);
            if (ec) return std::nullopt;
            realRoot_ = real.string();
        }
        if (staysInside(relative, *realRoot_)) return p.string();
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
        logMissing("CONTENT", "cannot open '%s'", path->c_str());
        return std::nullopt;
    }
    // Sized once and read in one call, not grown byte by byte; a file that changed size
    // meanwhile gives what could be read.
    std::error_code ec;
    const uintmax_t size = fs::file_size(*path, ec);
    if (ec) {
        logMissing("CONTENT", "cannot read '%s'", path->c_str());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::optional<std::string> ContentResolver::readText(const std::string& name) const {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace engine
