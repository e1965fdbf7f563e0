/*
 * Draws textured quads and solid rectangles one pixel at a time, working backwards from the
 * destination. Both methods walk the pixel bounds of the transformed quad, map each pixel's centre
 * through the inverse transform, and skip centres outside the clip or the quad. What remains is
 * blended in premultiplied form into the row worldRow returns, using the arithmetic in PixelOps.h.
 */
#include "engine/render/ReferenceRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/PixelOps.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Bilinear sample at texel-space point (u, v), edge texels repeated outside the block.
uint32_t sampleBilinear(const uint32_t* texels, int tw, int x0, int y0, int x1, int y1, float u,
                        float v) {
    // Texel centres lie at half coordinates, so u = 3.75 becomes 3.25: texel 3 weighs 0.75 and
    // texel 4 weighs 0.25. floor, unlike a cast, also keeps the weight within 0 to 1 for negative
    // values.
    const float fu = u - 0.5f, fv = v - 0.5f;
    const int iu = static_cast<int>(std::floor(fu)), iv = static_cast<int>(std::floor(fv));
    const float wx = fu - static_cast<float>(iu), wy = fv - static_cast<float>(iv);
    // The block must not be empty, or the clamp's bounds would cross; drawTexture checks this
    // first. At the left edge both indices become x0, so the weight no longer matters.
    const int ua = std::clamp(iu, x0, x1 - 1), ub = std::clamp(iu + 1, x0, x1 - 1);
    const int va = std::clamp(iv, y0, y1 - 1), vb = std::clamp(iv + 1, y0, y1 - 1);
    const uint32_t p00 = texels[static_cast<size_t>(va) * tw + ua],
                   p10 = texels[static_cast<size_t>(va) * tw + ub];
    const uint32_t p01 = texels[static_cast<size_t>(vb) * tw + ua],
                   p11 = texels[static_cast<size_t>(vb) * tw + ub];
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto ch = [shift](uint32_t p) { return static_cast<float>((p >> shift) & 0xff); };
        float top = ch(p00) + (ch(p10) - ch(p00)) * wx;
        float bottom = ch(p01) + (ch(p11) - ch(p01)) * wx;
        float value = top + (bottom - top) * wy;
        out |= static_cast<uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
    }
    return out;
}

}  // namespace

void ReferenceRenderer::drawTexture(const Texture& texture, const Rect& source, bool rotated,
                                    const AffineTransform& quadToWorld, const Size& quadSize,
                                    const Color4B& tint, BlendMode blend) {
    if (quadSize.width <= 0 || quadSize.height <= 0 || tint.a == 0) return;
    // A quad squashed to a line or point covers no area, and its transform has no inverse.
    if (quadToWorld.determinant() == 0.f) return;
    const PixelBox block = storedBlock(texture, source, rotated);
    if (block.empty()) return;
    const AffineTransform worldToQuad = quadToWorld.inverse();
    const AffineTransform toTexel = quadToTexel(source, rotated, quadSize);
    const PixelBox box = quadPixelBounds(quadToWorld, quadSize);
    const uint32_t* texels = texture.getPremultipliedPixels();
    const int tw = texture.getPixelsWide();
    // Either the renderer's setting or the texture's own is enough to turn filtering off.
    const bool nearest = sampling_ == Sampling::Nearest || texture.isNearestSampling();
    for (int wy = box.y0; wy < box.y1; ++wy) {
        for (int wx = box.x0; wx < box.x1; ++wx) {
            const Vec2 world{wx + 0.5f, wy + 0.5f};
            if (!insideClip(world)) continue;
            const Vec2 q = worldToQuad.apply(world);
            // The bounds of a turned quad include corners outside it. The test is half-open: at
            // width 10, q.x = 0 is drawn and q.x = 10 is not, so quads sharing an edge don't both
            // claim a centre on it.
            if (q.x < 0 || q.y < 0 || q.x >= quadSize.width || q.y >= quadSize.height) continue;
            const Vec2 t = toTexel.apply(q);
            uint32_t texel;
            if (nearest) {
                // Rounding can put a point just past the block; for a block from 8 to 16, t.x = 16
                // reads texel 15 instead of a neighbour's.
                const int tx =
                    std::clamp(static_cast<int>(std::floor(t.x)), block.x0, block.x1 - 1);
                const int ty =
                    std::clamp(static_cast<int>(std::floor(t.y)), block.y0, block.y1 - 1);
                texel = texels[static_cast<size_t>(ty) * tw + tx];
            } else {
                texel =
                    sampleBilinear(texels, tw, block.x0, block.y0, block.x1, block.y1, t.x, t.y);
            }
            // Tinting comes before blending because blendOver takes its coverage from the tinted
            // alpha.
            texel = pixel::modulate(texel, tint);
            uint32_t& dst = worldRow(wy)[wx];
            dst = blend == BlendMode::Additive ? pixel::blendAdd(dst, texel)
                                               : pixel::blendOver(dst, texel);
        }
    }
}

void ReferenceRenderer::fillRect(const AffineTransform& nodeToWorld, const Size& size,
                                 const Color4B& color) {
    if (size.width <= 0 || size.height <= 0 || color.a == 0) return;
    if (nodeToWorld.determinant() == 0.f) return;
    const AffineTransform worldToNode = nodeToWorld.inverse();
    const PixelBox box = quadPixelBounds(nodeToWorld, size);
    // One colour serves the whole rectangle, so it is premultiplied once: (200, 100, 0, 128)
    // becomes (100, 50, 0, 128).
    const uint32_t src = pixel::premultiply(color);
    for (int wy = box.y0; wy < box.y1; ++wy) {
        for (int wx = box.x0; wx < box.x1; ++wx) {
            const Vec2 world{wx + 0.5f, wy + 0.5f};
            if (!insideClip(world)) continue;
            const Vec2 q = worldToNode.apply(world);
            if (q.x < 0 || q.y < 0 || q.x >= size.width || q.y >= size.height) continue;
            uint32_t& dst = worldRow(wy)[wx];
            dst = pixel::blendOver(dst, src);
        }
    }
}

}  // namespace engine
