// Image geometry. Linear fills cut the quad with one half-plane; the radial fill is a fan
// from the centre through the corners the sweep passes. Its angles are measured on the unit
// square stretched over the rectangle, so a quarter fill always ends on a side's midpoint.
#include "engine/media/ui/ImageMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/media/render/Geometry.h"
#include "engine/media/ui/Ui.h"

namespace engine::media {

namespace {

PolyVertex squarePoint(const Rect& r, Vec2 n) {
    const float u = (n.x + 1.0f) * 0.5f, t = (n.y + 1.0f) * 0.5f;
    return {{r.x + u * r.w, r.y + t * r.h}, {u, 1.0f - t}};
}

// Where the ray from the centre at `degrees` leaves the square [-1, 1]^2.
Vec2 onSquare(float degrees) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    const float m = std::max(std::fabs(c), std::fabs(s));
    return {c / m, s / m};
}

Poly radial(const Rect& r, float fill, int origin, bool clockwise) {
    static constexpr float kOriginAngle[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
    const float start = kOriginAngle[std::clamp(origin, 0, 3)];
    const float sweep = fill * 360.0f;
    const float dir = clockwise ? -1.0f : 1.0f;
    Poly p;
    p.add(squarePoint(r, {0, 0}));
    p.add(squarePoint(r, onSquare(start)));
    float corners[4];
    for (int i = 0; i < 4; ++i) {  // each corner's distance along the sweep, in (0, 360)
        const float a = 45.0f + 90.0f * static_cast<float>(i);
        corners[i] = std::fmod(dir * (a - start) + 720.0f, 360.0f);
    }
    std::sort(corners, corners + 4);
    for (float d : corners)
        if (d < sweep) p.add(squarePoint(r, onSquare(start + dir * d)));
    p.add(squarePoint(r, onSquare(start + dir * sweep)));
    return p;
}

Poly linear(const Poly& whole, const Rect& r, FillMethod method, int origin, float fill) {
    if (method == FillMethod::Horizontal)
        return origin == 0 ? clipHalf(whole, 0, r.x + r.w * fill, -1)
                           : clipHalf(whole, 0, r.x + r.w * (1 - fill), 1);
    return origin == 0 ? clipHalf(whole, 1, r.y + r.h * fill, -1)
                       : clipHalf(whole, 1, r.y + r.h * (1 - fill), 1);
}

}  // namespace

Rect imageRect(const Image& image, const Sprite& sprite, const Rect& rect, Vec2 pivot) {
    if (!image.preserveAspect || !sprite.valid() || !(sprite.size.x > 0) || !(sprite.size.y > 0) ||
        !(rect.w > 0) || !(rect.h > 0))
        return rect;
    const float spriteAspect = sprite.size.x / sprite.size.y;
    Rect r = rect;
    if (rect.w / rect.h > spriteAspect) {
        r.w = rect.h * spriteAspect;
        r.x += (rect.w - r.w) * pivot.x;
    } else {
        r.h = rect.w / spriteAspect;
        r.y += (rect.h - r.h) * pivot.y;
    }
    return r;
}

void appendImage(DrawMesh& mesh, const Image& image, const Rect& r, Color color, const Affine2D& toScreen) {
    const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
    const Poly whole = quad(corners, false, false);
    const float fill = image.fillAmount();
    if (image.type == ImageType::Simple || fill >= 1.0f) return appendPoly(mesh, whole, color, toScreen);
    if (!(fill > 0.0f)) return;
    if (image.fillMethod == FillMethod::Radial360)
        return appendPoly(mesh, radial(r, fill, image.fillOrigin, image.fillClockwise), color, toScreen);
    appendPoly(mesh, linear(whole, r, image.fillMethod, image.fillOrigin, fill), color, toScreen);
}

}  // namespace engine::media
