/*
 * Owns a cairo surface with its drawing context, and converts pixels between straight RGBA bytes
 * and cairo's premultiplied ARGB words. One constructor makes a blank canvas; the other builds on
 * it and fills it from an image, and toImage() makes the trip back. A failed creation shows only
 * through ok(), which both conversions test before they touch a pixel.
 */
#include "CairoCanvas.h"

#include <cstdint>
#include <cstring>

#include "engine/render/Image.h"

namespace greybox {

CairoCanvas::CairoCanvas(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    context_ = cairo_create(surface_);
}

CairoCanvas::CairoCanvas(const engine::Image& image)
    : CairoCanvas(image.getWidth(), image.getHeight()) {
    if (!ok()) return;
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const uint8_t* p = image.pixelAt(x, y);
            const uint32_t a = p[3];
            // Adding 127 rounds to nearest: colour 200 at alpha 128 gives (25600 + 127) / 255 =
            // 100.
            auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
            row[x] = a << 24 | pre(p[0]) << 16 | pre(p[1]) << 8 | pre(p[2]);
        }
    }
    // The loop wrote to the memory directly, so cairo must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(surface_);
}

CairoCanvas::~CairoCanvas() {
    if (context_) cairo_destroy(context_);
    if (surface_) cairo_surface_destroy(surface_);
}

bool CairoCanvas::ok() const {
    return surface_ && context_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
           cairo_status(context_) == CAIRO_STATUS_SUCCESS;
}

engine::Image* CairoCanvas::toImage() const {
    if (!ok()) return nullptr;
    engine::Image* image = engine::Image::create(width_, height_);
    if (!image) return nullptr;
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width_; ++x) {
            const uint32_t word = row[x];
            const uint32_t a = word >> 24;
            uint8_t* p = image->pixelAt(x, y);
            if (a == 0) {
                std::memset(p, 0, 4);  // fully transparent pixels carry no colour
                continue;
            }
            // Undoes the premultiplying; alpha is not 0 here, so the division is defined. Stored
            // 100 at alpha 128 gives (25500 + 64) / 128 = 199, so a round trip from 200 can lose a
            // step. The cap catches a colour larger than its alpha, which would pass 255.
            auto straight = [a](uint32_t c) {
                uint32_t v = (c * 255 + a / 2) / a;
                return static_cast<uint8_t>(v > 255 ? 255 : v);
            };
            p[0] = straight(word >> 16 & 0xFF);
            p[1] = straight(word >> 8 & 0xFF);
            p[2] = straight(word & 0xFF);
            p[3] = static_cast<uint8_t>(a);
        }
    }
    return image;
}

}  // namespace greybox
