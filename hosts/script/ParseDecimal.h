// Decimal numbers of scripts and node paths: the whole text is one finite number in the
// plain "C" form (optional '-', digits, '.', exponent), as std::from_chars reads it.
#pragma once

#include <string_view>

namespace script {

bool parseDecimal(std::string_view text, double& out);
bool parseDecimal(std::string_view text, float& out);

}  // namespace script
