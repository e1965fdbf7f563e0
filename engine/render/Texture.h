// A picture ready for drawing, made from an Image. The renderer keeps its own copy of the
// pixels (premultiplied, in whatever order it draws fastest); updateWithImage() refreshes
// that copy after the game changed the image's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"
#include "engine/render/Image.h"
#include "engine/render/PixelAllocator.h"

namespace engine {

class Texture : public Object {
public:
    static Texture* createWithImage(const Image* image);
    // Decodes a content file straight into the texture's own buffer and premultiplies it
    // there; null when the file is missing or unreadable (one warning per file, as Image).
    static Texture* createWithFile(const std::string& name);
    bool init(const Image* image);
    bool initWithFile(const std::string& name);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const {
        return Size{static_cast<float>(width_), static_cast<float>(height_)};
    }

    // Replaces the pixels with the image's (sizes may differ). False for a null image.
    bool updateWithImage(const Image* image);
    // Refreshes only the rectangle (x, y from the top-left, in pixels) from an image of the
    // texture's size. Costs what the rectangle costs: opacity is kept up to date by counting,
    // not by looking at the rest of the picture.
    bool updateRegionFromImage(const Image* image, int x, int y, int width, int height);

    // Cache key / file name, for dumps and script paths; empty for made textures.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    // Replaces the pixels with premultiplied RGBA8 (rows top first), as a render target
    // holds them. False for a null buffer or a size beyond the picture limits.
    bool updateWithPremultiplied(const uint32_t* pixels, int width, int height);

    // Premultiplied RGBA8, rows top first (renderer's copy).
    const uint32_t* getPremultipliedPixels() const { return premultiplied_.data(); }
    // Every pixel has alpha 255 (lets the renderer copy rows instead of blending).
    bool isOpaque() const { return opaque_; }
    // Per texel row (top first), the columns [first, end) outside which the row holds only
    // fully transparent texels, so a blit skips a shape's empty ends without reading them.
    // Found on the first call after an upload (most pictures are never blitted 1:1, and
    // launch pays for every byte an upload touches); a region update then only widens its
    // rows' spans: they may be wider than needed, never narrower.
    // Each row also keeps its longest run of fully opaque texels, [opaqueFirst, opaqueEnd)
    // (empty when none), which a blit copies instead of blending: never wider than the
    // texels allow.
    struct RowSpan {
        uint16_t first = 0, end = 0;
        uint16_t opaqueFirst = 0, opaqueEnd = 0;
    };
    const RowSpan* getRowSpans() const;
    // A rectangle of texels (columns [x0, x1), rows [y0, y1), top first) that are all fully
    // opaque, as large as a band of the rows' opaque runs gives (empty when none): what a
    // 1:1 draw of the whole picture surely covers.
    struct TexelBox {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    TexelBox getOpaqueBox() const;
    // Draw this texture with nearest sampling even where the renderer samples bilinearly
    // (pixel art, hit masks).
    void setNearestSampling(bool nearest);
    bool isNearestSampling() const { return nearestSampling_; }
    // Bumped by every update, so cached derived data can tell it is stale.
    uint64_t getVersion() const { return version_; }

private:
    void countTranslucent();
    // Sets row `row`'s span from its texels in [x0, x1): exactly when that is the whole
    // row, else widened to take them in.
    void spanRow(int row, int x0, int x1) const;
    void findOpaqueRun(RowSpan& span, const uint32_t* texels) const;
    void findOpaqueBox() const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t, PixelAllocator<uint32_t>> premultiplied_;
    mutable std::vector<RowSpan> rowSpans_;
    mutable uint64_t spansVersion_ = ~uint64_t{0};  // the version the spans are for
    mutable TexelBox opaqueBox_;                    // found with the spans
    std::string name_;
    uint64_t version_ = 0;
    // Texels whose alpha is below 255; the texture is opaque when there are none.
    size_t translucent_ = 0;
    bool opaque_ = false;
    bool nearestSampling_ = false;
};

}  // namespace engine
