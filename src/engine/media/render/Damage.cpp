#include "engine/media/render/Damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine {

namespace {

constexpr float kFar = 1 << 24;  // past any screen; keeps the integer arithmetic in range

bool finiteRect(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

Rect clipTo(const Rect& r, const std::optional<Rect>& clip) {
    if (!clip) return r;
    const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
    const float x1 = std::min(r.x + r.w, clip->x + clip->w), y1 = std::min(r.y + r.h, clip->y + clip->h);
    if (!(x1 > x0 && y1 > y0)) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

template <class It>
Rect boundsOf(It first, It last, const std::vector<Vertex>& vertices) {
    float x0 = std::numeric_limits<float>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    for (It i = first; i != last; ++i) {
        const int k = *i;
        if (k < 0 || static_cast<size_t>(k) >= vertices.size()) continue;
        const Vec2 p = vertices[static_cast<size_t>(k)].position;
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!(x1 >= x0 && y1 >= y0)) return {};
    // A degenerate (zero-width) triangle still marks the pixels along it.
    return {x0, y0, std::max(x1 - x0, 1e-3f), std::max(y1 - y0, 1e-3f)};
}

// A single axis-aligned quad of one colour, as placed on screen: its edges, and where its
// sprite's own edges (u and v of 0 and 1) fall, which tells where each texel lands.
struct PlacedQuad {
    float x0, x1, y0, y1;      // the quad's edges
    float u0x, u1x, v0y, v1y;  // where u = 0, u = 1, v = 0 and v = 1 lie
};

std::optional<PlacedQuad> placedQuad(const DrawMesh& m) {
    if (m.cloud || m.vertices.size() != 4 || m.indices.size() != 6) return std::nullopt;
    const std::vector<Vertex>& v = m.vertices;
    PlacedQuad q{v[0].position.x, v[0].position.x, v[0].position.y, v[0].position.y, 0, 0, 0, 0};
    for (const Vertex& p : v) {
        if (!(p.color == v[0].color)) return std::nullopt;
        q.x0 = std::min(q.x0, p.position.x), q.x1 = std::max(q.x1, p.position.x);
        q.y0 = std::min(q.y0, p.position.y), q.y1 = std::max(q.y1, p.position.y);
    }
    if (!(q.x1 > q.x0 && q.y1 > q.y0)) return std::nullopt;
    // u must follow x and v follow y alone: the same at both corners of each edge.
    float uAt[2] = {0, 0}, vAt[2] = {0, 0};
    bool seenU[2] = {false, false}, seenV[2] = {false, false};
    for (const Vertex& p : v) {
        const bool left = p.position.x == q.x0, bottom = p.position.y == q.y0;
        if (!left && p.position.x != q.x1) return std::nullopt;
        if (!bottom && p.position.y != q.y1) return std::nullopt;
        const int i = left ? 0 : 1, j = bottom ? 0 : 1;
        if ((seenU[i] && uAt[i] != p.uv.x) || (seenV[j] && vAt[j] != p.uv.y)) return std::nullopt;
        uAt[i] = p.uv.x, vAt[j] = p.uv.y, seenU[i] = seenV[j] = true;
    }
    if (!(seenU[0] && seenU[1] && seenV[0] && seenV[1]) || uAt[0] == uAt[1] || vAt[0] == vAt[1])
        return std::nullopt;
    const float ku = (q.x1 - q.x0) / (uAt[1] - uAt[0]), kv = (q.y1 - q.y0) / (vAt[1] - vAt[0]);
    q.u0x = q.x0 - uAt[0] * ku, q.u1x = q.u0x + ku;
    q.v0y = q.y0 - vAt[0] * kv, q.v1y = q.v0y + kv;
    if (!std::isfinite(q.u0x) || !std::isfinite(q.u1x) || !std::isfinite(q.v0y) || !std::isfinite(q.v1y))
        return std::nullopt;
    return q;
}

// The sprite lies where it lay, its texels on the same pixels, within float rounding.
bool samePlace(const PlacedQuad& a, const PlacedQuad& b) {
    constexpr float kEps = 1e-2f;
    return std::fabs(a.u0x - b.u0x) <= kEps && std::fabs(a.u1x - b.u1x) <= kEps &&
           std::fabs(a.v0y - b.v0y) <= kEps && std::fabs(a.v1y - b.v1y) <= kEps;
}

// A cloud is blended as a whole (its particles' blend spreads past their own quads), so it is
// never compared triangle by triangle.
bool sameLayout(const DrawCommand& a, const DrawCommand& b) {
    return a.kind == DrawCommand::Kind::Mesh && b.kind == DrawCommand::Kind::Mesh && !a.mesh.cloud &&
           !b.mesh.cloud && a.mesh.sprite == b.mesh.sprite && a.mesh.rasterSize == b.mesh.rasterSize &&
           a.mesh.clip == b.mesh.clip && a.mesh.additive == b.mesh.additive &&
           a.mesh.vertices.size() == b.mesh.vertices.size() && a.mesh.indices == b.mesh.indices;
}

}  // namespace

PixelRect PixelRect::intersection(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect coveringPixels(const Rect& r, int pad) {
    if (!finiteRect(r) || !(r.w > 0 && r.h > 0)) return {};
    auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))); };
    auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))); };
    const int x0 = lo(r.x) - pad, y0 = lo(r.y) - pad, x1 = hi(r.x + r.w) + pad, y1 = hi(r.y + r.h) + pad;
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect meshBounds(const DrawMesh& mesh) {
    if (mesh.indices.empty()) return {};
    return clipTo(boundsOf(mesh.indices.begin(), mesh.indices.end(), mesh.vertices), mesh.clip);
}

void DamageList::add(const PixelRect& r) {
    const PixelRect on = r.intersection(screen_);
    if (!on.empty()) marks_.push_back(on);
}

// Two pixels of slack: the backend rounds quads to whole pixels and edges land on either side.
void DamageList::add(const Rect& r) {
    add(coveringPixels(r, 2));
}

void DamageList::compare(const std::vector<DrawCommand>& before, const std::vector<Rect>& beforeBounds,
                         const std::vector<DrawCommand>& after, const std::vector<Rect>& afterBounds,
                         const std::vector<char>* beforeAnchored, const std::vector<char>* afterAnchored) {
    auto anchored = [](const std::vector<char>* flags, size_t i) {
        return flags && i < flags->size() && (*flags)[i];
    };
    const size_t n = before.size(), m = after.size();
    size_t head = 0;
    while (head < n && head < m && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && before[n - 1 - tail] == after[m - 1 - tail]) ++tail;
    auto boundsAt = [](const std::vector<Rect>& bounds, size_t i) {
        return i < bounds.size() ? bounds[i] : Rect{};
    };
    if (n - tail - head != m - tail - head) {
        // Commands came or went: everything between the unchanged ends counts, in both frames.
        for (size_t i = head; i < n - tail; ++i) add(boundsAt(beforeBounds, i));
        for (size_t i = head; i < m - tail; ++i) add(boundsAt(afterBounds, i));
        return;
    }
    for (size_t i = head; i < n - tail; ++i) {
        const DrawCommand& a = before[i];
        const DrawCommand& b = after[i];
        if (a == b) continue;
        if (!sameLayout(a, b)) {
            add(boundsAt(beforeBounds, i));
            add(boundsAt(afterBounds, i));
            continue;
        }
        // A sprite that stays put and is only cut differently (a mask moving over it: a
        // cigarette burning down), drawn in both frames with each texel where the uncut sprite
        // puts it, changes in the strips between its old and new edges.
        if (const auto pa = placedQuad(a.mesh), pb = placedQuad(b.mesh);
            anchored(beforeAnchored, i) && anchored(afterAnchored, i) && pa && pb &&
            a.mesh.vertices[0].color == b.mesh.vertices[0].color && samePlace(*pa, *pb)) {
            const bool sameX = pa->x0 == pb->x0 && pa->x1 == pb->x1,
                       sameY = pa->y0 == pb->y0 && pa->y1 == pb->y1;
            if (sameX || sameY) {
                auto strip = [&](float from, float to, bool across) {
                    if (from == to) return;
                    const float lo = std::min(from, to), hi = std::max(from, to);
                    add(clipTo(across ? Rect{pa->x0, lo, pa->x1 - pa->x0, hi - lo}
                                      : Rect{lo, pa->y0, hi - lo, pa->y1 - pa->y0},
                               b.mesh.clip));
                };
                if (sameX) {
                    strip(pa->y0, pb->y0, true), strip(pa->y1, pb->y1, true);
                } else {
                    strip(pa->x0, pb->x0, false), strip(pa->x1, pb->x1, false);
                }
                continue;
            }
        }
        // The same triangles: only those whose corners moved or changed colour or texels.
        const std::vector<int>& idx = b.mesh.indices;
        for (size_t t = 0; t + 3 <= idx.size(); t += 3) {
            bool changed = false;
            for (size_t k = t; k < t + 3 && !changed; ++k) {
                const auto v = static_cast<size_t>(idx[k]);
                changed = v >= a.mesh.vertices.size() || !(a.mesh.vertices[v] == b.mesh.vertices[v]);
            }
            if (!changed) continue;
            const auto first = idx.begin() + static_cast<std::ptrdiff_t>(t);
            add(clipTo(boundsOf(first, first + 3, a.mesh.vertices), a.mesh.clip));
            add(clipTo(boundsOf(first, first + 3, b.mesh.vertices), b.mesh.clip));
        }
    }
}

std::vector<PixelRect> DamageList::rects() const {
    if (marks_.empty() || screen_.empty()) return {};
    // Mark the tiles the damage touches, then take each tile row's runs, joined down the rows
    // while a run keeps its columns.
    const int cols = (screen_.w + kTile - 1) / kTile, rows = (screen_.h + kTile - 1) / kTile;
    std::vector<char> tiles(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    for (const PixelRect& r : marks_) {
        const int c0 = (r.x - screen_.x) / kTile, c1 = (r.x + r.w - 1 - screen_.x) / kTile;
        const int r0 = (r.y - screen_.y) / kTile, r1 = (r.y + r.h - 1 - screen_.y) / kTile;
        for (int row = r0; row <= r1; ++row)
            std::fill_n(tiles.begin() + row * cols + c0, c1 - c0 + 1, char{1});
    }
    std::vector<PixelRect> out;
    std::vector<size_t> open, nextOpen;  // rects that reach the previous row
    for (int row = 0; row < rows; ++row) {
        nextOpen.clear();
        for (int c = 0; c < cols;) {
            if (!tiles[static_cast<size_t>(row * cols + c)]) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && tiles[static_cast<size_t>(row * cols + c)]) ++c;
            const PixelRect run{screen_.x + start * kTile, screen_.y + row * kTile, (c - start) * kTile,
                                kTile};
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](size_t i) { return out[i].x == run.x && out[i].w == run.w; });
            if (same != open.end()) {
                out[*same].h += kTile;
                nextOpen.push_back(*same);
            } else {
                nextOpen.push_back(out.size());
                out.push_back(run);
            }
        }
        open.swap(nextOpen);
    }
    // Each rectangle shrinks to what was marked inside it.
    for (PixelRect& r : out) {
        PixelRect used;
        for (const PixelRect& mark : marks_) used = used.united(mark.intersection(r));
        r = used;
    }
    // Each rectangle costs a pass over the draw list: past a few, join the pair that adds least.
    while (out.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        int64_t best = std::numeric_limits<int64_t>::max();
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                const int64_t cost = out[i].united(out[j]).area() - out[i].area() - out[j].area();
                if (cost < best) best = cost, bi = i, bj = j;
            }
        out[bi] = out[bi].united(out[bj]);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(bj));
    }
    joinOverlaps(out);
    return nearlyAll(out) ? std::vector<PixelRect>{screen_} : out;
}

// Overlapping rectangles would draw their common pixels twice, the second time cut by the
// second's edge: what overlaps becomes one.
void DamageList::joinOverlaps(std::vector<PixelRect>& rects) {
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects.size() && !joined; ++j)
                if (rects[i].intersects(rects[j])) {
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
}

bool DamageList::holdWhole(std::vector<PixelRect>& rects, const PixelRect& whole) {
    std::vector<PixelRect> touching;
    bool inOne = false;
    for (const PixelRect& r : rects)
        if (r.intersects(whole)) {
            touching.push_back(r);
            inOne = inOne || r.contains(whole);
        }
    if (touching.empty() || (touching.size() == 1 && inOne)) return false;
    PixelRect joined = whole.intersection(screen_);
    for (const PixelRect& r : touching) joined = joined.united(r);
    rects.erase(
        std::remove_if(rects.begin(), rects.end(), [&](const PixelRect& r) { return r.intersects(whole); }),
        rects.end());
    rects.push_back(joined);
    joinOverlaps(rects);
    return true;
}

// Drawing nearly all the screen in pieces costs more than drawing it once.
bool DamageList::nearlyAll(const std::vector<PixelRect>& rects) const {
    int64_t total = 0;
    for (const PixelRect& r : rects) total += r.area();
    return total * 4 >= screen_.area() * 3;
}

}  // namespace engine
