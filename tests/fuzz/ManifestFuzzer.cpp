// Feeds arbitrary text to the greybox picture manifest parser.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/greybox/ManifestParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)greybox::ManifestParser::parse(text, "fuzz.json");
    return 0;
}
