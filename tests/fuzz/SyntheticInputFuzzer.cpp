// Feeds arbitrary text to the desktop host's synthetic input reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hosts/desktop/SyntheticInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)SyntheticInput::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
    return 0;
}
