// The 2D affine map behind every transform.
#include "engine/core/Math.h"

namespace engine {

namespace {
// Exact sine and cosine on quarter turns, so a 90 degree rotation maps (1, 0) to exactly (0, 1).
void sinCos(float degrees, float& s, float& c) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r == 0.0f || r == 90.0f || r == 180.0f || r == 270.0f) {
        static constexpr float sines[] = {0, 1, 0, -1};
        int q = static_cast<int>(r / 90.0f);
        s = sines[q];
        c = sines[(q + 1) % 4];
        return;
    }
    s = std::sin(degrees * kDegToRad);
    c = std::cos(degrees * kDegToRad);
}
}  // namespace

Affine2D Affine2D::trs(Vec2 t, float degrees, Vec2 s) {
    float sn = 0, cs = 1;
    sinCos(degrees, sn, cs);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Affine2D Affine2D::operator*(const Affine2D& r) const {
    return {a * r.a + c * r.b, b * r.a + d * r.b,        a * r.c + c * r.d,
            b * r.c + d * r.d, a * r.tx + c * r.ty + tx, b * r.tx + d * r.ty + ty};
}

// A degenerate map (a zero scale) has no inverse; the identity keeps callers finite.
Affine2D Affine2D::inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
