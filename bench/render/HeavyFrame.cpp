/*
 * Builds one synthetic frame, an opaque background under 60 soft-edged shapes, and draws it either
 * through the engine's renderer or through pixman, so that both do the same work. A sprite's index
 * modulo 3 is its kind: 0 sits on whole pixels, 1 is scaled, 2 is rotated. The draw functions and
 * the pixel count all select by that rule, so it has to change everywhere at once. The frame is
 * built once and the pixman images are made from it.
 */
#include "bench/render/HeavyFrame.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "bench/render/PixmanPeer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"

namespace benchheavy {

using namespace engine;

namespace {

// A soft-edged rounded rectangle or disc: transparent corners, an antialiased rim.
Image* makeShape(int w, int h, std::mt19937& random, bool disc) {
    Image* image = Image::create(w, h);
    const uint8_t r = random() % 256, g = random() % 256, b = random() % 256;
    // Half the shorter side makes a true disc only when w equals h; 200 by 100 gives radius 50 and
    // a capsule. Neither radius exceeds half a side, which the clamps below need for their bounds
    // to be in order.
    const float radius = disc ? std::min(w, h) / 2.f : std::min(w, h) / 5.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the rectangle inset by the radius. Inside that rectangle the
            // distance is 0, so only the rim and the corners fade.
            const float cx = std::clamp(px, radius, w - radius),
                        cy = std::clamp(py, radius, h - radius);
            const float d = std::hypot(px - cx, py - cy);
            // A ramp one pixel wide: full at radius - 0.5, half at the radius, nothing from radius
            // + 0.5 on.
            const float a = std::clamp(radius - d + 0.5f, 0.f, 1.f);
            uint8_t* p = image->pixelAt(x, y);
            // Red brightens from 60 % at the left and green from 60 % at the top. The colours are
            // not multiplied by the alpha.
            p[0] = static_cast<uint8_t>(r * (0.6f + 0.4f * x / w));
            p[1] = static_cast<uint8_t>(g * (0.6f + 0.4f * y / h));
            p[2] = b;
            p[3] = static_cast<uint8_t>(std::lround(a * 255));
        }
    return image;
}

}  // namespace

// Built on the first call and shared by later ones, so a benchmark should call it once before its
// timed loop.
const Frame& heavyFrame() {
    static Frame frame = [] {
        Frame f;
        // The fixed seed repeats the frame from run to run. Each draw shifts all later ones, so
        // adding or reordering one changes the rest of the frame. The float distribution's mapping
        // is left to the standard library, so another library may place sprites differently.
        std::mt19937 random(20241223);
        Image* bg = Image::create(kWidth, kHeight);
        for (size_t i = 0; i < bg->getDataLen(); i += 4) {
            bg->getData()[i] = static_cast<uint8_t>(i / 4 % 251);
            bg->getData()[i + 1] = static_cast<uint8_t>(i / 4 / kWidth % 256);
            bg->getData()[i + 2] = 120;
            bg->getData()[i + 3] = 255;
        }
        f.background = Texture::createWithImage(bg);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        for (int i = 0; i < 60; ++i) {
            // Sides run from 64 to 512, as the remainder is at most 448.
            const int w = 64 + static_cast<int>(random() % 449),
                      h = 64 + static_cast<int>(random() % 449);
            Placement p;
            p.texture = Texture::createWithImage(makeShape(w, h, random, i % 2 == 0));
            const float x = std::floor(unit(random) * kWidth),
                        y = std::floor(unit(random) * kHeight);
            AffineTransform t = AffineTransform::translation(x, y);
            if (i % 3 == 1) {
                const float s = 0.5f + unit(random);
                t = t * AffineTransform::scaling(s, s);
            } else if (i % 3 == 2) {
                t = t * AffineTransform::rotationClockwise(unit(random) * 360.f);
            }
            // Centred on (x, y), as an anchored sprite is.
            p.quadToWorld = t * AffineTransform::translation(-w / 2.f, -h / 2.f);
            // Halves in whole numbers: a width of 65 moves the sprite by 32, not 32.5. With x and
            // y floored, the translation stays on the pixel grid, which the integer offsets in
            // drawPixman rely on.
            if (i % 3 == 0) p.quadToWorld = AffineTransform::translation(x - w / 2, y - h / 2);
            // Opacity changes every three sprites, so each kind gets ten opaque sprites and ten
            // translucent ones, the latter from about 77 to 242.
            p.opacity =
                (i / 3) % 2 == 0
                    ? 255
                    : static_cast<uint8_t>(std::lround((0.3f + 0.65f * unit(random)) * 255));
            f.sprites.push_back(std::move(p));
        }
        // Emptied once the frame has its textures, so that leftovers of the build don't wait for a
        // later drain.
        AutoreleasePool::current().drain();
        return f;
    }();
    return frame;
}

// The whole frame, or only the sprites of one kind (no background).
void drawOurs(Renderer& r, const Frame& f, int kind) {
    const Texture& bg = *f.background;
    if (kind == kAllKinds)
        r.drawTexture(bg, Rect{Vec2{}, bg.getContentSize()}, false, AffineTransform::identity(),
                      bg.getContentSize(), Color4B{255, 255, 255, 255});
    // Kept in list order, as the sprites overlap and the blending depends on it.
    for (size_t i = 0; i < f.sprites.size(); ++i) {
        if (kind != kAllKinds && static_cast<int>(i % 3) != kind) continue;
        const Placement& p = f.sprites[i];
        const Size size = p.texture->getContentSize();
        r.drawTexture(*p.texture, Rect{Vec2{}, size}, false, p.quadToWorld, size,
                      Color4B{255, 255, 255, p.opacity});
    }
}

PixmanFrame::~PixmanFrame() {
    // The images refer to pixel memory held by this struct, so they are released here, before the
    // member vectors are freed.
    for (auto* image : images) pixman_image_unref(image);
    if (dst) pixman_image_unref(dst);
}

PixmanFrame& pixmanFrame() {
    static PixmanFrame pf = [] {
        PixmanFrame p;
        const Frame& f = heavyFrame();
        // Slot 0 is the background and slot i + 1 is sprite i, in buffers, images and content
        // alike; drawPixman indexes by this.
        p.buffers.resize(f.sprites.size() + 1);
        p.images.push_back(benchpixman::toPixman(*f.background, p.buffers[0]));
        for (size_t i = 0; i < f.sprites.size(); ++i)
            p.images.push_back(benchpixman::toPixman(*f.sprites[i].texture, p.buffers[i + 1]));
        for (size_t i = 0; i < p.images.size(); ++i) {
            const int w = pixman_image_get_width(p.images[i]);
            const int h = pixman_image_get_height(p.images[i]);
            // Starts inside out, so the first visible pixel sets all four sides. The right and
            // bottom are exclusive: a lone pixel at (3, 5) gives 3, 5, 4, 6. A wholly transparent
            // picture keeps the empty starting box.
            std::vector<int> box{w, h, 0, 0};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (p.buffers[i][static_cast<size_t>(y) * w + x] != 0) {
                        box[0] = std::min(box[0], x);
                        box[1] = std::min(box[1], y);
                        box[2] = std::max(box[2], x + 1);
                        box[3] = std::max(box[3], y + 1);
                    }
            p.content.push_back(box);
        }
        p.target.resize(static_cast<size_t>(kWidth) * kHeight);
        // Pixman draws straight into target, so that vector must not be resized afterwards. The
        // last argument is the row length in bytes.
        p.dst =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, p.target.data(), kWidth * 4);
        return p;
    }();
    return pf;
}

void drawPixman(PixmanFrame& p, const Frame& f, pixman_filter_t filter, Caller caller, int kind) {
    // A fair caller limits each composite to where the picture has visible pixels; otherwise the
    // whole bounding box is composited.
    const bool fair = caller == Caller::Fair;
    // SRC overwrites what the last frame left, so no clear is needed. With a single kind there is
    // no background, and sprites blend onto whatever the target already holds.
    if (kind == kAllKinds)
        pixman_image_composite32(PIXMAN_OP_SRC, p.images[0], nullptr, p.dst, 0, 0, 0, 0, 0, 0,
                                 kWidth, kHeight);
    for (size_t i = 0; i < f.sprites.size(); ++i) {
        if (kind != kAllKinds && static_cast<int>(i % 3) != kind) continue;
        const Placement& s = f.sprites[i];
        pixman_image_t* src = p.images[i + 1];
        const Size size = s.texture->getContentSize();
        pixman_image_t* mask = nullptr;
        if (s.opacity != 255) {
            // Pixman's colour channels have 16 bits, and 257 maps the ends exactly: 255 becomes
            // 65535, 128 becomes 32896. Only the alpha matters in a mask used this way.
            pixman_color_t c{0, 0, 0, static_cast<uint16_t>(s.opacity * 257)};
            mask = pixman_image_create_solid_fill(&c);
        }
        // Destination box of the sprite in pixman's rows-down space.
        const Rect world = s.quadToWorld.apply(Rect{0, 0, size.width, size.height});
        // Rounded outward and cut to the target. World y points up, so the highest edge gives the
        // first row: y from 10 to 30 covers rows kHeight - 30 to kHeight - 10.
        const int x0 = std::max(0, static_cast<int>(std::floor(world.getMinX())));
        const int x1 = std::min(kWidth, static_cast<int>(std::ceil(world.getMaxX())));
        const int y0 = std::max(0, static_cast<int>(std::floor(kHeight - world.getMaxY())));
        const int y1 = std::min(kHeight, static_cast<int>(std::ceil(kHeight - world.getMinY())));
        if (x0 >= x1 || y0 >= y1) {
            // The mask belongs to this pass of the loop, so the early exit has to release it as
            // well.
            if (mask) pixman_image_unref(mask);
            continue;
        }
        const AffineTransform& q = s.quadToWorld;
        // Exact comparison works here because pure translations carry these values untouched by
        // arithmetic.
        const bool grid = q.a == 1.f && q.b == 0.f && q.c == 0.f && q.d == 1.f;
        if (grid) {
            // No transform: pixman's plain composite with source offsets.
            pixman_image_set_transform(src, nullptr);
            // The source column that lands on x0: a sprite at tx = -20 starts at x0 = 0 with
            // column 20, one wholly inside the target with column 0.
            int sx = x0 - static_cast<int>(q.tx);
            int sy = y0 - static_cast<int>(kHeight - q.ty - size.height);
            int bx0 = x0, by0 = y0, bx1 = x1, by1 = y1;
            if (fair) {
                // Only where the picture is not transparent.
                const std::vector<int>& c = p.content[i + 1];
                // Source column c[0] lands on x0 + c[0] - sx. With x0 = 100, sx = 0 and c[0] = 8
                // the box starts at 108, and sx then moves on by the same 8 to keep picture and
                // target aligned.
                bx0 = std::max(x0, x0 + c[0] - sx);
                by0 = std::max(y0, y0 + c[1] - sy);
                bx1 = std::min(x1, x0 + c[2] - sx);
                by1 = std::min(y1, y0 + c[3] - sy);
                sx += bx0 - x0;
                sy += by0 - y0;
            }
            // Also skips a picture with no visible pixels or none inside the target.
            if (bx0 < bx1 && by0 < by1)
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, p.dst, sx, sy, 0, 0, bx0, by0,
                                         bx1 - bx0, by1 - by0);
        } else {
            // Destination (rows down) -> world (y up) -> quad -> texel (rows down).
            const AffineTransform flip{1.f, 0.f, 0.f, -1.f, 0.f, static_cast<float>(kHeight)};
            const AffineTransform toTexel{1.f, 0.f, 0.f, -1.f, 0.f, size.height};
            // Applied from right to left. Pixman asks for each target pixel where to read in the
            // source, hence the inverse of the sprite's placement.
            const AffineTransform m = toTexel * q.inverse() * flip;
            const pixman_transform_t t =
                benchpixman::toPixmanTransform({m.a, m.b, m.c, m.d, m.tx, m.ty});
            pixman_image_set_transform(src, &t);
            pixman_image_set_filter(src, filter, nullptr, 0);
            if (fair) {
                const std::vector<int>& c = p.content[i + 1];
                // The source offsets repeat the target position because the matrix already starts
                // from target pixels; zeros would shift the picture in every band. Bands must not
                // overlap, or OVER would blend a translucent pixel twice.
                for (const benchpixman::Box& b :
                     benchpixman::bandsOf({m.a, m.b, m.c, m.d, m.tx, m.ty}, c[0], c[1], c[2], c[3],
                                          benchpixman::Box{x0, y0, x1, y1}))
                    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, p.dst, b.x0, b.y0, 0, 0,
                                             b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
            } else {
                pixman_image_composite32(PIXMAN_OP_OVER, src, mask, p.dst, x0, y0, 0, 0, x0, y0,
                                         x1 - x0, y1 - y0);
            }
        }
        if (mask) pixman_image_unref(mask);
    }
}

// Target pixels whose centres the sprites of one kind cover (counted once per sprite).
double coveredPixels(const Frame& f, int kind) {
    // Tests pixel centres against the whole quad, so transparent corners count too. The kind must
    // be 0, 1 or 2, as there is no branch for kAllKinds.
    double covered = 0;
    for (size_t i = 0; i < f.sprites.size(); ++i) {
        if (static_cast<int>(i % 3) != kind) continue;
        const Size size = f.sprites[i].texture->getContentSize();
        const AffineTransform toQuad = f.sprites[i].quadToWorld.inverse();
        // Rows are not flipped to world y: the loop visits the full height, so the total is the
        // same either way.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Vec2 q = toQuad.apply(Vec2{x + 0.5f, y + 0.5f});
                // The far edges are excluded, so a sprite of width 64 on whole pixels covers 64
                // columns.
                covered += q.x >= 0 && q.y >= 0 && q.x < size.width && q.y < size.height;
            }
    }
    return covered;
}

}  // namespace benchheavy
