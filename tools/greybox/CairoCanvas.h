// A cairo image surface to draw a picture on. Cairo keeps premultiplied pixels in native
// 32-bit words; the engine and the PNG writer keep straight RGBA bytes, so pictures are
// converted on the way in and out.
#pragma once

#include <cairo.h>

namespace engine {
class Image;
}

namespace greybox {

class CairoCanvas {
public:
    // A transparent canvas; ok() is false when cairo cannot make one.
    CairoCanvas(int width, int height);
    // A canvas holding `image`.
    explicit CairoCanvas(const engine::Image& image);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    bool ok() const;
    cairo_t* context() const { return context_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The canvas as a straight-alpha picture (autoreleased); null when it cannot be made.
    engine::Image* toImage() const;

private:
    int width_ = 0, height_ = 0;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* context_ = nullptr;
};

}  // namespace greybox
