/*
 * Folds the results of write, flush and close into one flag, and only then renames over the
 * target.
 */
#include "hosts/script/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace script {

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = path + ".partial";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fflush(file) == 0 && ok;
    // The call stands left of `&& ok`, so the file is closed even after a failed write.
    ok = std::fclose(file) == 0 && ok;
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        // The message is built first because remove() overwrites `ec`.
        error = "cannot write " + path + (ec ? ": " + ec.message() : std::string());
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace script
