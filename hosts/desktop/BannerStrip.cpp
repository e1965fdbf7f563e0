/*
 * Paints the strip once into its own buffer, then copies that into each picture it is given.
 */
#include "hosts/desktop/BannerStrip.h"

#include <cstring>

#include "hosts/desktop/TextPicture.h"

void BannerStrip::prepare(int pictureWidth, int pictureHeight, ByteOrder order) {
    width_ = pictureWidth;
    // Rounds down: a picture 1024 high gets 120 rows, one 512 high gets 60.
    height_ = pictureHeight * 120 / 1024;
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    OverlayPainter painter(pixels_.data(), width_, height_, order);
    OverlayRect strip{0, 0, width_, height_};
    painter.fill(strip, {60, 60, 60, 255});
    painter.text(TextPicture::render("banner", 20 * pictureWidth / 768), strip,
                 {255, 255, 255, 255});
}

// The strip's rows are packed while the target's may be padded, hence two row steps.
void BannerStrip::blit(uint8_t* pixels, int stride) const {
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * stride, pixels_.data() + y * row, row);
}
