#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

uint32_t premultiply(const Color4B& c) {
    auto mul = [&](uint8_t v) { return static_cast<uint32_t>((v * c.a + 127) / 255); };
    return mul(c.r) | (mul(c.g) << 8) | (mul(c.b) << 16) | (static_cast<uint32_t>(c.a) << 24);
}

// Premultiplied source-over.
uint32_t blendOver(uint32_t dst, uint32_t src) {
    uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0 && (src & 0xffffff) == 0) return dst;
    uint32_t inv = 255 - sa;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t s = (src >> shift) & 0xff;
        uint32_t d = (dst >> shift) & 0xff;
        uint32_t v = std::min<uint32_t>(255, s + (d * inv + 127) / 255);
        out |= v << shift;
    }
    return out;
}

uint32_t blendAdd(uint32_t dst, uint32_t src) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t v = std::min<uint32_t>(255, ((src >> shift) & 0xff) + ((dst >> shift) & 0xff));
        out |= v << shift;
    }
    return out;
}

uint32_t modulate(uint32_t px, const Color4B& tint) {
    auto ch = [&](int shift, uint8_t factor) {
        return (((px >> shift) & 0xff) * factor + 127) / 255;
    };
    uint32_t a = ch(24, tint.a);
    uint32_t r = (ch(0, tint.r) * tint.a + 127) / 255;
    uint32_t g = (ch(8, tint.g) * tint.a + 127) / 255;
    uint32_t b = (ch(16, tint.b) * tint.a + 127) / 255;
    return r | (g << 8) | (b << 16) | (a << 24);
}

}  // namespace

Renderer::Renderer(int width, int height) { resize(width, height); }

Renderer::~Renderer() = default;

void Renderer::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void Renderer::clear(const Color4B& color) { std::fill(pixels_.begin(), pixels_.end(), premultiply(color)); }

void Renderer::drawTree(Node& root, const AffineTransform& parentToWorld, float parentOpacity) {
    root.visit(*this, parentToWorld, parentOpacity);
}

Image* Renderer::readPixels() const {
    Image* image = Image::create(width_, height_);
    if (!image) return nullptr;
    uint8_t* out = image->getData();
    for (uint32_t px : pixels_) {
        uint32_t a = px >> 24;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t v = (px >> shift) & 0xff;
            *out++ = static_cast<uint8_t>(a ? std::min<uint32_t>(255, (v * 255 + a / 2) / a) : 0);
        }
        *out++ = static_cast<uint8_t>(a);
    }
    return image;
}

// Reference path: every covered target pixel's centre is mapped back into the quad and
// sampled at the nearest source pixel.
void Renderer::drawTexture(const Texture& texture, const Rect& source, bool rotated,
                           const AffineTransform& quadToWorld, const Size& quadSize,
                           const Color4B& tint, BlendMode blend) {
    if (quadSize.width <= 0 || quadSize.height <= 0 || tint.a == 0) return;
    const AffineTransform worldToQuad = quadToWorld.inverse();
    Rect bounds = Rect{0, 0, quadSize.width, quadSize.height}; bounds = quadToWorld.apply(bounds);
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.getMinX())));
    int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.getMaxX())));
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.getMinY())));
    int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.getMaxY())));
    const uint32_t* texels = texture.getPremultipliedPixels();
    const int tw = texture.getPixelsWide();
    const int th = texture.getPixelsHigh();
    for (int wy = y0; wy < y1; ++wy) {
        for (int wx = x0; wx < x1; ++wx) {
            Vec2 world{wx + 0.5f, wy + 0.5f};
            if (!insideClip(world)) continue;
            Vec2 q = worldToQuad.apply(world);
            if (q.x < 0 || q.y < 0 || q.x >= quadSize.width || q.y >= quadSize.height) continue;
            float u = q.x / quadSize.width;           // 0..1 left to right
            float v = 1.f - q.y / quadSize.height;    // 0..1 top to bottom
            float sx, sy;
            if (rotated) {
                // Stored turned clockwise: the picture's top runs down the right column.
                sx = source.origin.x + (1.f - v) * source.size.height;
                sy = source.origin.y + u * source.size.width;
            } else {
                sx = source.origin.x + u * source.size.width;
                sy = source.origin.y + v * source.size.height;
            }
            int tx = std::clamp(static_cast<int>(sx), 0, tw - 1);
            int ty = std::clamp(static_cast<int>(sy), 0, th - 1);
            uint32_t texel = modulate(texels[static_cast<size_t>(ty) * tw + tx], tint);
            uint32_t& dst = pixels_[static_cast<size_t>(height_ - 1 - wy) * width_ + wx];
            dst = blend == BlendMode::Additive ? blendAdd(dst, texel) : blendOver(dst, texel);
        }
    }
}

void Renderer::fillRect(const AffineTransform& nodeToWorld, const Size& size, const Color4B& color) {
    if (size.width <= 0 || size.height <= 0 || color.a == 0) return;
    const AffineTransform worldToNode = nodeToWorld.inverse();
    Rect bounds = Rect{0, 0, size.width, size.height}; bounds = nodeToWorld.apply(bounds);
    int x0 = std::max(0, static_cast<int>(std::floor(bounds.getMinX())));
    int x1 = std::min(width_, static_cast<int>(std::ceil(bounds.getMaxX())));
    int y0 = std::max(0, static_cast<int>(std::floor(bounds.getMinY())));
    int y1 = std::min(height_, static_cast<int>(std::ceil(bounds.getMaxY())));
    const uint32_t src = premultiply(color);
    for (int wy = y0; wy < y1; ++wy) {
        for (int wx = x0; wx < x1; ++wx) {
            Vec2 world{wx + 0.5f, wy + 0.5f};
            if (!insideClip(world)) continue;
            Vec2 q = worldToNode.apply(world);
            if (q.x < 0 || q.y < 0 || q.x >= size.width || q.y >= size.height) continue;
            uint32_t& dst = pixels_[static_cast<size_t>(height_ - 1 - wy) * width_ + wx];
            dst = blendOver(dst, src);
        }
    }
}

void Renderer::pushClipRect(const Rect& worldRect) {
    Rect clip = worldRect;
    if (!clipStack_.empty()) {
        const Rect& top = clipStack_.back();
        float minX = std::max(top.getMinX(), clip.getMinX());
        float minY = std::max(top.getMinY(), clip.getMinY());
        float maxX = std::min(top.getMaxX(), clip.getMaxX());
        float maxY = std::min(top.getMaxY(), clip.getMaxY());
        clip = Rect{minX, minY, std::max(0.f, maxX - minX), std::max(0.f, maxY - minY)};
    }
    clipStack_.push_back(clip);
}

void Renderer::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

bool Renderer::insideClip(const Vec2& world) const {
    if (clipStack_.empty()) return true;
    const Rect& clip = clipStack_.back();
    return world.x >= clip.getMinX() && world.x < clip.getMaxX() && world.y >= clip.getMinY() &&
           world.y < clip.getMaxY();
}

}  // namespace engine
