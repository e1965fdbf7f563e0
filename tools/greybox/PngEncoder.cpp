#include "PngEncoder.h"

#include <png.h>

#include "engine/render/Image.h"

namespace greybox {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

}  // namespace

std::vector<uint8_t> PngEncoder::encode(const engine::Image& image) {
    if (image.getWidth() <= 0 || image.getHeight() <= 0) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> out;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, flushNothing);
    // No row filter: a row that repeats the one above is still one long match for zlib,
    // and the decoder has no filter to undo. Level 3 is the last of zlib's greedy levels;
    // its matches are as long as level 1's but found more often, so the file is smaller
    // and inflates faster. Measured on the greybox content (libspng, the same pixels):
    // "Up" at level 1 decoded 2.3 times slower and was a fifth larger.
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.getWidth()),
                 static_cast<png_uint_32>(image.getHeight()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < image.getHeight(); ++y)
        png_write_row(png, const_cast<png_bytep>(image.pixelAt(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace greybox
