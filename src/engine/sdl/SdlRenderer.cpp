#include "engine/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include "engine/sdl/QuadBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl {

namespace {

Uint8 channel(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    return static_cast<Uint8>(std::lround(std::min(v, 1.0f) * 255.0f));
}

// Geometry far off screen is still drawn right when held to this; SDL's integer rectangles
// and the software rasteriser's fixed point cannot take more.
constexpr float kMaxPixel = 1 << 24;

bool usable(float v) {
    return std::fabs(v) <= kMaxPixel;  // false for NaN too
}
bool usable(const Rect& r) {
    return usable(r.x) && usable(r.y) && usable(r.w) && usable(r.h);
}

// A command with an infinite, NaN or absurdly far coordinate (a degenerate scale somewhere up
// the hierarchy) has nowhere to go on screen; it is skipped, not turned into garbage pixels.
bool drawable(const DrawCommand& c) {
    if (c.kind == DrawCommand::Kind::Text)
        return usable(c.text.rect) && usable(c.text.fontSize) && (!c.text.clip || usable(*c.text.clip));
    if (c.mesh.clip && !usable(*c.mesh.clip)) return false;
    return std::all_of(c.mesh.vertices.begin(), c.mesh.vertices.end(), [](const Vertex& v) {
        return usable(v.position.x) && usable(v.position.y) && std::isfinite(v.uv.x) && std::isfinite(v.uv.y);
    });
}

// A raster is made for the size it is drawn at, give or take the rounding up of its sides: a
// copy at most a pixel and a half off that size is drawn texel for texel.
bool scaledCopy(const SDL_Rect& src, const SDL_FRect& dst) {
    return !(std::fabs(dst.w - static_cast<float>(src.w)) <= 1.5f &&
             std::fabs(dst.h - static_cast<float>(src.h)) <= 1.5f);
}

int pixel(float v) {
    return static_cast<int>(std::lround(std::clamp(v, -kMaxPixel, kMaxPixel)));
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const Assets& assets, Log& log)
    : renderer_(renderer),
      log_(log),
      sprites_(renderer, assets, log),
      texts_(renderer, log, findFonts(assets.root())) {
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
}

Vec2 SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

SDL_Color SdlRenderer::toSdl(Color c) const {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

void SdlRenderer::draw(const std::vector<DrawCommand>& commands, Color clearColor) {
    int w = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &outputHeight_);
    const bool sameTarget =
        kept_ && w == lastWidth_ && outputHeight_ == lastHeight_ && clearColor == lastClear_;
    // Comparing the lists costs a few microseconds; rasterising them again costs milliseconds
    // of a core for the same picture.
    drew_ = !(sameTarget && commands == last_);
    changed_.clear();
    if (!drew_) return;
    ++frame_;
    sprites_.nextFrame();
    wants_.clear();
    for (const DrawCommand& command : commands)
        if (command.kind == DrawCommand::Kind::Mesh && !command.mesh.sprite.empty())
            wants_.push_back({&command.mesh.sprite, command.mesh.rasterSize});
    sprites_.prefetch(wants_, std::exchange(newScene_, false));
    texts_.nextFrame();
    // Every command's place on screen, which also tells the caches that each texture is still
    // in use although a partial frame may not draw it.
    bounds_.resize(commands.size());
    exact_.resize(commands.size());
    anchored_.resize(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        bool exact = true, anchored = false;
        bounds_[i] = drawable(commands[i]) ? boundsOf(commands[i], &exact, &anchored) : Rect{};
        exact_[i] = exact;
        anchored_[i] = anchored;
    }
    // A list that only gained commands at its end (a full-screen panel over a paused scene) is
    // the kept picture with those drawn over it: the rest is not drawn again under them.
    const size_t keptCommands = partial_ && sameTarget ? appendedAfter(commands) : 0;
    const bool whole = keptCommands == 0 && (!(partial_ && sameTarget) || !damage(commands, w));
    last_ = commands;
    lastBounds_.swap(bounds_);
    lastAnchored_.swap(anchored_);
    lastClear_ = clearColor;
    lastWidth_ = w;
    lastHeight_ = outputHeight_;
    kept_ = true;
    const SDL_Color clear = toSdl(clearColor);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    if (keptCommands > 0) {
        drawAppended(commands, keptCommands);
        return;
    }
    if (whole) {
        damage_.assign(1, PixelRect{0, 0, w, outputHeight_});
    } else if (damage_.empty()) {
        drew_ = false;  // what changed is off screen
        dropPrescaled();
        return;
    }
    for (const PixelRect& d : damage_) {
        const SDL_Rect r{d.x, outputHeight_ - (d.y + d.h), d.w, d.h};
        if (!whole) changed_.push_back(r);
        region_.reset();
        if (whole) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            SDL_RenderClear(renderer_);
        } else {
            region_ = r;
            SDL_RenderSetClipRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &r);
        }
        for (size_t i = 0; i < commands.size(); ++i) {
            if (!whole && !coveringPixels(lastBounds_[i], 2).intersects(d)) continue;
            drawCommand(commands[i]);
        }
        flushLayers();
    }
    endPass();
}

void SdlRenderer::drawCommand(const DrawCommand& c) {
    if (!drawable(c)) return;
    if (c.kind == DrawCommand::Kind::Mesh)
        drawMesh(c.mesh);
    else
        drawText(c.text);
}

// After a frame's drawing: no clip, the batch handed to SDL, this frame's scaled copies let go.
void SdlRenderer::endPass() {
    region_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderFlush(renderer_);
    dropPrescaled();
}

// How many commands `commands` keeps of the last list drawn when it is that list, unchanged,
// with more after it; 0 when it is anything else.
size_t SdlRenderer::appendedAfter(const std::vector<DrawCommand>& commands) const {
    if (last_.empty() || commands.size() <= last_.size()) return 0;
    return std::equal(last_.begin(), last_.end(), commands.begin()) ? last_.size() : 0;
}

// Draws the commands from `from` on over the picture the target keeps, which is the first
// `from` commands drawn. Within one rectangle that holds every new command whole (none is cut
// by it, so each draws the pixels it draws in a whole frame), which is also what is presented.
void SdlRenderer::drawAppended(const std::vector<DrawCommand>& commands, size_t from) {
    const PixelRect screen{0, 0, lastWidth_, outputHeight_};
    PixelRect reach;
    for (size_t i = from; i < commands.size(); ++i)
        reach = reach.united(coveringPixels(lastBounds_[i], 2).intersection(screen));
    if (reach.empty()) {
        drew_ = false;  // what came is off screen
        dropPrescaled();
        return;
    }
    const SDL_Rect r{reach.x, outputHeight_ - (reach.y + reach.h), reach.w, reach.h};
    changed_.push_back(r);
    region_.reset();
    if (reach != screen) region_ = r;
    SDL_RenderSetClipRect(renderer_, region_ ? &*region_ : nullptr);
    for (size_t i = from; i < commands.size(); ++i) drawCommand(commands[i]);
    flushLayers();
    endPass();
}

// The places this list differs from the last one drawn, into damage_; false when the whole
// target is to be drawn. bounds_ holds this list's bounds, lastBounds_ the last one's.
bool SdlRenderer::damage(const std::vector<DrawCommand>& commands, int width) {
    const PixelRect screen{0, 0, width, outputHeight_};
    DamageList list(screen);
    list.compare(last_, lastBounds_, commands, bounds_, &lastAnchored_, &anchored_);
    damage_ = list.rects();
    // A scaled copy or a triangle clipped to a rectangle may sample its texels a fraction of a
    // pixel off its unclipped self, a seam at the rectangle's edge: one the damage touches is
    // drawn whole, inside a single rectangle.
    bool settled = false;
    for (int pass = 0; pass < 8 && !settled && !damage_.empty(); ++pass) {
        settled = true;
        for (size_t i = 0; i < commands.size(); ++i)
            if (!exact_[i] && list.holdWhole(damage_, coveringPixels(bounds_[i], 2).intersection(screen)))
                settled = false;
    }
    if (!settled || list.nearlyAll(damage_)) return false;
    return !(damage_.size() == 1 && damage_[0] == screen);
}

Rect SdlRenderer::boundsOf(const DrawCommand& command, bool* exact, bool* anchored) {
    if (command.kind == DrawCommand::Kind::Text) return textBounds(command.text);
    const DrawMesh& mesh = command.mesh;
    const Rect bounds = meshBounds(mesh);
    if (bounds.w <= 0) return bounds;
    SDL_Texture* texture = nullptr;
    int tw = 0, th = 0;
    if (!mesh.sprite.empty()) {
        texture = sprites_.texture(mesh.sprite, mesh.rasterSize);
        if (!texture) return {};
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    }
    vertices_.resize(mesh.vertices.size());
    const auto height = static_cast<float>(outputHeight_);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        vertices_[i] = {{v.position.x, height - v.position.y}, toSdl(v.color), {v.uv.x, v.uv.y}};
    }
    // Clipped, SDL's software renderer draws the same pixels of a copy texel for texel and of a
    // filled rectangle; not always of a triangle (rotated pieces, partial fills) or of a scaled
    // copy, which start sampling where the clip starts. A single scaled quad that runs off the
    // target goes through a kept scaled raster (prescale) and so is drawn texel for texel.
    *exact = mesh.indices.size() % 6 == 0;
    for (size_t i = 0; i + 6 <= mesh.indices.size() && *exact; i += 6) {
        auto blit = findQuadBlit(vertices_, &mesh.indices[i], tw, th, texture != nullptr);
        if (!blit && texture) {
            blit = findCutBlit(vertices_, &mesh.indices[i], tw, th);
            *anchored = blit && mesh.indices.size() == 6;
        }
        if (!blit) {
            *exact = false;
        } else if (texture && scaledCopy(blit->src, blit->dst)) {
            const std::optional<std::string> key = prescaleKey(mesh, tw, th, *blit);
            if (!key)
                *exact = false;
            else if (auto kept = prescaled_.find(*key); kept != prescaled_.end())
                kept->second.lastUse = frame_;
        }
    }
    return bounds;
}

Rect SdlRenderer::textBounds(const DrawText& text) {
    const int wrap = static_cast<int>(std::floor(std::clamp(text.rect.w, 0.0f, kMaxPixel)));
    const TextCache::Run run = texts_.render(text, wrap);
    if (!run.texture) return {};
    float x = text.rect.x;
    if (text.align == TextAlign::Center) x += (text.rect.w - static_cast<float>(run.width)) * 0.5f;
    if (text.align == TextAlign::Right) x += text.rect.w - static_cast<float>(run.width);
    const float y = text.rect.y + (text.rect.h - static_cast<float>(run.height)) * 0.5f;
    Rect r{std::round(x) - 1, y - 1, static_cast<float>(run.width) + 2, static_cast<float>(run.height) + 2};
    if (text.clip) {
        const float x0 = std::max(r.x, text.clip->x), y0 = std::max(r.y, text.clip->y);
        const float x1 = std::min(r.x + r.w, text.clip->x + text.clip->w);
        const float y1 = std::min(r.y + r.h, text.clip->y + text.clip->h);
        r = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
    }
    return r;
}

bool SdlRenderer::applyClip(const std::optional<Rect>& clip) {
    if (!clip) {
        clip_ = region_;
        SDL_RenderSetClipRect(renderer_, region_ ? &*region_ : nullptr);
        return true;
    }
    const int x0 = pixel(clip->x);
    const int x1 = pixel(clip->x + clip->w);
    const int top = outputHeight_ - pixel(clip->y + clip->h);
    const int bottom = outputHeight_ - pixel(clip->y);
    // SDL reads an empty clip rect as "no clipping", so an empty clip must skip the draw.
    if (x1 <= x0 || bottom <= top) return false;
    SDL_Rect rect{x0, top, x1 - x0, bottom - top};
    if (region_ && !SDL_IntersectRect(&rect, &*region_, &rect)) return false;
    clip_ = rect;
    SDL_RenderSetClipRect(renderer_, &rect);
    return true;
}

void SdlRenderer::drawMesh(const DrawMesh& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty()) return;
    SDL_Texture* texture = nullptr;
    opaque_ = {0, 0, 0, 0};
    coverage_ = nullptr;
    if (!mesh.sprite.empty()) {
        // Only a tinted, faded or added raster is worth blending here: SDL's own plain blend is quick.
        const bool modulated = mesh.additive || !(mesh.vertices[0].color == Color::white());
        texture = sprites_.texture(mesh.sprite, mesh.rasterSize, &opaque_, modulated ? &coverage_ : nullptr);
        if (!texture) return;
    }
    if (!applyClip(mesh.clip)) return;
    int tw = 0, th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const std::shared_ptr<const Coverage> coverage = std::move(coverage_);
    bool opaque = texture && opaque_.x == 0 && opaque_.y == 0 && opaque_.w == tw && opaque_.h == th;
    vertices_.resize(mesh.vertices.size());
    const auto height = static_cast<float>(outputHeight_);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vertex& v = mesh.vertices[i];
        vertices_[i] = {{v.position.x, height - v.position.y}, toSdl(v.color), {v.uv.x, v.uv.y}};
        opaque = opaque && vertices_[i].color.a == 255;
    }
    if (!(coverage && mesh.indices.size() == 6)) flushLayers();
    if (mesh.cloud && texture && drawCloud(mesh, texture)) return;
    if (mesh.additive) opaque_ = {0, 0, 0, 0};
    // An opaque raster drawn opaque (a background, a card) comes out the same copied as blended,
    // and the software renderer copies rows several times faster than it blends them.
    const SDL_BlendMode blend = mesh.additive ? SDL_BLENDMODE_ADD
                                : opaque      ? SDL_BLENDMODE_NONE
                                              : SDL_BLENDMODE_BLEND;
    if (blend != SDL_BLENDMODE_NONE && coverage && mesh.indices.size() == 6 &&
        blendCoverage(coverage, mesh.indices, tw, th, mesh.additive))
        return;
    flushLayers();
    if (texture)
        SDL_SetTextureBlendMode(texture, blend);
    else
        SDL_SetRenderDrawBlendMode(renderer_, blend);
    mesh_ = &mesh;
    drawTriangles(texture, mesh.indices);
    mesh_ = nullptr;
}

void SdlRenderer::setTargetSurface(std::function<SDL_Surface*()> surface) {
    targetSurface_ = std::move(surface);
    sprites_.keepCoverage(software_ && targetSurface_ != nullptr);
}

namespace {
// x / 255 rounded down, for 0 <= x <= 255 * 255, without a division.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}
}  // namespace

// A quad of a one-colour raster copied texel for texel and blended with a tint and a fade (a
// flash over the whole screen) is blended here straight into the target surface. SDL's software
// renderer takes its general per-pixel blitter for a modulated blend, several times slower than
// this; the arithmetic is that blitter's (modulate, premultiply, then blend, each step rounded
// down), so the pixels come out the same. Such quads drawn one after another over the same
// pixels (flashes laid on flashes) are held and blended in one pass over the target. False when
// the quad or the target is of another kind, for SDL to draw.
bool SdlRenderer::blendCoverage(const std::shared_ptr<const Coverage>& held, const std::vector<int>& indices,
                                int texW, int texH, bool additive) {
    const Coverage& coverage = *held;
    if (!targetSurface_ || coverage.width != texW || coverage.height != texH) return false;
    const std::optional<QuadBlit> q = findQuadBlit(vertices_, indices.data(), texW, texH, true);
    if (!q || q->flip != SDL_FLIP_NONE) return false;
    SDL_Surface* target = targetSurface_();
    if (!target || target->w != lastWidth_ || target->h != outputHeight_ || SDL_MUSTLOCK(target))
        return false;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const bool scaled = scaledCopy(q->src, q->dst);
    // Placed as copyQuad places a copy of the raster's own size; a scaled one where SDL's
    // software renderer puts it, its corners cut to whole pixels towards zero.
    const auto srcW = static_cast<float>(q->src.w), srcH = static_cast<float>(q->src.h);
    const SDL_Rect to = scaled ? SDL_Rect{static_cast<int>(q->dst.x), static_cast<int>(q->dst.y),
                                          static_cast<int>(q->dst.w), static_cast<int>(q->dst.h)}
                               : SDL_Rect{static_cast<int>(std::round(q->dst.x + (q->dst.w - srcW) * 0.5f)),
                                          static_cast<int>(std::round(q->dst.y + (q->dst.h - srcH) * 0.5f)),
                                          q->src.w, q->src.h};
    SDL_Rect seen{0, 0, target->w, target->h}, drawn;
    if (clip_ && !SDL_IntersectRect(&seen, &*clip_, &seen)) return true;
    if (scaled) {
        // SDL steps through the texels from where a clip or the target's edge cuts the copy:
        // only a copy drawn whole is scaled here, the way SDL scales it.
        SDL_Rect whole;
        if (to.w <= 0 || to.h <= 0 || !SDL_IntersectRect(&to, &seen, &whole) || !SDL_RectEquals(&whole, &to))
            return false;
    }
    if (!SDL_IntersectRect(&to, &seen, &drawn)) return true;
    if (!layers_.empty() &&
        (layersOn_ != target || !SDL_RectEquals(&layersAt_, &drawn) || layers_.size() == kMaxLayers))
        flushLayers();
    if (layers_.empty()) {
        SDL_RenderFlush(renderer_);  // what SDL has queued lies under these
        layersOn_ = target, layersAt_ = drawn;
    }
    const SDL_Color c = q->color;
    Layer layer;
    layer.coverage = held;
    size_t first = static_cast<size_t>(q->src.y + drawn.y - to.y) * static_cast<size_t>(texW) +
                   static_cast<size_t>(q->src.x + drawn.x - to.x);
    if (scaled) {
        // The texel of each column and row, stepped in 16.16 fixed point from half a step in,
        // as SDL's scaling blitters step.
        std::vector<uint32_t>& map = maps_[layers_.size()];
        map.resize(static_cast<size_t>(drawn.w + drawn.h));
        auto step = [](int from, int texels, int pixels, uint32_t* out) {
            const auto inc =
                static_cast<uint32_t>((static_cast<uint64_t>(texels) << 16) / static_cast<uint64_t>(pixels));
            uint32_t pos = inc / 2;
            for (int i = 0; i < pixels; ++i, pos += inc) out[i] = static_cast<uint32_t>(from) + (pos >> 16);
        };
        step(q->src.x, q->src.w, to.w, map.data());
        step(q->src.y, q->src.h, to.h, map.data() + drawn.w);
        for (uint32_t& row : std::span(map).subspan(static_cast<size_t>(drawn.w)))
            row *= static_cast<uint32_t>(texW);
        layer.cols = map.data(), layer.rows = map.data() + drawn.w;
        first = 0;
    }
    if (coverage.argb.empty()) {
        layer.texels = &coverage.alpha[first];
        layer.r = c.r * coverage.r / 255u, layer.g = c.g * coverage.g / 255u,
        layer.b = c.b * coverage.b / 255u;
    } else {
        layer.colours = &coverage.argb[first];
        layer.r = c.r, layer.g = c.g, layer.b = c.b;
    }
    layer.pitch = static_cast<size_t>(texW);
    layer.fade = c.a;
    layer.additive = additive;
    layers_.push_back(layer);
    return true;
}

void SdlRenderer::flushLayers() {
    if (layers_.empty()) return;
    SDL_Surface* target = layersOn_;
    const SDL_Rect drawn = layersAt_;
    const bool alpha = target->format->format == SDL_PIXELFORMAT_ARGB8888;
    const uint32_t top = alpha ? 255u : 0u;
    const uint32_t spare = alpha ? 0xffffffffu : 0x00ffffffu;  // an RGB888 target's top byte stays 0
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i keepBits = _mm_set1_epi32(static_cast<int>(spare));
    // Adding leaves a target's alpha as it was: the tint's alpha lane is 0 there, and so is
    // what is added to it.
    const __m128i colourLanes = _mm_setr_epi16(-1, -1, -1, 0, -1, -1, -1, 0);
    __m128i fade[kMaxLayers], tint[kMaxLayers];
    for (size_t l = 0; l < layers_.size(); ++l) {
        const Layer& L = layers_[l];
        const auto t = static_cast<short>(L.colours ? 255u : top);
        fade[l] = _mm_set1_epi16(static_cast<short>(L.fade));
        tint[l] =
            _mm_setr_epi16(static_cast<short>(L.b), static_cast<short>(L.g), static_cast<short>(L.r), t,
                           static_cast<short>(L.b), static_cast<short>(L.g), static_cast<short>(L.r), t);
    }
    auto div = [one](__m128i v) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    // Each alpha lane of `v` (16-bit, channels B G R A) spread over its pixel's four lanes.
    auto spread = [](__m128i v) {
        const __m128i lo = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3));
        return _mm_shufflehi_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3));
    };
#endif
    for (int y = 0; y < drawn.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(target->pixels) +
                                                static_cast<size_t>(drawn.y + y) *
                                                    static_cast<size_t>(target->pitch)) +
                    drawn.x;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time, every step in 16-bit lanes (no product passes 255 * 255).
        for (; x + 4 <= drawn.w; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i d = _mm_loadu_si128(at);
            __m128i lo = _mm_unpacklo_epi8(d, zero), hi = _mm_unpackhi_epi8(d, zero);
            bool laid = false;
            for (size_t l = 0; l < layers_.size(); ++l) {
                const Layer& L = layers_[l];
                const size_t offset = static_cast<size_t>(y) * L.pitch + static_cast<size_t>(x);
                __m128i aLo, aHi, sLo, sHi;  // per lane: the alpha laid, the premultiplied colour
                if (L.colours) {
                    __m128i texels;
                    if (L.cols) {
                        const uint32_t* line = L.colours + L.rows[y];
                        texels = _mm_setr_epi32(
                            static_cast<int>(line[L.cols[x]]), static_cast<int>(line[L.cols[x + 1]]),
                            static_cast<int>(line[L.cols[x + 2]]), static_cast<int>(line[L.cols[x + 3]]));
                    } else {
                        texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(L.colours + offset));
                    }
                    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(texels, 24), zero)) == 0xffff)
                        continue;
                    const __m128i tLo = _mm_unpacklo_epi8(texels, zero),
                                  tHi = _mm_unpackhi_epi8(texels, zero);
                    aLo = spread(div(_mm_mullo_epi16(tLo, fade[l])));
                    aHi = spread(div(_mm_mullo_epi16(tHi, fade[l])));
                    // Tinted (the alpha lane kept at its texel's by the tint's 255), then premultiplied.
                    sLo = div(_mm_mullo_epi16(div(_mm_mullo_epi16(tLo, tint[l])), aLo));
                    sHi = div(_mm_mullo_epi16(div(_mm_mullo_epi16(tHi, tint[l])), aHi));
                } else {
                    int four = 0;
                    if (L.cols) {
                        const Uint8* line = L.texels + L.rows[y];
                        four = static_cast<int>(static_cast<uint32_t>(line[L.cols[x]]) |
                                                static_cast<uint32_t>(line[L.cols[x + 1]]) << 8 |
                                                static_cast<uint32_t>(line[L.cols[x + 2]]) << 16 |
                                                static_cast<uint32_t>(line[L.cols[x + 3]]) << 24);
                    } else {
                        std::memcpy(&four, L.texels + offset, 4);
                    }
                    if (!four) continue;
                    const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero);
                    const __m128i a = div(_mm_mullo_epi16(t, fade[l]));
                    const __m128i pairs = _mm_unpacklo_epi16(a, a);
                    aLo = _mm_unpacklo_epi32(pairs, pairs), aHi = _mm_unpackhi_epi32(pairs, pairs);
                    sLo = div(_mm_mullo_epi16(tint[l], aLo)), sHi = div(_mm_mullo_epi16(tint[l], aHi));
                }
                laid = true;
                if (L.additive) {
                    // Saturated to 255 by the pack below.
                    lo = _mm_add_epi16(lo, _mm_and_si128(sLo, colourLanes));
                    hi = _mm_add_epi16(hi, _mm_and_si128(sHi, colourLanes));
                    lo = _mm_min_epi16(lo, full), hi = _mm_min_epi16(hi, full);
                } else {
                    if (L.colours) {  // the alpha lane blends as the fade alone lays it
                        sLo = _mm_or_si128(
                            _mm_and_si128(sLo, colourLanes),
                            _mm_andnot_si128(
                                colourLanes,
                                div(_mm_mullo_epi16(aLo, _mm_set1_epi16(static_cast<short>(top))))));
                        sHi = _mm_or_si128(
                            _mm_and_si128(sHi, colourLanes),
                            _mm_andnot_si128(
                                colourLanes,
                                div(_mm_mullo_epi16(aHi, _mm_set1_epi16(static_cast<short>(top))))));
                    }
                    lo = _mm_add_epi16(sLo, div(_mm_mullo_epi16(_mm_sub_epi16(full, aLo), lo)));
                    hi = _mm_add_epi16(sHi, div(_mm_mullo_epi16(_mm_sub_epi16(full, aHi), hi)));
                }
            }
            if (laid) _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(lo, hi), keepBits));
        }
#endif
        for (; x < drawn.w; ++x) {
            uint32_t d = row[x];
            bool laid = false;
            for (const Layer& L : layers_) {
                const size_t offset = L.cols ? static_cast<size_t>(L.rows[y]) + L.cols[x]
                                             : static_cast<size_t>(y) * L.pitch + static_cast<size_t>(x);
                uint32_t t = 0, cr = L.r, cg = L.g, cb = L.b;
                if (L.colours) {
                    const uint32_t p = L.colours[offset];
                    t = p >> 24;
                    cr = div255((p >> 16 & 255u) * L.r), cg = div255((p >> 8 & 255u) * L.g),
                    cb = div255((p & 255u) * L.b);
                } else {
                    t = L.texels[offset];
                }
                if (!t) continue;  // lays nothing
                laid = true;
                const uint32_t a = div255(t * L.fade), k = 255u - a;
                const uint32_t sr = div255(cr * a), sg = div255(cg * a), sb = div255(cb * a);
                uint32_t r, g, b, o;
                if (L.additive) {
                    r = std::min(255u, sr + (d >> 16 & 255u)), g = std::min(255u, sg + (d >> 8 & 255u)),
                    b = std::min(255u, sb + (d & 255u)), o = d >> 24;
                } else {
                    r = sr + div255(k * (d >> 16 & 255u)), g = sg + div255(k * (d >> 8 & 255u));
                    b = sb + div255(k * (d & 255u)), o = div255(top * a) + div255(k * (d >> 24));
                }
                d = (o << 24 | r << 16 | g << 8 | b) & spare;
            }
            if (laid) row[x] = d;
        }
    }
    layers_.clear();
}

// Axis-aligned quads whose texture window falls on whole texels are copied as rectangles: the
// software renderer blits those several times faster than it fills triangles. The rest (rotated
// quads, partial fills) go through SDL_RenderGeometry, in the mesh's order.
void SdlRenderer::drawTriangles(SDL_Texture* texture, const std::vector<int>& indices) {
    int tw = 0, th = 0;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    pending_.clear();
    const size_t quadEnd = indices.size() - indices.size() % 6;
    for (size_t i = 0; i < indices.size(); i += 6) {
        std::optional<QuadBlit> blit =
            i < quadEnd ? findQuadBlit(vertices_, &indices[i], tw, th, texture != nullptr) : std::nullopt;
        if (!blit && texture && i < quadEnd) blit = findCutBlit(vertices_, &indices[i], tw, th);
        const auto first = indices.begin() + static_cast<std::ptrdiff_t>(i);
        if (blit) {
            flushGeometry(texture);
            copyQuad(texture, *blit);
        } else if (i < quadEnd && isAxisAlignedRect(vertices_, &indices[i])) {
            flushGeometry(texture);
            pending_.assign(first, first + 3);
            flushGeometry(texture);
            pending_.assign(first + 3, first + 6);
            flushGeometry(texture);
        } else {
            pending_.insert(pending_.end(), first,
                            first + static_cast<std::ptrdiff_t>(std::min<size_t>(6, indices.size() - i)));
        }
    }
    flushGeometry(texture);
}

void SdlRenderer::flushGeometry(SDL_Texture* texture) {
    if (pending_.empty()) return;
    if (texture) {  // the vertex colours tint geometry; a copy's tint must not linger
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       pending_.data(), static_cast<int>(pending_.size()));
    pending_.clear();
}

// A translucent one-colour rectangle (the dim under a panel, a card) is blended here straight
// into the target surface, four pixels at a time: SDL's software renderer blends a filled
// rectangle a pixel at a time. Placed and blended as SDL does it (its corners cut to whole
// pixels towards zero, the colour premultiplied, then laid over what the target holds, each
// step rounded down), so the pixels come out the same. False when the target is of another
// kind, for SDL to draw.
bool SdlRenderer::blendFill(const QuadBlit& q) {
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    if (!targetSurface_ || SDL_GetRenderDrawBlendMode(renderer_, &mode) != 0 || mode != SDL_BLENDMODE_BLEND)
        return false;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (sx != 1.0f || sy != 1.0f || view.x != 0 || view.y != 0) return false;
    SDL_Surface* target = targetSurface_();
    if (!target || target->w != lastWidth_ || target->h != outputHeight_ || SDL_MUSTLOCK(target))
        return false;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const SDL_Rect to{static_cast<int>(q.dst.x), static_cast<int>(q.dst.y),
                      std::max(static_cast<int>(q.dst.w), 1), std::max(static_cast<int>(q.dst.h), 1)};
    SDL_Rect seen{0, 0, target->w, target->h}, drawn;
    if (clip_ && !SDL_IntersectRect(&seen, &*clip_, &seen)) return true;
    if (!SDL_IntersectRect(&to, &seen, &drawn)) return true;
    SDL_RenderFlush(renderer_);  // what SDL has queued lies under this
    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
    const uint32_t a = q.color.a, keep = 255u - a;
    const uint32_t r = q.color.r * a / 255u, g = q.color.g * a / 255u, b = q.color.b * a / 255u;
    const uint32_t top = alpha ? a : 0u;
    const uint32_t spare = alpha ? 0xffffffffu : 0x00ffffffu;  // an RGB888 target's top byte stays 0
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i keepV = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i colour = _mm_setr_epi16(
        static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(top),
        static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), static_cast<short>(top));
    const __m128i keepBits = _mm_set1_epi32(static_cast<int>(spare));
    auto lay = [&](__m128i v) {
        const __m128i m = _mm_mullo_epi16(v, keepV);
        return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8),
                             colour);
    };
#endif
    for (int y = 0; y < drawn.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(target->pixels) +
                                                static_cast<size_t>(drawn.y + y) *
                                                    static_cast<size_t>(target->pitch)) +
                    drawn.x;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= drawn.w; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i d = _mm_loadu_si128(at);
            const __m128i lo = lay(_mm_unpacklo_epi8(d, zero)), hi = lay(_mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(lo, hi), keepBits));
        }
#endif
        for (; x < drawn.w; ++x) {
            const uint32_t d = row[x];
            const uint32_t dr = div255(((d >> 16) & 0xffu) * keep) + r;
            const uint32_t dg = div255(((d >> 8) & 0xffu) * keep) + g;
            const uint32_t db = div255((d & 0xffu) * keep) + b;
            const uint32_t da = div255((d >> 24) * keep) + top;
            row[x] = ((da << 24) | (dr << 16) | (dg << 8) | db) & spare;
        }
    }
    return true;
}

void SdlRenderer::copyQuad(SDL_Texture* texture, const QuadBlit& q) {
    if (!texture) {
        if (blendFill(q)) return;
        SDL_SetRenderDrawColor(renderer_, q.color.r, q.color.g, q.color.b, q.color.a);
        SDL_RenderFillRectF(renderer_, &q.dst);
        return;
    }
    SDL_SetTextureColorMod(texture, q.color.r, q.color.g, q.color.b);
    SDL_SetTextureAlphaMod(texture, q.color.a);
    SDL_FRect dst = q.dst;
    // Scaling a copy that is nearly the raster's size would cost the software renderer a scaled
    // pass, and for a copy that runs off the window (a background wider than the view) a
    // scratch surface as big as the whole copy every frame.
    const auto srcW = static_cast<float>(q.src.w), srcH = static_cast<float>(q.src.h);
    if (!scaledCopy(q.src, dst)) {
        dst = {std::round(dst.x + (dst.w - srcW) * 0.5f), std::round(dst.y + (dst.h - srcH) * 0.5f), srcW,
               srcH};
        if (q.flip == SDL_FLIP_NONE && q.color.a == 255 && copiesOpaque(q.src, dst)) {
            // What reaches the target is all opaque texels (a background whose translucent
            // edge runs off the window): copied, not blended, with the same result.
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(texture, &blend);
            if (blend == SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_RenderCopyF(renderer_, texture, &q.src, &dst);
            SDL_SetTextureBlendMode(texture, blend);
            return;
        }
    } else if (mesh_) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        if (const std::optional<std::string> key = prescaleKey(*mesh_, tw, th, q))
            if (SDL_Texture* scaled = prescale(*key, texture, q)) {
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(texture, &blend);
                SDL_SetTextureBlendMode(scaled, blend);
                SDL_SetTextureColorMod(scaled, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(scaled, q.color.a);
                // The same float corners: SDL's software renderer cuts them to whole pixels as
                // it cuts the scaled copy's, so the raster lands on the same pixels.
                const SDL_FRect at{dst.x, dst.y, std::trunc(dst.w), std::trunc(dst.h)};
                SDL_RenderCopyF(renderer_, scaled, nullptr, &at);
                return;
            }
    }
    SDL_RenderCopyExF(renderer_, texture, &q.src, &dst, 0.0, nullptr, q.flip);
}

// A single scaled quad that runs off the target (a background wider than the view) is what
// SDL's software renderer scales through a scratch raster of the texture's own format before
// copying it; doing that here once, keeping the raster while frames draw it, gives the same
// pixels, saves the scaling each frame, and makes the copy come out the same whatever clips
// it, which a partial redraw needs. A scaled copy inside the target SDL scales in one pass,
// picking texels from where the clip starts: one a damaged rectangle cuts is drawn whole.
std::optional<std::string> SdlRenderer::prescaleKey(const DrawMesh& mesh, int texW, int texH,
                                                    const QuadBlit& q) const {
    if (!partial_ || mesh.indices.size() != 6 || q.flip != SDL_FLIP_NONE || insideTarget(q))
        return std::nullopt;
    const auto w = static_cast<int64_t>(q.dst.w), h = static_cast<int64_t>(q.dst.h);
    const int64_t most = 4 * static_cast<int64_t>(std::max(lastWidth_, 1)) * std::max(outputHeight_, 1);
    if (w <= 0 || h <= 0 || w * h > most) return std::nullopt;
    char size[96];
    std::snprintf(size, sizeof size, "|%d,%d|%d,%d,%d,%d|%d,%d", texW, texH, q.src.x, q.src.y, q.src.w,
                  q.src.h, static_cast<int>(w), static_cast<int>(h));
    return mesh.sprite + size;
}

// Whether the part of a texel-for-texel copy that lands on the target and inside the clip
// takes only texels of the raster's opaque rectangle.
bool SdlRenderer::copiesOpaque(const SDL_Rect& src, const SDL_FRect& dst) const {
    if (opaque_.w <= 0 || opaque_.h <= 0) return false;
    const SDL_Rect to{static_cast<int>(dst.x), static_cast<int>(dst.y), src.w, src.h};
    SDL_Rect seen{0, 0, lastWidth_, outputHeight_};
    if (clip_ && !SDL_IntersectRect(&seen, &*clip_, &seen)) return true;  // nothing drawn at all
    SDL_Rect drawn;
    if (!SDL_IntersectRect(&to, &seen, &drawn)) return true;
    const SDL_Rect texels{src.x + drawn.x - to.x, src.y + drawn.y - to.y, drawn.w, drawn.h};
    return texels.x >= opaque_.x && texels.y >= opaque_.y && texels.x + texels.w <= opaque_.x + opaque_.w &&
           texels.y + texels.h <= opaque_.y + opaque_.h;
}

// Whether SDL's software renderer scales this copy in place (as it does when the copy's whole
// pixel rectangle lies on the target).
bool SdlRenderer::insideTarget(const QuadBlit& q) const {
    const int x = static_cast<int>(q.dst.x), y = static_cast<int>(q.dst.y);
    const int w = static_cast<int>(q.dst.w), h = static_cast<int>(q.dst.h);
    return x >= 0 && y >= 0 && x + w <= lastWidth_ && y + h <= outputHeight_;
}

SDL_Texture* SdlRenderer::prescale(const std::string& key, SDL_Texture* texture, const QuadBlit& q) {
    if (auto kept = prescaled_.find(key); kept != prescaled_.end()) {
        kept->second.lastUse = frame_;
        return kept->second.texture;
    }
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    const int w = static_cast<int>(q.dst.w), h = static_cast<int>(q.dst.h);
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &blend);
    // Leaving the target restores the window's clip.
    if (SDL_SetRenderTarget(renderer_, scaled) != 0) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect all{0, 0, w, h};
    SDL_RenderCopy(renderer_, texture, &q.src, &all);
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(texture, blend);
    prescaled_[key] = {scaled, frame_, static_cast<size_t>(w) * static_cast<size_t>(h) * 4u};
    return scaled;
}

// Scaled rasters no frame drew or kept go at the end of each frame.
void SdlRenderer::dropPrescaled() {
    for (auto it = prescaled_.begin(); it != prescaled_.end();) {
        if (it->second.lastUse < frame_) {
            SDL_DestroyTexture(it->second.texture);
            it = prescaled_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {
// The resolution a cloud is blended at: one cell for `step` pixels each way, so that its
// largest particles stay about 48 cells across (its smallest a few). 1: drawn as it is.
int cloudStep(const DrawMesh& mesh) {
    return std::clamp(static_cast<int>(std::max(mesh.rasterSize.x, mesh.rasterSize.y) / 48.0f), 1, 8);
}
}  // namespace

bool SdlRenderer::drawCloud(const DrawMesh& mesh, SDL_Texture* texture) {
    const int step = cloudStep(mesh);
    if (!software_ || step < 2 || mesh.indices.size() % 6 != 0) return false;
    if (!(cloudOf_ == &mesh && cloudFrame_ == frame_)) {
        cloudOf_ = nullptr;
        if (!blendCloud(mesh, texture, step)) return false;
        cloudOf_ = &mesh;
        cloudFrame_ = frame_;
    }
    if (cloudCellW_ <= 0) return true;  // nothing of it on the target
    if (spreadCloud()) return true;
    if (!cloudTexture_ || cloudW_ != cloudCellW_ || cloudH_ != cloudCellH_) {
        if (cloudTexture_) SDL_DestroyTexture(cloudTexture_);
        cloudTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          cloudCellW_, cloudCellH_);
        cloudW_ = cloudTexture_ ? cloudCellW_ : 0, cloudH_ = cloudTexture_ ? cloudCellH_ : 0;
        if (!cloudTexture_) return true;
        SDL_SetTextureScaleMode(cloudTexture_, SDL_ScaleModeLinear);
    }
    if (cloudUploaded_ != cloudBlends_) {
        SDL_UpdateTexture(cloudTexture_, nullptr, cloudPixels_.data(), cloudCellW_ * 4);
        cloudUploaded_ = cloudBlends_;
    }
    SDL_SetTextureBlendMode(cloudTexture_, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer_, cloudTexture_, nullptr, &cloudAt_);
    return true;
}

namespace {
// Where a pixel's centre falls between the cells of a grid `step` pixels apart: the cell before
// it, the cell after it (the edge cell again past either end) and the after one's weight in 256ths.
struct Between {
    int first, second;
    uint32_t weight;
};
Between between(int pixel, int step, int cells) {
    // 256 * ((pixel + 0.5) / step - 0.5), rounded down.
    const int t = 128 * (2 * pixel + 1 - step);
    const int at = t >= 0 ? t / step : -((-t + step - 1) / step);
    const int cell = at >= 0 ? at / 256 : -((-at + 255) / 256);
    const auto weight = static_cast<uint32_t>(at - cell * 256);
    if (cell < 0) return {0, 0, 0};
    if (cell >= cells - 1) return {cells - 1, cells - 1, 0};
    return {cell, cell + 1, weight};
}
}  // namespace

// The blended cloud spread over its place on the target and blended there in the same pass, each
// pixel weighed between the four cells around its centre (premultiplied, so a faint cell's
// colour does not bleed into its neighbours). A pixel's value depends only on where it is, not
// on what clips it, so a cloud drawn in part is the same as drawn whole. SDL would scale the
// small texture into a scratch surface as large as the cloud and blend that: twice the memory
// traffic, over the whole cloud whatever the clip. False when the target is of another kind.
bool SdlRenderer::spreadCloud() {
    if (!targetSurface_) return false;
    SDL_Surface* target = targetSurface_();
    if (!target || target->w != lastWidth_ || target->h != outputHeight_ || SDL_MUSTLOCK(target))
        return false;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const int step = cloudStep_, gw = cloudCellW_, gh = cloudCellH_;
    const SDL_Rect at{static_cast<int>(cloudAt_.x), static_cast<int>(cloudAt_.y), gw * step, gh * step};
    SDL_Rect seen{0, 0, target->w, target->h}, drawn;
    if (clip_ && !SDL_IntersectRect(&seen, &*clip_, &seen)) return true;
    if (!SDL_IntersectRect(&at, &seen, &drawn)) return true;
    SDL_RenderFlush(renderer_);  // what SDL has queued lies under the cloud
    const uint32_t spare = format == SDL_PIXELFORMAT_ARGB8888 ? 0xffffffffu : 0x00ffffffu;
    cloudSpread_.resize(static_cast<size_t>(drawn.w) * 3u);
    for (int x = 0; x < drawn.w; ++x) {
        const Between b = between(drawn.x - at.x + x, step, gw);
        cloudSpread_[static_cast<size_t>(x) * 3u] = static_cast<uint32_t>(b.first) * 4u;
        cloudSpread_[static_cast<size_t>(x) * 3u + 1] = static_cast<uint32_t>(b.second) * 4u;
        cloudSpread_[static_cast<size_t>(x) * 3u + 2] = b.weight;
    }
    const auto firstCell = static_cast<size_t>(cloudSpread_[0]) / 4u;
    const auto lastCell = static_cast<size_t>(cloudSpread_[static_cast<size_t>(drawn.w - 1) * 3u + 1]) / 4u;
    cloudLine_.resize(static_cast<size_t>(gw) * 4u);
    const auto* cells = reinterpret_cast<const uint8_t*>(cloudPremultiplied_.data());
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128), whole = _mm_set1_epi16(256);
    const __m128i keepBits = _mm_set1_epi32(static_cast<int>(spare));
#endif
    for (int y = 0; y < drawn.h; ++y) {
        const Between b = between(drawn.y - at.y + y, step, gh);
        const uint8_t* r0 = cells + static_cast<size_t>(b.first) * static_cast<size_t>(gw) * 4u;
        const uint8_t* r1 = cells + static_cast<size_t>(b.second) * static_cast<size_t>(gw) * 4u;
        // The row of cells this row of pixels lies between, weighed; and where any of it shows.
        size_t shownFrom = lastCell + 1, shownTo = 0;
        for (size_t c = firstCell * 4u; c <= lastCell * 4u; c += 4) {
            for (size_t k = 0; k < 4; ++k)
                cloudLine_[c + k] =
                    static_cast<uint16_t>((r0[c + k] * (256u - b.weight) + r1[c + k] * b.weight + 128u) >> 8);
            if (cloudLine_[c + 3]) shownFrom = std::min(shownFrom, c / 4u), shownTo = c / 4u;
        }
        if (shownFrom > shownTo) continue;
        auto* row = reinterpret_cast<uint32_t*>(static_cast<char*>(target->pixels) +
                                                static_cast<size_t>(drawn.y + y) *
                                                    static_cast<size_t>(target->pitch)) +
                    drawn.x;
        // The pixels between the first and the last cell that shows.
        int x = 0, end = drawn.w;
        while (x < end && cloudSpread_[static_cast<size_t>(x) * 3u + 1] / 4u < shownFrom) ++x;
        while (end > x && cloudSpread_[static_cast<size_t>(end - 1) * 3u] / 4u > shownTo) --end;
        const uint16_t* line = cloudLine_.data();
#if defined(__SSE2__)
        for (; x + 2 <= end; x += 2) {
            const uint32_t* s = &cloudSpread_[static_cast<size_t>(x) * 3u];
            // Between cells that lay nothing (no channel passes its alpha), nothing is laid.
            if (!(line[s[0] + 3] | line[s[1] + 3] | line[s[3] + 3] | line[s[4] + 3])) continue;
            const __m128i left =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + s[0])),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + s[3])));
            const __m128i right =
                _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + s[1])),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(line + s[4])));
            const auto w0 = static_cast<short>(s[2]), w1 = static_cast<short>(s[5]);
            const __m128i w = _mm_setr_epi16(w0, w0, w0, w0, w1, w1, w1, w1);
            const __m128i c = _mm_srli_epi16(
                _mm_add_epi16(
                    _mm_add_epi16(_mm_mullo_epi16(left, _mm_sub_epi16(whole, w)), _mm_mullo_epi16(right, w)),
                    half),
                8);
            const __m128i a =
                _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, zero)) == 0xffff) continue;
            auto* to = reinterpret_cast<__m128i*>(row + x);
            const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(to), zero);
            __m128i v = _mm_mullo_epi16(_mm_sub_epi16(full, a), d);
            v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
            const __m128i out = _mm_add_epi16(c, v);
            _mm_storel_epi64(to, _mm_and_si128(_mm_packus_epi16(out, out), keepBits));
        }
#endif
        for (; x < end; ++x) {
            const uint32_t* s = &cloudSpread_[static_cast<size_t>(x) * 3u];
            uint32_t c[4];
            for (size_t k = 0; k < 4; ++k)
                c[k] = (line[s[0] + k] * (256u - s[2]) + line[s[1] + k] * s[2] + 128u) >> 8;
            if (!c[3]) continue;
            const uint32_t keep = 255u - c[3], d = row[x];
            uint32_t out = 0;
            for (size_t k = 0; k < 4; ++k)
                out |= std::min(255u, c[k] + div255(keep * (d >> (8 * k) & 255u))) << (8 * k);
            row[x] = out & spare;
        }
    }
    return true;
}

// Blends the mesh's quads (vertices_ holds them in SDL space) as SDL would, over a transparent
// grid of cells `step` pixels apart: each cell keeps the colour laid on it (premultiplied) and
// the share of what lies below that still shows through. The result is one texture with
// straight alpha, which blended over the target gives what the quads blended one by one give,
// at the grid's resolution. False when the mesh is not made of axis-aligned quads of one colour.
bool SdlRenderer::blendCloud(const DrawMesh& mesh, SDL_Texture* texture, int step) {
    const std::vector<int>& idx = mesh.indices;
    float x0 = kMaxPixel, y0 = kMaxPixel, x1 = -kMaxPixel, y1 = -kMaxPixel;
    for (size_t i = 0; i < idx.size(); i += 6) {
        if (!isAxisAlignedRect(vertices_, &idx[i])) return false;
        for (int k : {idx[i], idx[i + 1], idx[i + 2], idx[i + 5]}) {
            const SDL_FPoint p = vertices_[static_cast<size_t>(k)].position;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    }
    // The texels the quads sample: a small raster of the same sprite does, the particles being soft.
    auto found = cloudTexels_.find(mesh.sprite);
    if (found == cloudTexels_.end()) {
        int tw = 0, th = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const int w = std::clamp(tw, 1, 96);
        const int h =
            std::max(1, static_cast<int>(std::lround(static_cast<double>(th) * w / std::max(tw, 1))));
        std::optional<Pixels> px = sprites_.pixels(mesh.sprite, w, h);
        if (!px || px->width <= 0 || px->height <= 0) return false;
        found =
            cloudTexels_.emplace(mesh.sprite, CloudTexels{px->width, px->height, std::move(px->rgba)}).first;
    }
    const CloudTexels& tex = found->second;
    // The grid covers the part of the cloud on the target, on whole cells.
    const float fs = static_cast<float>(step);
    const int gx0 = static_cast<int>(std::floor(std::max(x0, 0.0f) / fs));
    const int gy0 = static_cast<int>(std::floor(std::max(y0, 0.0f) / fs));
    const int gx1 = static_cast<int>(std::ceil(std::min(x1, static_cast<float>(lastWidth_)) / fs));
    const int gy1 = static_cast<int>(std::ceil(std::min(y1, static_cast<float>(outputHeight_)) / fs));
    const int gw = gx1 - gx0, gh = gy1 - gy0;
    cloudStep_ = step, cloudCellW_ = 0, cloudCellH_ = 0;
    if (gw <= 0 || gh <= 0) return true;
    cloudCells_.assign(static_cast<size_t>(gw) * static_cast<size_t>(gh) * 4u, 0.0f);
    for (size_t c = 3; c < cloudCells_.size(); c += 4) cloudCells_[c] = 1.0f;
    for (size_t i = 0; i < idx.size(); i += 6) {
        const SDL_Vertex* v[4] = {
            &vertices_[static_cast<size_t>(idx[i])], &vertices_[static_cast<size_t>(idx[i + 1])],
            &vertices_[static_cast<size_t>(idx[i + 2])], &vertices_[static_cast<size_t>(idx[i + 5])]};
        // The corners with the smallest and the largest x and y, and their texture coordinates.
        const SDL_Vertex* lo = v[0];
        const SDL_Vertex* hi = v[0];
        for (const SDL_Vertex* p : v) {
            if (p->position.x + p->position.y < lo->position.x + lo->position.y) lo = p;
            if (p->position.x + p->position.y > hi->position.x + hi->position.y) hi = p;
        }
        const float qw = hi->position.x - lo->position.x, qh = hi->position.y - lo->position.y;
        if (!(qw > 0 && qh > 0)) continue;
        const SDL_Color col = v[0]->color;
        if (col.a == 0) continue;
        const float ca = col.a / 255.0f, cr = col.r / 255.0f, cg = col.g / 255.0f, cb = col.b / 255.0f;
#if defined(__SSE2__)
        const __m128 tint = _mm_setr_ps(cr, cg, cb, 0.0f);
#endif
        // Cells whose centre lies inside the quad.
        const int i0 = std::max(gx0, static_cast<int>(std::ceil(lo->position.x / fs - 0.5f)));
        const int i1 = std::min(gx1 - 1, static_cast<int>(std::ceil(hi->position.x / fs - 0.5f)) - 1);
        const int j0 = std::max(gy0, static_cast<int>(std::ceil(lo->position.y / fs - 0.5f)));
        const int j1 = std::min(gy1 - 1, static_cast<int>(std::ceil(hi->position.y / fs - 0.5f)) - 1);
        const float du = (hi->tex_coord.x - lo->tex_coord.x) / qw,
                    dv = (hi->tex_coord.y - lo->tex_coord.y) / qh;
        if (i1 < i0) continue;
        // The texel column of each cell across the quad: the same for every row of it.
        cloudColumns_.resize(static_cast<size_t>(i1 - i0 + 1));
        for (int ci = i0; ci <= i1; ++ci) {
            const float uu = lo->tex_coord.x + ((static_cast<float>(ci) + 0.5f) * fs - lo->position.x) * du;
            cloudColumns_[static_cast<size_t>(ci - i0)] =
                static_cast<uint32_t>(
                    std::clamp(static_cast<int>(uu * static_cast<float>(tex.width)), 0, tex.width - 1)) *
                4u;
        }
        for (int j = j0; j <= j1; ++j) {
            const float vv = lo->tex_coord.y + ((static_cast<float>(j) + 0.5f) * fs - lo->position.y) * dv;
            const int ty =
                std::clamp(static_cast<int>(vv * static_cast<float>(tex.height)), 0, tex.height - 1);
            const uint8_t* row = &tex.rgba[static_cast<size_t>(ty) * static_cast<size_t>(tex.width) * 4u];
            float* cell = &cloudCells_[(static_cast<size_t>(j - gy0) * static_cast<size_t>(gw) +
                                        static_cast<size_t>(i0 - gx0)) *
                                       4u];
            for (const uint32_t column : cloudColumns_) {
                const uint8_t* t = row + column;
                float* const at = cell;
                cell += 4;
                const float a = t[3] * (ca / 255.0f);
                if (!(a > 0)) continue;
                const float keep = 1.0f - a, put = a / 255.0f;
#if defined(__SSE2__)
                // The same products in the same order, four lanes at once (the last one's tint
                // is 0: what shows through is only kept).
                int four = 0;
                std::memcpy(&four, t, 4);
                const __m128i bytes = _mm_cvtsi32_si128(four), none = _mm_setzero_si128();
                const __m128 texel =
                    _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, none), none));
                const __m128 laid = _mm_mul_ps(_mm_mul_ps(texel, tint), _mm_set1_ps(put));
                _mm_storeu_ps(at, _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(at), _mm_set1_ps(keep)), laid));
#else
                at[0] = at[0] * keep + t[0] * cr * put;
                at[1] = at[1] * keep + t[1] * cg * put;
                at[2] = at[2] * keep + t[2] * cb * put;
                at[3] *= keep;
#endif
            }
        }
    }
    // Straight alpha for a texture SDL scales, premultiplied for spreadCloud.
    cloudPixels_.resize(static_cast<size_t>(gw) * static_cast<size_t>(gh));
    cloudPremultiplied_.resize(cloudPixels_.size());
    auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 255.0f) + 0.5f); };
    for (size_t c = 0; c < cloudPixels_.size(); ++c) {
        const float* cell = &cloudCells_[c * 4u];
        const float a = 1.0f - cell[3];
        if (!(a > 0.5f / 255.0f)) {
            cloudPixels_[c] = cloudPremultiplied_[c] = 0;
            continue;
        }
        const float k = 255.0f / a;
        const uint32_t alpha = byte(a * 255.0f);
        cloudPixels_[c] = alpha << 24 | byte(cell[0] * k) << 16 | byte(cell[1] * k) << 8 | byte(cell[2] * k);
        // Premultiplied as SDL's blend does it, rounded down, so no channel passes the alpha.
        const uint32_t straight = cloudPixels_[c];
        cloudPremultiplied_[c] = alpha << 24 | div255((straight >> 16 & 255u) * alpha) << 16 |
                                 div255((straight >> 8 & 255u) * alpha) << 8 |
                                 div255((straight & 255u) * alpha);
    }
    cloudCellW_ = gw, cloudCellH_ = gh;
    ++cloudBlends_;
    cloudAt_ = {static_cast<float>(gx0 * step), static_cast<float>(gy0 * step), static_cast<float>(gw * step),
                static_cast<float>(gh * step)};
    return true;
}

SdlRenderer::~SdlRenderer() {
    if (cloudTexture_) SDL_DestroyTexture(cloudTexture_);
    for (auto& [key, kept] : prescaled_) SDL_DestroyTexture(kept.texture);
}

void SdlRenderer::drawText(const DrawText& text) {
    flushLayers();
    const int wrap = static_cast<int>(std::floor(std::clamp(text.rect.w, 0.0f, kMaxPixel)));
    const TextCache::Run run = texts_.render(text, wrap);
    if (!run.texture || !applyClip(text.clip)) return;
    float x = text.rect.x;
    if (text.align == TextAlign::Center) x += (text.rect.w - static_cast<float>(run.width)) * 0.5f;
    if (text.align == TextAlign::Right) x += text.rect.w - static_cast<float>(run.width);
    // Vertically centred in the rect; SDL's y is measured down from the top.
    const float top = static_cast<float>(outputHeight_) - (text.rect.y + text.rect.h) +
                      (text.rect.h - static_cast<float>(run.height)) * 0.5f;
    const SDL_Color c = toSdl(text.color);
    SDL_SetTextureColorMod(run.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(run.texture, c.a);
    const SDL_FRect dst{std::round(x), std::round(top), static_cast<float>(run.width),
                        static_cast<float>(run.height)};
    SDL_RenderCopyF(renderer_, run.texture, nullptr, &dst);
}

std::optional<RenderBackend::Pixels> SdlRenderer::loadPixels(const std::string& sprite, int width,
                                                             int height) {
    return sprites_.pixels(sprite, width, height);
}

bool SdlRenderer::savePng(const std::filesystem::path& file) {
    return saveRendererPng(renderer_, file, log_);
}

bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file, Log& log) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = shot &&
              SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    if (ok) {
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        ok = IMG_SavePNG(shot, file.string().c_str()) == 0;
    }
    if (!ok) log.warning("screenshot: cannot write " + file.string() + " (" + SDL_GetError() + ")");
    if (shot) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace engine::sdl
