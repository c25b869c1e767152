/*
 * Works out whether two triangles can be drawn as one rectangle copy, and from where to where.
 * Both finders check the index range, reduce six indices to four corners, require one colour, then
 * let edges() recover the box and the texture coordinate on each side. findQuadBlit() wants
 * texture edges on whole texels and allows mirroring; findCutBlit() accepts an edge inside a
 * texel, but only at about one pixel per texel. A failed test gives an empty result.
 */
#include "engine/sdl/QuadBlit.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// In pixels, whereas kTexelEps is a fraction of a texel.
constexpr float kPositionEps = 1e-3f;
constexpr float kTexelEps = 0.02f;

bool same(float a, float b, float eps) {
    return std::fabs(a - b) <= eps;
}
bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The four distinct corners of the two triangles, or false; the triangles must share a diagonal.
bool corners(const int* tri, int out[4]) {
    // Compares indices, not positions, so a corner repeated under another index is not recognised
    // as shared. {0,1,2, 0,2,3} gives corners 0, 1, 2, 3 with 0 and 2 shared.
    int n = 0, shared = 0;
    for (int i = 0; i < 6; ++i) {
        const bool seen = std::find(out, out + n, tri[i]) != out + n;
        if (!seen && n == 4) return false;
        if (!seen) out[n++] = tri[i];
    }
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b) shared += tri[a] == tri[b];
    return n == 4 && shared == 2;
}

// Texel coordinate of `uv` (0..1) on a side `size` texels long, if it falls on a whole texel.
std::optional<int> texel(float uv, int size) {
    const float t = uv * static_cast<float>(size);
    const float r = std::round(t);
    // On 64 texels, uv 0.5 gives 32 and passes, while 0.501 gives 32.064 and is refused. r may
    // equal size because it names an edge, not a texel.
    if (!same(t, r, kTexelEps) || r < 0 || r > static_cast<float>(size)) return std::nullopt;
    return static_cast<int>(r);
}

struct Edges {
    float x0, x1, y0, y1;  // left, right, top, bottom (SDL space)
    float u0, u1, v0, v1;  // texture coordinate at each edge
};

// Each corner must sit on a rectangle edge, with u following x and v following y.
std::optional<Edges> edges(const std::vector<SDL_Vertex>& v, const int c[4]) {
    Edges e{v[c[0]].position.x, v[c[0]].position.x, v[c[0]].position.y, v[c[0]].position.y, 0, 0, 0, 0};
    for (int i = 1; i < 4; ++i) {
        e.x0 = std::min(e.x0, v[c[i]].position.x), e.x1 = std::max(e.x1, v[c[i]].position.x);
        e.y0 = std::min(e.y0, v[c[i]].position.y), e.y1 = std::max(e.y1, v[c[i]].position.y);
    }
    // A thinner box would let one corner match both opposite edges.
    if (e.x1 - e.x0 <= kPositionEps || e.y1 - e.y0 <= kPositionEps) return std::nullopt;
    bool seen[4] = {false, false, false, false};  // left/right u, top/bottom v
    for (int i = 0; i < 4; ++i) {
        const SDL_Vertex& p = v[c[i]];
        const bool left = same(p.position.x, e.x0, kPositionEps),
                   top = same(p.position.y, e.y0, kPositionEps);
        if (!left && !same(p.position.x, e.x1, kPositionEps)) return std::nullopt;
        if (!top && !same(p.position.y, e.y1, kPositionEps)) return std::nullopt;
        // The first corner on an edge records its coordinate and the next must agree. A texture
        // turned by 90 degrees has two different u values along the left edge and is refused here.
        float& u = left ? e.u0 : e.u1;
        float& w = top ? e.v0 : e.v1;
        bool& su = seen[left ? 0 : 1];
        bool& sv = seen[top ? 2 : 3];
        if ((su && !same(u, p.tex_coord.x, 1e-5f)) || (sv && !same(w, p.tex_coord.y, 1e-5f)))
            return std::nullopt;
        u = p.tex_coord.x, w = p.tex_coord.y, su = sv = true;
    }
    if (!(seen[0] && seen[1] && seen[2] && seen[3])) return std::nullopt;
    return e;
}

bool validIndices(const std::vector<SDL_Vertex>& v, const int* tri) {
    const int size = static_cast<int>(v.size());
    for (int i = 0; i < 6; ++i)
        if (tri[i] < 0 || tri[i] >= size) return false;
    return true;
}

}  // namespace

// Unlike edges(), this sets no minimum size, so a pair flattened to a line counts as a rectangle
// too.
bool isAxisAlignedRect(const std::vector<SDL_Vertex>& v, const int* tri) {
    int c[4] = {0, 0, 0, 0};
    if (!validIndices(v, tri) || !corners(tri, c)) return false;
    float x0 = v[c[0]].position.x, x1 = x0, y0 = v[c[0]].position.y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, v[c[i]].position.x), x1 = std::max(x1, v[c[i]].position.x);
        y0 = std::min(y0, v[c[i]].position.y), y1 = std::max(y1, v[c[i]].position.y);
    }
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint p = v[c[i]].position;
        if (!same(p.x, x0, kPositionEps) && !same(p.x, x1, kPositionEps)) return false;
        if (!same(p.y, y0, kPositionEps) && !same(p.y, y1, kPositionEps)) return false;
    }
    return true;
}

std::optional<QuadBlit> findQuadBlit(const std::vector<SDL_Vertex>& v, const int* tri, int texWidth,
                                     int texHeight, bool textured) {
    int c[4] = {0, 0, 0, 0};
    // The range check comes first, since everything after it indexes v without looking.
    if (!validIndices(v, tri) || !corners(tri, c)) return std::nullopt;
    // A copy takes a single colour, so a gradient has to stay as triangles.
    for (int i = 1; i < 4; ++i)
        if (!sameColor(v[c[i]].color, v[c[0]].color)) return std::nullopt;
    const std::optional<Edges> e = edges(v, c);
    if (!e) return std::nullopt;
    QuadBlit q{{e->x0, e->y0, e->x1 - e->x0, e->y1 - e->y0}, {0, 0, 0, 0}, SDL_FLIP_NONE, v[c[0]].color};
    if (!textured) return q;
    const auto u0 = texel(e->u0, texWidth), u1 = texel(e->u1, texWidth);
    const auto v0 = texel(e->v0, texHeight), v1 = texel(e->v1, texHeight);
    // Two edges on the same texel would leave a source without width or height.
    if (!u0 || !u1 || !v0 || !v1 || *u0 == *u1 || *v0 == *v1) return std::nullopt;
    // A source rectangle cannot run backwards, so the direction goes into the flip: u0 = 32 and u1
    // = 0 give x 0, width 32 and a horizontal flip.
    q.src = {std::min(*u0, *u1), std::min(*v0, *v1), std::abs(*u1 - *u0), std::abs(*v1 - *v0)};
    const int flip = (*u0 > *u1 ? SDL_FLIP_HORIZONTAL : 0) | (*v0 > *v1 ? SDL_FLIP_VERTICAL : 0);
    q.flip = static_cast<SDL_RendererFlip>(flip);
    return q;
}

std::optional<QuadBlit> findCutBlit(const std::vector<SDL_Vertex>& v, const int* tri, int texWidth,
                                    int texHeight) {
    int c[4] = {0, 0, 0, 0};
    if (texWidth <= 0 || texHeight <= 0 || !validIndices(v, tri) || !corners(tri, c)) return std::nullopt;
    for (int i = 1; i < 4; ++i)
        if (!sameColor(v[c[i]].color, v[c[0]].color)) return std::nullopt;
    const std::optional<Edges> e = edges(v, c);
    // Refuses mirrored and zero-length windows, which also keeps the division in side() off zero.
    // Written as negations so that NaN fails too.
    if (!e || !(e->u1 > e->u0) || !(e->v1 > e->v0)) return std::nullopt;
    // One side: where texel 0 lands, and the pixels [p0, p1) whose centres the quad covers.
    struct Side {
        int origin, p0, p1;
    };
    auto side = [](float lo, float hi, float t0, float t1, int size) -> std::optional<Side> {
        // Example for 64 texels: lo 100.3, hi 132.3, t0 0.25 and t1 0.75 give whole = 64, start =
        // 84.3 and origin = 84. The pixels are then [100, 132), copied from texel 16 on.
        const float whole = (hi - lo) / (t1 - t0);  // the uncut sprite's length in pixels
        // Within a pixel's rounding of the raster's size: its texels land one to a pixel.
        if (!std::isfinite(whole) || std::fabs(whole - static_cast<float>(size)) > 0.75f) return std::nullopt;
        // Undoes the cut, so origin depends on where the whole sprite lies and two cuts of it
        // agree on each texel's pixel.
        const float start = lo - t0 * whole;  // where the uncut sprite starts
        // Texel 0 on the pixel whose centre the uncut sprite's first texel covers.
        const int origin = static_cast<int>(std::ceil(start - 0.5f));
        // Pixel p has its centre at p + 0.5, so ceil(lo - 0.5) is the first one at or past lo.
        // Bounding both ends by origin and origin + size keeps the source inside the texture.
        const int p0 = std::max(static_cast<int>(std::ceil(lo - 0.5f)), origin);
        const int p1 = std::min(static_cast<int>(std::ceil(hi - 0.5f)), origin + size);
        // A sliver that covers no pixel centre has nothing to copy.
        if (p1 <= p0) return std::nullopt;
        return Side{origin, p0, p1};
    };
    const auto x = side(e->x0, e->x1, e->u0, e->u1, texWidth);
    const auto y = side(e->y0, e->y1, e->v0, e->v1, texHeight);
    if (!x || !y) return std::nullopt;
    // Source and destination have the same size, so the copy does no scaling.
    QuadBlit q{{static_cast<float>(x->p0), static_cast<float>(y->p0), static_cast<float>(x->p1 - x->p0),
                static_cast<float>(y->p1 - y->p0)},
               {x->p0 - x->origin, y->p0 - y->origin, x->p1 - x->p0, y->p1 - y->p0},
               SDL_FLIP_NONE,
               v[c[0]].color};
    return q;
}

}  // namespace engine::sdl
