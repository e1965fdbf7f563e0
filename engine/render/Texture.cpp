#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/director/Director.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/Premultiply.h"

namespace engine {

Texture* Texture::createWithImage(const Image* image) { return createAutoreleased<Texture>(image); }

Texture* Texture::createWithFile(const std::string& name) {
    auto* texture = new Texture();
    if (!texture->initWithFile(name)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture::init(const Image* image) { return updateWithImage(image); }

bool Texture::updateWithImage(const Image* image) {
    if (!image) return false;
    width_ = image->getWidth();
    height_ = image->getHeight();
    premultiplied_.resize(static_cast<size_t>(width_) * height_);
    // No version reaches this value, so spans of the old size count as stale. Otherwise the update
    // below would widen them in place and index rowSpans_ by the new height.
    spansVersion_ = ~uint64_t{0};
    return updateRegionFromImage(image, 0, 0, width_, height_);
}

namespace {
// The columns x0..x1-1 of rows y0..y1-1; rows of the whole width are one span.
template <bool kCountOverwritten>
void premultiplyRegion(const Image& image, uint32_t* pixels, int width, int x0, int y0, int x1,
                       int y1, size_t& overwritten, size_t& written) {
    auto span = [&](const uint8_t* in, uint32_t* out, size_t n) {
        if constexpr (kCountOverwritten)
            premultiplySpanCounting(in, out, n, overwritten, written);
        else
            premultiplySpan(in, out, n, written);
    };
    // Full rows follow each other without a gap in both buffers, so one call can cover them all.
    if (x0 == 0 && x1 == width) {
        span(image.pixelAt(0, y0), pixels + static_cast<size_t>(y0) * width,
             static_cast<size_t>(y1 - y0) * width);
        return;
    }
    for (int row = y0; row < y1; ++row)
        span(image.pixelAt(x0, row), pixels + static_cast<size_t>(row) * width + x0,
             static_cast<size_t>(x1 - x0));
}
}  // namespace

bool Texture::updateRegionFromImage(const Image* image, int x, int y, int width, int height) {
    if (!image || image->getWidth() != width_ || image->getHeight() != height_) return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, width_), y1 = std::min(y + height, height_);
    size_t overwritten = 0, written = 0;
    if (x0 >= x1 || y0 >= y1) {
        // Nothing of the rectangle lies on the picture.
    } else if (x0 == 0 && y0 == 0 && x1 == width_ && y1 == height_) {
        premultiplyRegion<false>(*image, premultiplied_.data(), width_, x0, y0, x1, y1, overwritten,
                                 written);
        translucent_ = written;
    } else {
        // The count moves by what the region held before and holds now, so the rest of the
        // picture is never looked at again.
        premultiplyRegion<true>(*image, premultiplied_.data(), width_, x0, y0, x1, y1, overwritten,
                                written);
        translucent_ = translucent_ - overwritten + written;
    }
    opaque_ = !premultiplied_.empty() && translucent_ == 0;  // before the runs use it
    const bool spansKept = spansVersion_ == version_;
    if (spansKept && x0 < x1) {
        for (int row = y0; row < y1; ++row) spanRow(row, x0, x1);
        findOpaqueBox();
    }
    ++version_;
    Director::notePictureChange();  // sprites may show these texels
    if (spansKept) spansVersion_ = version_;
    return true;
}

void Texture::setNearestSampling(bool nearest) {
    if (nearest == nearestSampling_) return;
    nearestSampling_ = nearest;
    Director::notePictureChange();
}

const Texture::RowSpan* Texture::getRowSpans() const {
    if (spansVersion_ != version_) {
        rowSpans_.resize(static_cast<size_t>(height_));
        for (int row = 0; row < height_; ++row) spanRow(row, 0, width_);
        findOpaqueBox();
        spansVersion_ = version_;
    }
    return rowSpans_.data();
}

Texture::TexelBox Texture::getOpaqueBox() const {
    getRowSpans();
    return opaqueBox_;
}

// The longest run of fully opaque texels within the row's span; an opaque texture's is the
// whole span, found without looking.
void Texture::findOpaqueRun(RowSpan& span, const uint32_t* texels) const {
    if (opaque_) {
        span.opaqueFirst = span.first;
        span.opaqueEnd = span.end;
        return;
    }
    int best = 0, bestFirst = 0, runFirst = -1;
    for (int x = span.first; x <= span.end; ++x) {
        const bool solid = x < span.end && (texels[x] >> 24) == 255;
        if (solid && runFirst < 0) runFirst = x;
        if (!solid && runFirst >= 0) {
            if (x - runFirst > best) {
                best = x - runFirst;
                bestFirst = runFirst;
            }
            runFirst = -1;
        }
    }
    span.opaqueFirst = static_cast<uint16_t>(bestFirst);
    span.opaqueEnd = static_cast<uint16_t>(bestFirst + best);
}

// Grows a band of rows from the middle one, a row at a time on the side that keeps the
// larger rectangle of the runs' common columns, while the rectangle grows.
void Texture::findOpaqueBox() const {
    opaqueBox_ = TexelBox{};
    if (height_ == 0) return;
    auto run = [this](int row) { return rowSpans_[static_cast<size_t>(row)]; };
    int top = height_ / 2, bottom = top + 1;
    int x0 = run(top).opaqueFirst, x1 = run(top).opaqueEnd;
    if (x0 >= x1) return;
    for (;;) {
        const long area = static_cast<long>(x1 - x0) * (bottom - top);
        long upArea = -1, downArea = -1;
        int ux0 = 0, ux1 = 0, dx0 = 0, dx1 = 0;
        if (top > 0) {
            ux0 = std::max<int>(x0, run(top - 1).opaqueFirst);
            ux1 = std::min<int>(x1, run(top - 1).opaqueEnd);
            upArea = ux0 < ux1 ? static_cast<long>(ux1 - ux0) * (bottom - top + 1) : -1;
        }
        if (bottom < height_) {
            dx0 = std::max<int>(x0, run(bottom).opaqueFirst);
            dx1 = std::min<int>(x1, run(bottom).opaqueEnd);
            downArea = dx0 < dx1 ? static_cast<long>(dx1 - dx0) * (bottom - top + 1) : -1;
        }
        if (std::max(upArea, downArea) < area) break;
        if (upArea >= downArea) {
            --top;
            x0 = ux0;
            x1 = ux1;
        } else {
            ++bottom;
            x0 = dx0;
            x1 = dx1;
        }
    }
    opaqueBox_ = TexelBox{x0, top, x1, bottom};
}

void Texture::spanRow(int row, int x0, int x1) const {
    // Only the ends are looked at: a shape's row stops the scans at its outline. Sixteen
    // texels a step through empty runs (pictures with wide empty margins), then one.
    const uint32_t* texels = premultiplied_.data() + static_cast<size_t>(row) * width_;
    auto empty16 = [texels](int at) {
        uint64_t words[8];
        std::memcpy(words, texels + at, sizeof words);
        return ((words[0] | words[1] | words[2] | words[3]) |
                (words[4] | words[5] | words[6] | words[7])) == 0;
    };
    int first = x0, end = x1;
    while (first + 16 <= end && empty16(first)) first += 16;
    while (first < end && texels[first] == 0) ++first;
    while (end - 16 >= first && empty16(end - 16)) end -= 16;
    while (end > first && texels[end - 1] == 0) --end;
    RowSpan& span = rowSpans_[static_cast<size_t>(row)];
    if (x0 == 0 && x1 == width_) {
        span = RowSpan{static_cast<uint16_t>(first), static_cast<uint16_t>(end), 0, 0};
    } else if (first < end) {
        const bool wasEmpty = span.first >= span.end;
        span.first = static_cast<uint16_t>(wasEmpty ? first : std::min<int>(span.first, first));
        span.end = static_cast<uint16_t>(wasEmpty ? end : std::max<int>(span.end, end));
    }
    // The region may have broken the opaque run anywhere: the row is looked at again.
    findOpaqueRun(span, texels);
}

bool Texture::initWithFile(const std::string& name) {
    auto storage = [this](int width, int height) {
        width_ = width;
        height_ = height;
        premultiplied_.resize(static_cast<size_t>(width) * height);
        spansVersion_ = ~uint64_t{0};
        return reinterpret_cast<uint8_t*>(premultiplied_.data());
    };
    // In place, row by row while the decoder's row is in cache: each step reads its
    // straight texels before it writes them back.
    translucent_ = 0;
    const PremultiplyLanes lanes = fastestPremultiplyLanes();
    auto premultiplyRow = [this, lanes](int, uint8_t* bytes) {
        premultiplySpan(bytes, reinterpret_cast<uint32_t*>(bytes), static_cast<size_t>(width_),
                        translucent_, lanes);
    };
    if (!decodePictureFile(name, storage, premultiplyRow)) return false;
    opaque_ = translucent_ == 0;
    ++version_;
    Director::notePictureChange();  // sprites may show these texels
    return true;
}

bool Texture::updateWithPremultiplied(const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || width > Image::kMaxSide || height > Image::kMaxSide)
        return false;
    width_ = width;
    height_ = height;
    premultiplied_.assign(pixels, pixels + static_cast<size_t>(width) * height);
    countTranslucent();
    ++version_;
    Director::notePictureChange();  // sprites may show these texels
    return true;
}

void Texture::countTranslucent() {
    translucent_ = 0;
    for (uint32_t px : premultiplied_) translucent_ += (px >> 24) != 255;
    // An empty buffer also counts zero translucent texels, but must not pass as opaque.
    opaque_ = !premultiplied_.empty() && translucent_ == 0;
}

}  // namespace engine
