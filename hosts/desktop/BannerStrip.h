// The ad banner's stand-in (shown with --banner): an opaque dark strip reading "banner"
// across the top of the picture, as tall as the game makes room for (120 of 1024 pixels).
// It is drawn once, in the window texture's byte order, and copied over the top rows of
// every frame that shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "hosts/desktop/OverlayPainter.h"

class BannerStrip {
public:
    void prepare(int pictureWidth, int pictureHeight, ByteOrder order);
    // Copies the strip over the top rows of a picture `stride` bytes a row.
    void blit(uint8_t* pixels, int stride) const;
    int height() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};
