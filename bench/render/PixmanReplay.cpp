#include "bench/render/PixmanReplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "bench/render/PixmanPeer.h"
#include "engine/render/Image.h"
#include "engine/render/PixelOps.h"

namespace benchframes {

using benchpixman::Affine;
using benchpixman::swapRedBlue;

struct PixmanReplay::Step {
    enum class Kind { Clear, Composite, Clip, BeginStencil, EndStencil, PopStencil };
    Kind kind = Kind::Clear;
    size_t opIndex = 0;  // in the draw list
    pixman_op_t op = PIXMAN_OP_OVER;
    pixman_image_t* src = nullptr;
    pixman_image_t* mask = nullptr;
    // A coloured tint takes two composites: OUT_REVERSE by the picture's alpha (times
    // `outMask`'s, when there is one), then ADD through the tint as a component-alpha mask.
    bool outFirst = false;
    pixman_image_t* outMask = nullptr;
    // The transform goes on the mask for fills that are not upright, else on the source.
    bool transformed = false;
    bool maskTransformed = false;
    pixman_transform_t transform{};
    pixman_filter_t filter = PIXMAN_FILTER_NEAREST;
    pixman_repeat_t repeat = PIXMAN_REPEAT_NONE;
    int srcX = 0, srcY = 0, x = 0, y = 0, w = 0, h = 0;
    bool hasClip = false;  // Clip: the clip in force after the push or pop
    Box clip{};
    uint32_t color = 0;  // Clear, a8r8g8b8
    float limit = 0.f;   // EndStencil
    bool inverted = false;
    // Composite: the boxes to composite instead of the one above (the fair caller's bands),
    // each with its source offset.
    std::vector<std::array<int, 4>> bands;  // x, y, w, h; the source offset moves with x, y
};

namespace {

// Widened to double so that inverting and multiplying lose little before the one rounding to
// 16.16.
Affine toAffine(const engine::AffineTransform& t) { return {t.a, t.b, t.c, t.d, t.tx, t.ty}; }

// An error of 1e-5 per pixel adds up to about 0.01 texel over 1024 pixels.
bool near(double v, double unit) { return std::abs(v - unit) < 1e-5; }
bool nearUnit(double v) { return near(v, 1.0) || near(v, -1.0); }

// Pixel boxes in pixman's rows-down space; world rows count from the bottom.
PixmanReplay::Box rowsDown(int x0, int wy0, int x1, int wy1, int height) {
    // The upper world edge becomes the first row: with a height of 1024, world rows 0 to 10 become
    // rows 1014 to 1024.
    return PixmanReplay::Box{x0, height - wy1, x1, height - wy0};
}

}  // namespace

PixmanReplay::PixmanReplay(const DrawList& list, bool bilinear, Caller caller)
    : width_(list.width), height_(list.height), fair_(caller == Caller::Fair) {
    target_.assign(static_cast<size_t>(width_) * height_, 0);
    dst_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, target_.data(), width_ * 4);
    const Affine flip{1, 0, 0, -1, 0, static_cast<double>(height_)};  // rows down -> world
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Bounds of a quad in world pixels, on the target, as the renderer rounds them.
    auto bounds = [&](const engine::AffineTransform& t, const engine::Size& size) {
        const engine::Rect r = t.apply(engine::Rect{0, 0, size.width, size.height});
        auto lim = [](float v) {
            return std::clamp(v, -1.f, static_cast<float>(engine::Image::kMaxSide) + 1.f);
        };
        const int x0 = std::max(0, static_cast<int>(std::floor(lim(r.getMinX()))));
        const int x1 = std::min(width_, static_cast<int>(std::ceil(lim(r.getMaxX()))));
        const int y0 = std::max(0, static_cast<int>(std::floor(lim(r.getMinY()))));
        const int y1 = std::min(height_, static_cast<int>(std::ceil(lim(r.getMaxY()))));
        return rowsDown(x0, y0, x1, y1, height_);
    };
    std::vector<engine::Rect> clips;
    size_t depth = 0, deepest = 0;
    for (size_t index = 0; index < list.ops.size(); ++index) {
        const DrawOp& op = list.ops[index];
        Step s;
        s.opIndex = index;
        switch (op.kind) {
            case DrawOp::Kind::Clear:
                s.kind = Step::Kind::Clear;
                s.color = swapRedBlue(engine::pixel::premultiply(op.color));
                break;
            case DrawOp::Kind::PushClip:
            case DrawOp::Kind::PopClip: {
                if (op.kind == DrawOp::Kind::PopClip) {
                    if (!clips.empty()) clips.pop_back();
                } else {
                    engine::Rect c = op.source;
                    if (!clips.empty()) {
                        const engine::Rect& top = clips.back();
                        const float minX = std::max(top.getMinX(), c.getMinX());
                        const float minY = std::max(top.getMinY(), c.getMinY());
                        const float maxX = std::min(top.getMaxX(), c.getMaxX());
                        const float maxY = std::min(top.getMaxY(), c.getMaxY());
                        c = engine::Rect{minX, minY, std::max(0.f, maxX - minX),
                                         std::max(0.f, maxY - minY)};
                    }
                    clips.push_back(c);
                }
                s.kind = Step::Kind::Clip;
                s.hasClip = !clips.empty();
                if (s.hasClip) {
                    // A pixel is inside when its centre is, as in the renderer.
                    auto edge = [](float v, float limit) {
                        return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.f, limit));
                    };
                    const engine::Rect& c = clips.back();
                    s.clip = rowsDown(edge(c.getMinX(), w), edge(c.getMinY(), h),
                                      edge(c.getMaxX(), w), edge(c.getMaxY(), h), height_);
                }
                break;
            }
            case DrawOp::Kind::BeginStencil:
                s.kind = Step::Kind::BeginStencil;
                deepest = std::max(deepest, ++depth);
                break;
            case DrawOp::Kind::EndStencil:
                s.kind = Step::Kind::EndStencil;
                s.limit = op.threshold >= 1.f ? 0.f : std::max(0.f, op.threshold) * 255.f;
                s.inverted = op.inverted;
                if (depth > 0) --depth;
                break;
            case DrawOp::Kind::PopStencil:
                s.kind = Step::Kind::PopStencil;
                break;
            case DrawOp::Kind::Fill: {
                if (op.size.width <= 0 || op.size.height <= 0 || op.color.a == 0 ||
                    op.transform.determinant() == 0.f)
                    continue;
                s.kind = Step::Kind::Composite;
                s.src = solid(swapRedBlue(engine::pixel::premultiply(op.color)), false);
                const engine::AffineTransform& t = op.transform;
                Box box;
                if (t.b == 0.f && t.c == 0.f) {
                    // Upright: the pixels whose centres lie inside, a plain solid composite.
                    const engine::Rect r =
                        t.apply(engine::Rect{0, 0, op.size.width, op.size.height});
                    auto edge = [](float v, float limit) {
                        return static_cast<int>(std::clamp(std::ceil(v - 0.5f), 0.f, limit));
                    };
                    box = rowsDown(edge(r.getMinX(), w), edge(r.getMinY(), h), edge(r.getMaxX(), w),
                                   edge(r.getMaxY(), h), height_);
                } else {
                    // Turned: an opaque mask of the quad's size (whole pixels, stretched by
                    // the fraction over), nearest, no repeat, covers exactly the pixels whose
                    // centres fall inside. A one-pixel mask would need a tiny scale, which
                    // pixman's 16.16 transforms round by up to half a pixel across the quad.
                    box = bounds(t, op.size);
                    const int mw = std::max(1, static_cast<int>(std::ceil(op.size.width)));
                    const int mh = std::max(1, static_cast<int>(std::ceil(op.size.height)));
                    const Affine toMask{mw / op.size.width, 0, 0, mh / op.size.height, 0, 0};
                    s.mask = opaqueMask(mw, mh);
                    s.maskTransformed = true;
                    s.transform =
                        benchpixman::toPixmanTransform(toMask * toAffine(t).inverse() * flip);
                }
                s.x = box.x0;
                s.y = box.y0;
                s.w = std::max(0, box.x1 - box.x0);
                s.h = std::max(0, box.y1 - box.y0);
                if (s.w == 0 || s.h == 0) continue;
                break;
            }
            case DrawOp::Kind::Texture: {
                const engine::Texture& tex = *op.texture;
                const engine::AffineTransform& t = op.transform;
                if (op.size.width <= 0 || op.size.height <= 0 || op.color.a == 0 ||
                    t.determinant() == 0.f)
                    continue;
                const auto block = RecordingRenderer::storedBlock(tex, op.source, op.rotated);
                const Box box = bounds(t, op.size);
                if (block.empty() || box.x0 >= box.x1 || box.y0 >= box.y1) continue;
                s.kind = Step::Kind::Composite;
                s.op = op.blend == engine::BlendMode::Additive ? PIXMAN_OP_ADD : PIXMAN_OP_OVER;
                const Picture& picture = sourceImage(tex, block.x0, block.y0, block.x1, block.y1);
                s.src = picture.image;
                const engine::Color4B& c = op.color;
                if ((c.r & c.g & c.b) == 255) {
                    // Opacity alone: a solid alpha mask.
                    if (c.a != 255) s.mask = solid(static_cast<uint32_t>(c.a) << 24, false);
                } else {
                    // A colour multiplies each channel: a component-alpha mask of the
                    // premultiplied tint. With it, OVER would take each channel's own alpha
                    // (alpha times that channel of the tint) for what shows through; ours lets
                    // through what the tinted alpha leaves. So source-over is done in two: the
                    // target is first scaled by one minus the tinted alpha, then the tinted
                    // picture added.
                    s.mask = solid(swapRedBlue(engine::pixel::premultiply(c)), true);
                    if (op.blend == engine::BlendMode::Normal) {
                        s.outFirst = true;
                        s.op = PIXMAN_OP_ADD;
                        if (c.a != 255) s.outMask = solid(static_cast<uint32_t>(c.a) << 24, false);
                    }
                }
                s.x = box.x0;
                s.y = box.y0;
                s.w = box.x1 - box.x0;
                s.h = box.y1 - box.y0;
                // Destination (rows down) -> world -> quad -> texel of the sheet -> of the block.
                const Affine toBlock{
                    1, 0, 0, 1, -static_cast<double>(block.x0), -static_cast<double>(block.y0)};
                const Affine m =
                    toBlock *
                    toAffine(RecordingRenderer::quadToTexel(op.source, op.rotated, op.size)) *
                    toAffine(t).inverse() * flip;
                const bool straight =
                    nearUnit(m.a) && near(m.b, 0) && near(m.c, 0) && nearUnit(m.d);
                const bool turned = near(m.a, 0) && nearUnit(m.b) && nearUnit(m.c) && near(m.d, 0);
                const double u = m.a * (s.x + 0.5) + m.c * (s.y + 0.5) + m.tx;
                const double v = m.b * (s.x + 0.5) + m.d * (s.y + 0.5) + m.ty;
                auto onCentre = [](double q) { return std::abs(q - std::floor(q) - 0.5) < 0.01; };
                const bool grid = (straight || turned) && onCentre(u) && onCentre(v);
                if (block.x1 - block.x0 == 1 && block.y1 - block.y0 == 1 && t.b == 0.f &&
                    t.c == 0.f) {
                    // One texel over an upright quad: pixman takes a repeated 1x1 picture as a
                    // solid colour. (Turned, it is stretched by a tiny scale, which 16.16
                    // rounds at the edges; the frames have none.)
                    s.repeat = PIXMAN_REPEAT_NORMAL;
                } else if (grid && near(m.a, 1) && near(m.d, 1)) {
                    // 1:1 on the pixel grid: a plain composite with source offsets.
                    s.srcX = s.x + static_cast<int>(std::lround(m.tx));
                    s.srcY = s.y + static_cast<int>(std::lround(m.ty));
                } else {
                    // Mirrored or turned 1:1 pictures give the same with either filter; pixman
                    // is asked for the cheaper one, as a careful caller would.
                    s.transformed = true;
                    s.transform = benchpixman::toPixmanTransform(m);
                    s.filter = bilinear && !grid && !tex.isNearestSampling()
                                   ? PIXMAN_FILTER_BILINEAR
                                   : PIXMAN_FILTER_NEAREST;
                    s.srcX = s.x;
                    s.srcY = s.y;
                }
                if (fair_) {
                    // Opaque and untinted: a copy, which pixman would find itself only
                    // for the untransformed ones.
                    if (picture.opaque && !s.mask && !s.outFirst && !s.transformed &&
                        s.op == PIXMAN_OP_OVER)
                        s.op = PIXMAN_OP_SRC;
                    trim(s, picture, m);
                    if (s.w <= 0 || s.h <= 0) continue;
                }
                break;
            }
        }
        steps_.push_back(s);
    }
    if (fair_) skipCoveredClear();
    layerBits_.resize(deepest);
    for (auto& bits : layerBits_) {
        bits.assign(target_.size(), 0);
        layers_.push_back(
            pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, bits.data(), width_ * 4));
    }
}

PixmanReplay::~PixmanReplay() {
    for (auto& region : stencils_) pixman_region32_fini(&region);
    for (auto* image : layers_) pixman_image_unref(image);
    for (auto& [key, picture] : pictures_) pixman_image_unref(picture.image);
    for (auto& [key, image] : solids_) pixman_image_unref(image);
    for (auto& [key, mask] : opaqueMasks_) pixman_image_unref(mask.image);
    pixman_image_unref(dst_);
}

const PixmanReplay::Picture& PixmanReplay::sourceImage(const engine::Texture& texture, int x0,
                                                       int y0, int x1, int y1) {
    const auto key = std::make_pair(&texture, std::array<int, 4>{x0, y0, x1, y1});
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second;
    std::vector<uint32_t>& sheet = sheets_[&texture];
    const int tw = texture.getPixelsWide();
    if (sheet.empty()) {
        sheet.resize(static_cast<size_t>(tw) * texture.getPixelsHigh());
        const uint32_t* from = texture.getPremultipliedPixels();
        for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = swapRedBlue(from[i]);
    }
    Picture picture;
    // The block's opaque and non-transparent texels, found once like our row spans.
    bool opaque = true;
    Box content{x1 - x0, y1 - y0, 0, 0};
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = sheet.data() + static_cast<size_t>(y) * tw;
        for (int x = x0; x < x1; ++x) {
            const uint32_t alpha = row[x] >> 24;
            opaque = opaque && alpha == 255;
            if (row[x] != 0) {
                content.x0 = std::min(content.x0, x - x0);
                content.y0 = std::min(content.y0, y - y0);
                content.x1 = std::max(content.x1, x - x0 + 1);
                content.y1 = std::max(content.y1, y - y0 + 1);
            }
        }
    }
    picture.opaque = fair_ && opaque;
    picture.content = fair_ ? content : Box{0, 0, x1 - x0, y1 - y0};
    picture.image =
        pixman_image_create_bits(picture.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, x1 - x0,
                                 y1 - y0, sheet.data() + static_cast<size_t>(y0) * tw + x0, tw * 4);
    return pictures_[key] = picture;
}

// The composite cut to where the picture's non-transparent texels land: a 1:1 one to the
// box they cover, a transformed one (`toBlock` maps target pixels to block texels) to bands.
void PixmanReplay::trim(Step& s, const Picture& picture, const Affine& toBlock) {
    const Box& c = picture.content;
    if (c.empty()) {
        s.w = s.h = 0;
        return;
    }
    if (s.repeat != PIXMAN_REPEAT_NONE) return;  // one texel: nothing to trim
    if (!s.transformed) {
        const int dx = s.srcX - s.x, dy = s.srcY - s.y;
        const int x0 = std::max(s.x, c.x0 - dx), y0 = std::max(s.y, c.y0 - dy);
        const int x1 = std::min(s.x + s.w, c.x1 - dx), y1 = std::min(s.y + s.h, c.y1 - dy);
        s.srcX += x0 - s.x;
        s.srcY += y0 - s.y;
        s.x = x0;
        s.y = y0;
        s.w = x1 - x0;
        s.h = y1 - y0;
        return;
    }
    const std::vector<benchpixman::Box> bands = benchpixman::bandsOf(
        toBlock, c.x0, c.y0, c.x1, c.y1, benchpixman::Box{s.x, s.y, s.x + s.w, s.y + s.h});
    if (bands.empty()) {
        s.w = s.h = 0;
        return;
    }
    for (const benchpixman::Box& b : bands)
        s.bands.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
}

// Our renderer drops the clear when the first draw copies an opaque picture over the whole
// target; so does a careful caller.
void PixmanReplay::skipCoveredClear() {
    if (steps_.size() < 2 || steps_[0].kind != Step::Kind::Clear) return;
    const Step& first = steps_[1];
    if (first.kind == Step::Kind::Composite && first.op == PIXMAN_OP_SRC && !first.transformed &&
        first.repeat == PIXMAN_REPEAT_NONE && !first.mask && first.bands.empty() && first.x == 0 &&
        first.y == 0 && first.w == width_ && first.h == height_)
        steps_.erase(steps_.begin());
}

pixman_image_t* PixmanReplay::opaqueMask(int w, int h) {
    const auto key = std::make_pair(w, h);
    if (auto it = opaqueMasks_.find(key); it != opaqueMasks_.end()) return it->second.image;
    Mask& mask = opaqueMasks_[key];
    // A width of 11 takes 12 bytes, or three words, a row. The spare byte is filled as well but
    // lies outside the image's width.
    const int stride = (w + 3) / 4 * 4;  // a8 rows are whole 32-bit words
    mask.bits.assign(static_cast<size_t>(stride) * h / 4, 0xffffffffu);
    mask.image = pixman_image_create_bits(PIXMAN_a8, w, h, mask.bits.data(), stride);
    return mask.image;
}

pixman_image_t* PixmanReplay::solid(uint32_t p, bool componentAlpha) {
    // Component alpha is a setting of the image itself, so the same colour with and without it
    // needs two images.
    const auto key = std::make_pair(p, componentAlpha);
    if (auto it = solids_.find(key); it != solids_.end()) return it->second;
    // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 0 stays 0.
    pixman_color_t c{static_cast<uint16_t>(((p >> 16) & 0xff) * 257),
                     static_cast<uint16_t>(((p >> 8) & 0xff) * 257),
                     static_cast<uint16_t>((p & 0xff) * 257),
                     static_cast<uint16_t>((p >> 24) * 257)};
    pixman_image_t* image = pixman_image_create_solid_fill(&c);
    if (componentAlpha) pixman_image_set_component_alpha(image, 1);
    solids_[key] = image;
    return image;
}

// Sets the clip of whichever image is being drawn to. The top stencil region already includes the
// ones around it, so intersecting with that one is enough.
void PixmanReplay::applyClip() {
    clipDirty_ = false;
    if (!hasClip_ && stencils_.empty()) {
        // A null region removes the image's clip.
        pixman_image_set_clip_region32(current_, nullptr);
        return;
    }
    pixman_region32_t region;
    if (hasClip_)
        pixman_region32_init_rect(&region, clip_.x0, clip_.y0,
                                  static_cast<unsigned>(std::max(0, clip_.x1 - clip_.x0)),
                                  static_cast<unsigned>(std::max(0, clip_.y1 - clip_.y0)));
    else
        pixman_region32_init_rect(&region, 0, 0, static_cast<unsigned>(width_),
                                  static_cast<unsigned>(height_));
    if (!stencils_.empty()) pixman_region32_intersect(&region, &region, &stencils_.back());
    pixman_image_set_clip_region32(current_, &region);
    // Pixman keeps a copy of the region, so the local one is freed here.
    pixman_region32_fini(&region);
}

// Starts from the same state every time, even if the last run left clips or stencils open. When
// given, opTimes needs an entry for each op of the list; microseconds are added to what it holds,
// so the caller zeroes it for a fresh measure.
void PixmanReplay::draw(std::vector<double>* opTimes) {
    current_ = dst_;
    layerDepth_ = 0;
    hasClip_ = false;
    clipDirty_ = true;
    for (auto& region : stencils_) pixman_region32_fini(&region);
    stencils_.clear();
    using Clock = std::chrono::steady_clock;
    for (const Step& s : steps_) {
        // The clock is read only when times are wanted, which keeps its cost out of plain frames.
        const Clock::time_point start = opTimes ? Clock::now() : Clock::time_point{};
        run(s);
        if (opTimes)
            (*opTimes)[s.opIndex] +=
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    // Leave the target unclipped for the next frame's clear and for reading.
    pixman_image_set_clip_region32(dst_, nullptr);
}

// One box of a composite step; the source offset moves with the box.
void PixmanReplay::composite(const Step& s, int x, int y, int w, int h) {
    const int srcX = s.srcX + x - s.x, srcY = s.srcY + y - s.y;
    if (s.outFirst)
        pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, s.src, s.outMask, current_, srcX, srcY, x,
                                 y, x, y, w, h);
    pixman_image_composite32(s.op, s.src, s.mask, current_, srcX, srcY, x, y, x, y, w, h);
}

void PixmanReplay::run(const Step& s) {
    switch (s.kind) {
        case Step::Kind::Clear: {
            pixman_image_set_clip_region32(current_, nullptr);
            clipDirty_ = true;
            const pixman_color_t c{static_cast<uint16_t>(((s.color >> 16) & 0xff) * 257),
                                   static_cast<uint16_t>(((s.color >> 8) & 0xff) * 257),
                                   static_cast<uint16_t>((s.color & 0xff) * 257),
                                   static_cast<uint16_t>((s.color >> 24) * 257)};
            const pixman_box32_t all{0, 0, width_, height_};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, current_, &c, 1, &all);
            break;
        }
        case Step::Kind::Composite:
            if (clipDirty_) applyClip();
            if (s.maskTransformed) {
                pixman_image_set_transform(s.mask, &s.transform);
            } else {
                pixman_image_set_transform(s.src, s.transformed ? &s.transform : nullptr);
                pixman_image_set_filter(s.src, s.filter, nullptr, 0);
                pixman_image_set_repeat(s.src, s.repeat);
            }
            if (s.bands.empty()) {
                composite(s, s.x, s.y, s.w, s.h);
            } else {
                for (const auto& [x, y, w, h] : s.bands) composite(s, x, y, w, h);
            }
            break;
        case Step::Kind::Clip:
            hasClip_ = s.hasClip;
            clip_ = s.clip;
            clipDirty_ = true;
            break;
        case Step::Kind::BeginStencil: {
            if (layerDepth_ >= layers_.size()) break;
            std::memset(layerBits_[layerDepth_].data(), 0, target_.size() * sizeof(uint32_t));
            current_ = layers_[layerDepth_++];
            clipDirty_ = true;
            break;
        }
        case Step::Kind::EndStencil: {
            if (layerDepth_ == 0) break;
            // Runs of passing pixels, row by row, become the mask's region.
            const uint32_t* bits = layerBits_[layerDepth_ - 1].data();
            runs_.clear();
            for (int y = 0; y < height_; ++y) {
                const uint32_t* row = bits + static_cast<size_t>(y) * width_;
                int x = 0;
                while (x < width_) {
                    while (x < width_ && (static_cast<float>(row[x] >> 24) > s.limit) == s.inverted)
                        ++x;
                    const int from = x;
                    while (x < width_ && (static_cast<float>(row[x] >> 24) > s.limit) != s.inverted)
                        ++x;
                    if (x > from) runs_.push_back(pixman_box32_t{from, y, x, y + 1});
                }
            }
            pixman_region32_t region;
            pixman_region32_init_rects(&region, runs_.data(), static_cast<int>(runs_.size()));
            if (!stencils_.empty()) pixman_region32_intersect(&region, &region, &stencils_.back());
            stencils_.push_back(region);
            --layerDepth_;
            current_ = layerDepth_ > 0 ? layers_[layerDepth_ - 1] : dst_;
            clipDirty_ = true;
            break;
        }
        case Step::Kind::PopStencil:
            if (!stencils_.empty()) {
                pixman_region32_fini(&stencils_.back());
                stencils_.pop_back();
            }
            clipDirty_ = true;
            break;
    }
}

}  // namespace benchframes
