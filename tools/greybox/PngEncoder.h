// PNG bytes of a picture, tuned for greybox pictures: flat colours compress well at
// zlib's fastest level, and the whole content root is rebuilt whenever a source changes.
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
