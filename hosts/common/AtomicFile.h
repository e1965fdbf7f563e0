// Writing a whole file the safe way: under a temporary name beside it, checked at close,
// then renamed into place. A failure leaves nothing partial behind and says why.
#pragma once

#include <string>
#include <string_view>

// Empty when `bytes` are in place at `path`; otherwise why not.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);
