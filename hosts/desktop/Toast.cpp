#include "hosts/desktop/Toast.h"

#include <algorithm>

namespace {

// The largest size from `pixels` down that fits `width`; the smallest is clipped.
TextPicture fitted(const std::string& text, int pixels, int width) {
    TextPicture picture = TextPicture::render(text, pixels);
    while (picture.width > width && pixels > 10) picture = TextPicture::render(text, pixels -= 2);
    return picture;
}

}  // namespace

void Toast::show(const std::string& headline, const std::string& detail, bool failure,
                 int pictureWidth) {
    headline_ = headline;
    failure_ = failure;
    framesLeft_ = kFrames;
    float unit = pictureWidth / 768.f;
    int margin = static_cast<int>(40 * unit);
    // Below the banner strip, clear of the photo layer's buttons at the bottom.
    box_ = {margin, static_cast<int>(150 * unit), pictureWidth - 2 * margin,
            static_cast<int>(96 * unit)};
    headlineText_ = fitted(headline, static_cast<int>(28 * unit), box_.width - margin);
    detailText_ = fitted(detail, static_cast<int>(18 * unit), box_.width - margin);
}

void Toast::paint(OverlayPainter& painter) const {
    if (framesLeft_ <= 0) return;
    // Full strength, then the last half second fades.
    int alpha = std::min(255, framesLeft_ * 255 / 30);
    OverlayColor back = failure_ ? OverlayColor{150, 30, 40, 0} : OverlayColor{30, 30, 40, 0};
    back.a = static_cast<uint8_t>(alpha * 220 / 255);
    painter.fill(box_, back);
    OverlayColor ink{255, 255, 255, static_cast<uint8_t>(alpha)};
    OverlayRect top{box_.x, box_.y + box_.height / 10, box_.width, box_.height / 2};
    OverlayRect bottom{box_.x, box_.y + box_.height / 2, box_.width, box_.height * 2 / 5};
    painter.text(headlineText_, top, ink);
    painter.text(detailText_, bottom, ink);
}
