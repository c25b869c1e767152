// Sprite renderers, sprite masks and readable textures (their drawing is in RenderSystem).
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/media/render/Renderers.h"

namespace engine {

// A sprite whose pixelsPerUnit is zero or negative is measured at 100 pixels per unit, so the
// division stays finite. The sign of the scale carries through: 200 px at 100 per unit with scale
// x of -1 gives a width of -2.
Vec2 SpriteRenderer::worldSize() const {
    const float ppu = sprite_.pixelsPerUnit > 0 ? sprite_.pixelsPerUnit : 100.0f;
    const Vec3 scale = gameObject().lossyScale();
    return {sprite_.size.x / ppu * scale.x, sprite_.size.y / ppu * scale.y};
}

Rect SpriteMask::worldRect() const {
    const Vec3 centre = gameObject().position();
    const Vec3 scale = gameObject().lossyScale();
    // A mirrored object has a negative scale; the absolute value keeps the extents non-negative,
    // so x and y are the rectangle's lower corner.
    const float w = std::fabs(size.x * scale.x);
    const float h = std::fabs(size.y * scale.y);
    return {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
}

Texture::Texture(int width, int height, std::vector<Color> pixels) {
    // Multiplied in 64 bits, since two large int dimensions could overflow before the size check.
    // Surplus pixels are accepted and kept.
    const long long count = static_cast<long long>(width) * height;
    if (width <= 0 || height <= 0 || static_cast<long long>(pixels.size()) < count) return;  // stays empty
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
}

Texture Texture::fromPixels(const RenderBackend::Pixels& pixels) {
    // Negative dimensions become 0 here, because converting them straight to size_t would give
    // huge values.
    const size_t w = pixels.width > 0 ? static_cast<size_t>(pixels.width) : 0;
    const size_t h = pixels.height > 0 ? static_cast<size_t>(pixels.height) : 0;
    if (w == 0 || h == 0 || pixels.rgba.size() < w * h * 4) return {};
    std::vector<Color> colors(w * h);
    for (size_t row = 0; row < h; ++row) {
        // With w = 3 and h = 2, row 0 starts at byte (2 - 1 - 0) * 3 * 4 = 12, the source's last
        // row.
        const uint8_t* src = pixels.rgba.data() + (h - 1 - row) * w * 4;  // top row first in the source
        for (size_t x = 0; x < w; ++x, src += 4)
            colors[row * w + x] = {src[0] / 255.0f, src[1] / 255.0f, src[2] / 255.0f, src[3] / 255.0f};
    }
    return Texture(pixels.width, pixels.height, std::move(colors));
}

namespace {
int wrapIndex(int i, int n, Texture::Wrap wrap) {
    // The remainder of a negative int is negative or zero in C++, hence the second step: i = -1
    // with n = 4 gives -1, then 3. Both modes need n > 0, which getPixel ensures by returning
    // early on an empty texture.
    if (wrap == Texture::Wrap::Repeat) return ((i % n) + n) % n;
    return std::clamp(i, 0, n - 1);
}
}  // namespace

Color Texture::getPixel(int x, int y) const {
    if (pixels_.empty()) return Color::clear();
    const int cx = wrapIndex(x, width_, wrap);
    const int cy = wrapIndex(y, height_, wrap);
    return pixels_[static_cast<size_t>(cy) * static_cast<size_t>(width_) + static_cast<size_t>(cx)];
}

Color Texture::getPixelBilinear(float u, float v) const {
    if (pixels_.empty() || !std::isfinite(u) || !std::isfinite(v)) return Color::clear();
    // Texel centres sit at half-integers, as a GPU samples them.
    const float fx = u * static_cast<float>(width_) - 0.5f;
    const float fy = v * static_cast<float>(height_) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    // Weights towards the right and upper neighbours. At width 4, u = 0.5 gives fx = 1.5, so
    // texels 1 and 2 are mixed half and half.
    const float tx = fx - x0f, ty = fy - y0f;
    // Converting a float beyond int's range is undefined behaviour, so the index is bounded first;
    // this also leaves room for x0 + 1.
    const int x0 = static_cast<int>(std::clamp(x0f, -1e6f, 1e6f));
    const int y0 = static_cast<int>(std::clamp(y0f, -1e6f, 1e6f));
    auto mix = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    };
    const Color bottom = mix(getPixel(x0, y0), getPixel(x0 + 1, y0), tx);
    const Color top = mix(getPixel(x0, y0 + 1), getPixel(x0 + 1, y0 + 1), tx);
    return mix(bottom, top, ty);
}

}  // namespace engine
