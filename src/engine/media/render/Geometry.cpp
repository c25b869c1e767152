// Half-plane clipping of small convex polygons (Sutherland-Hodgman, one edge at a time).
#include "engine/media/render/Geometry.h"

namespace engine::media {

namespace {
float coord(Vec2 p, int axis) {
    return axis == 0 ? p.x : p.y;
}

PolyVertex lerp(const PolyVertex& a, const PolyVertex& b, float t) {
    return {a.pos + (b.pos - a.pos) * t, a.uv + (b.uv - a.uv) * t};
}
}  // namespace

// Flips swap only the texture coordinates (flipX gives u0 = 1, u1 = 0); the corners keep their
// places, so the vertex order is the same for all four flip combinations.
Poly quad(const Vec2 corners[4], bool flipX, bool flipY) {
    // Corners go bottom-left, top-left, top-right, bottom-right; v = 0 is the sprite's top.
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    Poly p;
    p.add({corners[0], {u0, vBottom}});
    p.add({corners[1], {u0, vTop}});
    p.add({corners[2], {u1, vTop}});
    p.add({corners[3], {u1, vBottom}});
    return p;
}

Poly clipHalf(const Poly& in, int axis, float at, float sign) {
    Poly out;
    for (int i = 0; i < in.n; ++i) {
        const PolyVertex& a = in.v[static_cast<size_t>(i)];
        const PolyVertex& b = in.v[static_cast<size_t>((i + 1) % in.n)];
        // Signed distances from the cutting line: positive is inside, negative is cut off, zero
        // lies on the line.
        const float da = sign * (coord(a.pos, axis) - at);
        const float db = sign * (coord(b.pos, axis) - at);
        if (da >= 0) out.add(a);
        // Only a strict change of side adds a crossing, so a vertex on the line is not added twice
        // and da - db is never zero. For x from 0 to 4 cut at 1 with sign 1, da = -1 and db = 3,
        // so t = 0.25 and x = 1.
        if ((da > 0 && db < 0) || (da < 0 && db > 0)) out.add(lerp(a, b, da / (da - db)));
    }
    return out;
}

// Each side cuts the result of the one before. A polygon that only touches the rectangle along an
// edge ends with two vertices, which empty() reports as nothing to draw.
Poly clipToRect(const Poly& in, const Rect& r) {
    Poly p = clipHalf(in, 0, r.x, 1);
    p = clipHalf(p, 0, r.x + r.w, -1);
    p = clipHalf(p, 1, r.y, 1);
    return clipHalf(p, 1, r.y + r.h, -1);
}

void appendQuad(DrawMesh& mesh, const Vec2 corners[4], bool flipX, bool flipY, Color color,
                const Affine2D& toScreen) {
    const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float vTop = flipY ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    const size_t base = mesh.vertices.size();
    mesh.vertices.resize(base + 4);  // written in place: the hottest loop of a frame
    // Taken after the resize, which may move the buffer.
    Vertex* v = mesh.vertices.data() + base;
    v[0] = {toScreen.apply(corners[0]), color, {u0, vBottom}};
    v[1] = {toScreen.apply(corners[1]), color, {u0, vTop}};
    v[2] = {toScreen.apply(corners[2]), color, {u1, vTop}};
    v[3] = {toScreen.apply(corners[3]), color, {u1, vBottom}};
    // The mesh may already hold other quads, so indices count from this quad's first vertex.
    const int b = static_cast<int>(base);
    const size_t at = mesh.indices.size();
    mesh.indices.resize(at + 6);
    int* i = mesh.indices.data() + at;
    i[0] = b, i[1] = b + 1, i[2] = b + 2, i[3] = b, i[4] = b + 2, i[5] = b + 3;
}

void appendPoly(DrawMesh& mesh, const Poly& poly, Color color, const Affine2D& toScreen) {
    if (poly.empty()) return;
    const int base = static_cast<int>(mesh.vertices.size());
    for (int i = 0; i < poly.n; ++i) {
        const PolyVertex& pv = poly.v[static_cast<size_t>(i)];
        mesh.vertices.push_back({toScreen.apply(pv.pos), color, pv.uv});
    }
    // A fan from the first vertex covers the polygon only because it is convex: five vertices give
    // (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < poly.n; ++i) {
        mesh.indices.push_back(base);
        mesh.indices.push_back(base + i);
        mesh.indices.push_back(base + i + 1);
    }
}

}  // namespace engine::media
