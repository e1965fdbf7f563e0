// PNG bytes of a picture, tuned for greybox pictures: flat colours compress well at
// zlib's fast levels, and what the launch pays for is decoding them.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class Image;
}

namespace greybox {

class PngEncoder {
public:
    // Empty on failure.
    static std::vector<uint8_t> encode(const engine::Image& image);
};

}  // namespace greybox
