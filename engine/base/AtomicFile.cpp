#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
std::string describe(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Permissions a plain create would give, since mkstemp makes the file private.
mode_t defaultMode() {
#if defined(__EMSCRIPTEN__)
    // Emscripten's runtime starts with a umask of 0777, which would make every file
    // unreadable in the browser's file system; nobody sets another there, so the usual
    // 022 stands in for it.
    return 0644;
#else
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
#endif
}
}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {}

AtomicFile::~AtomicFile() { abandon(); }

bool AtomicFile::fail(const std::string& what) {
    if (!failed_) error_ = what;
    failed_ = true;
    return false;
}

bool AtomicFile::open() {
    if (file_) return true;
    failed_ = false;
    error_.clear();
    if (path_.empty()) return fail("no file name given");
    struct stat info;
    if (stat(path_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) return fail(path_ + " is a folder");
        // A device or pipe: there is nothing to rename over, so write it directly.
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) return fail(describe("cannot open", path_, errno));
        return true;
    }
    // The temporary file sits beside the target so the rename stays on one file system;
    // mkstemp creates it exclusively, so a planted link is never followed.
    const size_t slash = path_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    std::string pattern = folder + "." + name + ".tmp-XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return fail(describe("cannot create a file in", folder.empty() ? "." : folder, errno));
    fchmod(fd, defaultMode());
    file_ = fdopen(fd, "wb");
    if (!file_) {
        int err = errno;
        ::close(fd);
        unlink(pattern.c_str());
        return fail(describe("cannot open", pattern, err));
    }
    tempPath_ = pattern;
    return true;
}

bool AtomicFile::write(const void* data, size_t size) {
    if (!file_ || failed_) return false;
    if (size && std::fwrite(data, 1, size, file_) != size)
        return fail(describe("cannot write", path_, errno));
    return true;
}

bool AtomicFile::flush() {
    if (!file_ || failed_) return false;
    if (std::fflush(file_) != 0) return fail(describe("cannot write", path_, errno));
    return true;
}

bool AtomicFile::commit() {
    if (!file_) return failed_ ? false : fail("cannot write " + path_ + ": not open");
    bool ok = flush();
    // The sync reports what a delayed allocation could not place on a full disk.
    if (ok && !tempPath_.empty() && fsync(fileno(file_)) != 0)
        ok = fail(describe("cannot write", path_, errno));
    std::FILE* file = file_;
    file_ = nullptr;
    if (std::fclose(file) != 0 && ok) ok = fail(describe("cannot write", path_, errno));
    if (tempPath_.empty()) return ok;
    if (ok && std::rename(tempPath_.c_str(), path_.c_str()) != 0)
        ok = fail(describe("cannot replace", path_, errno));
    if (!ok) unlink(tempPath_.c_str());
    tempPath_.clear();
    return ok;
}

void AtomicFile::abandon() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error) {
    AtomicFile file(path);
    bool ok = file.open() && file.write(data, size) && file.commit();
    if (!ok && error) *error = file.error();
    return ok;
}

}  // namespace engine
