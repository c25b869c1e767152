// Small convex polygons with texture coordinates, clipped on the CPU: masks cut sprite quads
// and fills cut image rectangles. Fixed capacity, so building a frame allocates nothing.
#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"

namespace engine::media {

struct PolyVertex {
    Vec2 pos;
    Vec2 uv;
};

// A convex polygon, vertices in order. Clipping a convex n-gon by a half-plane adds at most
// one vertex; a quad cut by four rectangle sides and a radial fill stay well inside.
struct Poly {
    static constexpr int kCapacity = 16;
    std::array<PolyVertex, kCapacity> v{};
    int n = 0;
    void add(PolyVertex p) {
        if (n < kCapacity) v[static_cast<size_t>(n++)] = p;
    }
    bool empty() const { return n < 3; }
};

// A quad from its four corners in order, with the whole sprite's uv (flips swap them).
Poly quad(const Vec2 corners[4], bool flipX, bool flipY);

// Keeps the part where sign * (axis coordinate - at) >= 0: axis 0 is x, 1 is y.
Poly clipHalf(const Poly& in, int axis, float at, float sign);
Poly clipToRect(const Poly& in, const Rect& r);

// Calls out(piece) for each convex piece of `in` outside `r` (at most four).
template <class Out>
void subtractRect(const Poly& in, const Rect& r, Out&& out) {
    const float left = r.x, right = r.x + r.w, bottom = r.y, top = r.y + r.h;
    if (Poly p = clipHalf(in, 0, left, -1); !p.empty()) out(p);
    if (Poly p = clipHalf(in, 0, right, 1); !p.empty()) out(p);
    Poly middle = clipHalf(clipHalf(in, 0, left, 1), 0, right, -1);
    if (Poly p = clipHalf(middle, 1, bottom, -1); !p.empty()) out(p);
    if (Poly p = clipHalf(middle, 1, top, 1); !p.empty()) out(p);
}

// Appends a quad (corners as for quad()) without building a polygon: the unmasked fast path.
void appendQuad(DrawMesh& mesh, const Vec2 corners[4], bool flipX, bool flipY, Color color,
                const Affine2D& toScreen);

// Appends the polygon as a triangle fan, each position mapped through `toScreen`.
void appendPoly(DrawMesh& mesh, const Poly& poly, Color color, const Affine2D& toScreen);

}  // namespace engine::media
