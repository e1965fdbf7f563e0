// Files the driver writes land whole or not at all: the bytes go to a temporary name
// beside the target, the file is checked at close and only then renamed into place, so
// a failed or interrupted write never leaves a partial screenshot, dump or golden.
#pragma once

#include <string>
#include <string_view>

namespace script {

// Writes `bytes` to `path` (its folder must exist). False with `error` set on any
// failure; the target is then untouched and the temporary file removed.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace script
