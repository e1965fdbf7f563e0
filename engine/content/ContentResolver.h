// Maps the file names the game uses ("mask.csb", "renwu.json", "xiannv_ios.plist") to files
// under one content root. A name is looked up under each search path in the order they
// were added, then at the root itself; the first existing file wins. Names are relative
// and may contain subfolders, but never leave the root: absolute names, ".." steps,
// backslashes, empty names and control characters are refused with a log line, and so is
// a file that a link inside the root points out of it, so that outside input cannot
// choose which file is opened. Search folders follow the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ContentResolver {
public:
    static ContentResolver& getInstance();

    // The folder everything is read from. Search paths are kept.
    void setContentRoot(const std::string& root);
    const std::string& getContentRoot() const { return root_; }
    // A subfolder of the root to search before the root itself (e.g. "pictures").
    void addSearchPath(const std::string& relativeFolder);
    void clearSearchPaths() { searchPaths_.clear(); }
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Whether `name` is acceptable as a content name (see above).
    static bool isSafeName(const std::string& name);
    // Full path of the file `name` maps to, or nothing when the name is refused (logged)
    // or no such file exists (not logged: callers say what was missing).
    std::optional<std::string> resolve(const std::string& name) const;
    bool exists(const std::string& name) const { return resolve(name).has_value(); }
    // Whole file contents; nothing when refused, missing or unreadable.
    std::optional<std::vector<uint8_t>> readBytes(const std::string& name) const;
    std::optional<std::string> readText(const std::string& name) const;

private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    // The root with every link followed, found at the first lookup after setContentRoot().
    mutable std::optional<std::string> realRoot_;
};

}  // namespace engine
