/*
 * Writes to path plus ".part" and renames that over path once every byte is flushed and closed, so
 * path never holds half a file. The temporary name is fixed, so callers must not write one path
 * from two places at once.
 */
#include "hosts/common/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::string temporary = path + ".part";
    auto failed = [&](const std::string& why) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot write " + path + ": " + why;
    };
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return "cannot write " + path + ": " + std::strerror(errno);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    // Saved before fclose, which may change errno.
    int error = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) return failed(std::strerror(error));
    std::error_code renamed;
    fs::rename(temporary, path, renamed);
    if (renamed) return failed(renamed.message());
    return {};
}
