/*
 * Draws a fixed layout of sprites, particles and images straight through SDL. The constructor
 * rasterises the SVGs near the widths they are drawn at and sizes one particle pool per emitter;
 * frame() then ages, moves and emits particles before redrawing the whole picture. Texture lists
 * and pools run parallel to the layout's lists, and the layout is held by reference, so it must
 * outlive this object and keep its lengths.
 */
#include "BareLoop.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace bench {

using engine::Vec2;

BareLoop::BareLoop(const std::filesystem::path& assets, const Layout& layout)
    : assets_(assets), layout_(layout) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Leaves ready() false. Callers must test that before frame(), which indexes the texture lists
    // filled below.
    if (!renderer_) return;
    for (const auto& s : layout.sprites)
        spriteTextures_.push_back(
            texture(s.sprite, static_cast<int>(std::lround(s.natural.x * s.scale * kPixelsPerUnit / 100))));
    for (const auto& i : layout.images)
        imageTextures_.push_back(texture(i.sprite, static_cast<int>(i.size.x)));
    particleTexture_ = texture(kParticleSprite, static_cast<int>(kParticleStartSize * kPixelsPerUnit));
    pools_.assign(layout.emitters.size(), std::vector<Particle>(kParticlesPerEmitter));
    emitCarry_.assign(layout.emitters.size(), 0.0f);
}

BareLoop::~BareLoop() {
    // The renderer draws into the surface, so it has to go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);  // takes its textures along
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* BareLoop::texture(const std::string& sprite, int widthPx) {
    const auto key = std::make_pair(sprite, widthPx);
    // The key includes the width, so one sprite at two widths gives two textures. A failed load is
    // stored as null and not tried again.
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Texture* t = nullptr;
    const auto file = assets_ / "sprites" / (sprite + ".svg");
    if (SDL_RWops* rw = SDL_RWFromFile(file.string().c_str(), "rb")) {
        // Height 0 keeps the SVG's proportions. The loader leaves the stream open, hence the
        // separate close.
        if (SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, std::max(widthPx, 1), 0)) {
            t = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
        SDL_RWclose(rw);
    }
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return textures_[key] = t;
}

// One rotated, tinted quad; `center` and `size` in engine screen pixels (y up).
void BareLoop::quad(SDL_Texture* texture, Vec2 center, Vec2 size, float degrees, SDL_Color color) {
    const float r = degrees * engine::kDegToRad, c = std::cos(r), s = std::sin(r);
    const Vec2 corners[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p{corners[i].x * size.x, corners[i].y * size.y};
        // Turns the corner counterclockwise about the center while y still points up; the flip to
        // SDL's downward y comes after. At 90 degrees and size 40x40 the top left corner (-20, 20)
        // moves to (-20, -20).
        const Vec2 at{center.x + p.x * c - p.y * s, center.y + p.x * s + p.y * c};
        v[i] = {{at.x, kHeight - at.y}, color, {uv[i][0], uv[i][1]}};
    }
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, indices, 6);
    ++quads_;
}

void BareLoop::emit(int emitter) {
    for (Particle& p : pools_[static_cast<size_t>(emitter)]) {
        // Takes the first dead slot; with the pool full, the new particle is dropped.
        if (p.alive) continue;
        const float angle = random_.range(-90.0f, 270.0f) * engine::kDegToRad;
        p = {layout_.emitters[static_cast<size_t>(emitter)],
             Vec2{std::cos(angle), std::sin(angle)} * kParticleSpeed, 0, kParticleLifetime, true};
        return;
    }
}

void BareLoop::simulate() {
    // At this rate one lifetime's births equal the pool size, so births and deaths balance once it
    // has filled.
    const float rate = kParticlesPerEmitter / kParticleLifetime;
    for (size_t e = 0; e < pools_.size(); ++e) {
        for (Particle& p : pools_[e]) {
            if (!p.alive) continue;
            p.age += kFrameSeconds;
            p.position = p.position + p.velocity * kFrameSeconds;
            p.alive = p.age < p.lifetime;
        }
        // Carries the fraction of a particle over to later frames. With 0.4 due per frame the
        // carry goes 0.4, 0.8, 1.2, then one is emitted and 0.2 stays.
        emitCarry_[e] += rate * kFrameSeconds;
        for (; emitCarry_[e] >= 1; emitCarry_[e] -= 1) emit(static_cast<int>(e));
    }
}

void BareLoop::warmUp() {
    for (int i = 0; i < 150; ++i) frame();
}

void BareLoop::frame() {
    quads_ = 0;
    simulate();
    SDL_SetRenderDrawColor(renderer_, 20, 15, 15, 255);
    SDL_RenderClear(renderer_);
    const SDL_Color white{255, 255, 255, 255};
    const Vec2 mid{kWidth / 2.0f, kHeight / 2.0f};
    for (size_t i = 0; i < layout_.sprites.size(); ++i) {
        const SpritePlacement& s = layout_.sprites[i];
        const float px = s.scale * kPixelsPerUnit / 100;
        quad(spriteTextures_[i], mid + s.position * kPixelsPerUnit, s.natural * px, s.degrees, white);
    }
    for (size_t e = 0; e < pools_.size(); ++e) {
        // Emitters share one texture, so its blend mode is set again before each pool; odd ones
        // add their light.
        SDL_SetTextureBlendMode(particleTexture_, e % 2 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        for (const Particle& p : pools_[e]) {
            if (!p.alive) continue;
            const float t = p.age / p.lifetime;
            const float size =
                (kParticleStartSize + (kParticleEndSize - kParticleStartSize) * t) * kPixelsPerUnit;
            // Fades linearly with age: a quarter through its life, alpha is 0.75 * 255, rounded to
            // 191.
            const SDL_Color c{255, 255, 255, static_cast<Uint8>(std::lround((1 - t) * 255))};
            quad(particleTexture_, mid + p.position * kPixelsPerUnit, {size, size}, 0, c);
        }
    }
    for (size_t i = 0; i < layout_.images.size(); ++i)
        quad(imageTextures_[i], layout_.images[i].center, layout_.images[i].size, 0, white);
    // SDL may queue draw calls; flushing makes the work happen inside this frame, where a timer
    // around it sees it.
    SDL_RenderFlush(renderer_);
}

}  // namespace bench
