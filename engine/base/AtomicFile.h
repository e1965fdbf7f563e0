// A file that appears whole or not at all. The bytes go to a temporary file created beside
// the target; only after every write, the flush, the sync and the close have succeeded is it
// renamed over the target. Any failure removes the temporary file and leaves the target as
// it was, so a reader never sees a truncated file and a full disk is reported, not hidden.
//
// A target that exists and is not a regular file (a terminal, a pipe, /dev/full) cannot be
// replaced by a rename: it is written in place, and its close is still checked.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();  // an uncommitted file is abandoned
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false (with error()) when it cannot.
    bool open();
    bool isOpen() const { return file_ != nullptr; }
    // False once any write has failed; later writes are ignored.
    bool write(const void* data, size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // Pushes buffered bytes to the temporary file (a crash then keeps what was written).
    bool flush();
    // Flushes, syncs, closes and renames into place. True only when the target now holds
    // exactly what was written.
    bool commit();
    // Closes and removes the temporary file; the target is untouched.
    void abandon();

    const std::string& path() const { return path_; }
    // What went wrong, for a log line or an error message; empty while all is well.
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& what);

    std::string path_;
    std::string tempPath_;  // empty when writing in place
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string error_;
};

// Writes `size` bytes to `path` through an AtomicFile. On failure returns false and, when
// `error` is given, says why.
bool writeFileAtomically(const std::string& path, const void* data, size_t size,
                         std::string* error = nullptr);
inline bool writeFileAtomically(const std::string& path, std::string_view text,
                                std::string* error = nullptr) {
    return writeFileAtomically(path, text.data(), text.size(), error);
}

}  // namespace engine
