#include "engine/sdl/SpriteCache.h"

#include "engine/sdl/RasterStore.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine::sdl {

namespace {

constexpr float kMaxRaster = 4096;  // pixels across

bool isSvg(const std::string& file) {
    return file.size() >= 4 && file.compare(file.size() - 4, 4, ".svg") == 0;
}

// Scales (or converts) `surface` to exactly width x height RGBA32; frees the input.
SDL_Surface* toRgba(SDL_Surface* surface, int width, int height) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba || (rgba->w == width && rgba->h == height)) return rgba;
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (scaled) {
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(rgba, nullptr, scaled, nullptr);
    }
    SDL_FreeSurface(rgba);
    return scaled;
}

}  // namespace

bool rasterFits(int rasterWidth, int neededWidth) {
    return rasterWidth >= neededWidth && rasterWidth <= neededWidth + neededWidth / 5 + 1;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, const Assets& assets, Log& log, size_t maxBytes,
                         size_t keepBytes)
    : renderer_(renderer), assets_(assets), log_(log), maxBytes_(maxBytes), keepBytes_(keepBytes) {}

void SpriteCache::nextFrame() {
    ++frame_;
    if (bytes_ > keepBytes_ && frame_ > kIdleFrames) evictOver(keepBytes_, frame_ - kIdleFrames);
}

SpriteCache::~SpriteCache() {
    evictOver(0);
}

void SpriteCache::fail(const std::string& sprite, const std::string& why) {
    if (failed_.insert(sprite).second) log_.warning("sprite '" + sprite + "': " + why + "; not drawn");
}

SpriteCache::Source* SpriteCache::source(const std::string& sprite) {
    if (auto it = sources_.find(sprite); it != sources_.end()) return &it->second;
    if (failed_.count(sprite)) return nullptr;
    auto file = assets_.spriteFile(sprite);
    if (!file) {
        fail(sprite, "no such sprite file");
        return nullptr;
    }
    Source src;
    src.file = file->string();
    src.svg = isSvg(src.file);
    if (auto info = assets_.sprite(sprite)) src.natural = info->size;
    return &sources_.emplace(sprite, std::move(src)).first->second;
}

// The texture width that covers rasterSize on both axes at the sprite's own aspect ratio.
int SpriteCache::widthFor(const Source& src, Vec2 rasterSize) const {
    if (!src.svg) return 0;
    float width = rasterSize.x;
    if (src.natural.x > 0 && src.natural.y > 0)
        width = std::max(rasterSize.x, rasterSize.y * src.natural.x / src.natural.y);
    if (!(width >= 1)) return 1;  // also NaN
    return static_cast<int>(std::ceil(std::min(width - 1e-3f, kMaxRaster)));
}

SDL_Surface* SpriteCache::load(const Source& src, int width, int height) const {
    if (!src.svg) return IMG_Load(src.file.c_str());
    const bool storable = store_ && height == 0;  // rasters by width only
    if (storable)
        if (SDL_Surface* kept = store_->find(src.file, width)) return kept;
    SDL_RWops* rw = SDL_RWFromFile(src.file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (storable && surface) store_->keep(src.file, width, surface);
    return surface;
}

SDL_Texture* SpriteCache::upload(const std::string& sprite, Source& src, int width) {
    return upload(sprite, src, width, load(src, width, 0));
}

// Takes `surface` (may be null: the load failed) and makes the texture.
SDL_Texture* SpriteCache::upload(const std::string& sprite, Source& src, int width, SDL_Surface* surface) {
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface) SDL_FreeSurface(surface);
        fail(sprite, std::string("cannot read ") + src.file + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4u;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        fail(sprite, std::string("cannot make a texture (") + SDL_GetError() + ")");
        return nullptr;
    }
    evictOver(maxBytes_ > bytes ? maxBytes_ - bytes : 0);
    src.rasters.push_back({width, texture, bytes, frame_});
    bytes_ += bytes;
    return texture;
}

const SpriteCache::Raster* SpriteCache::fitting(const Source& src, int width) const {
    const Raster* best = nullptr;
    for (const Raster& r : src.rasters)
        if ((r.width == width || (src.svg && rasterFits(r.width, width))) && (!best || r.width < best->width))
            best = &r;
    return best;
}

void SpriteCache::prefetch(const std::vector<Want>& wants, bool newScene) {
    struct Job {
        const std::string* sprite;
        Source* src;
        int width;
        SDL_Surface* surface = nullptr;
        std::string error;  // SDL's errors are per thread
    };
    std::vector<Job> jobs;
    if (newScene) {
        for (const Want& w : wants)
            if (Source* src = source(*w.sprite))
                if (auto* r = const_cast<Raster*>(fitting(*src, widthFor(*src, w.rasterSize))))
                    r->lastUse = frame_;
        evictOver(keepBytes_, frame_);
    }
    for (const Want& w : wants) {
        Source* src = source(*w.sprite);
        if (!src || !src->svg) continue;
        const int width = widthFor(*src, w.rasterSize);
        if (fitting(*src, width)) continue;
        const bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) {
            return j.src == src && (j.width == width || rasterFits(j.width, width));
        });
        if (!queued) jobs.push_back({w.sprite, src, width, nullptr, {}});
    }
    if (jobs.size() < 2) return;  // one is drawn as soon on this thread
    // The widest first: the frame waits for the slowest, so it should start at once. A few
    // workers are enough; each holds a whole raster until it is uploaded.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.width > b.width; });
    const size_t workers =
        std::min<size_t>(jobs.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
    std::atomic<size_t> next{0};
    auto work = [&] {
        // Each worker only reads its sources' file names and writes its own jobs' surfaces.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            jobs[i].surface = load(*jobs[i].src, jobs[i].width, 0);
            if (!jobs[i].surface) jobs[i].error = SDL_GetError();
        }
    };
    std::vector<std::thread> pool;
    for (size_t i = 1; i < workers; ++i) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    for (Job& j : jobs) {  // the textures are made on this thread
        if (!j.surface) SDL_SetError("%s", j.error.c_str());
        upload(*j.sprite, *j.src, j.width, j.surface);
    }
}

SDL_Texture* SpriteCache::texture(const std::string& sprite, Vec2 rasterSize) {
    Source* src = source(sprite);
    if (!src) return nullptr;
    const int width = widthFor(*src, rasterSize);
    Raster* best = const_cast<Raster*>(fitting(*src, width));
    if (!best) return upload(sprite, *src, width);
    best->lastUse = frame_;
    return best->texture;
}

// Drops least recently used textures until the cache holds at most `limit` bytes, keeping any
// drawn on frame `usedBefore` or later.
void SpriteCache::evictOver(size_t limit, uint64_t usedBefore) {
    while (bytes_ > limit) {
        Source* oldestSrc = nullptr;
        size_t oldestIndex = 0;
        for (auto& [name, src] : sources_) {
            for (size_t i = 0; i < src.rasters.size(); ++i) {
                if (!oldestSrc || src.rasters[i].lastUse < oldestSrc->rasters[oldestIndex].lastUse) {
                    oldestSrc = &src;
                    oldestIndex = i;
                }
            }
        }
        if (!oldestSrc || oldestSrc->rasters[oldestIndex].lastUse >= usedBefore) return;
        Raster& r = oldestSrc->rasters[oldestIndex];
        SDL_DestroyTexture(r.texture);
        bytes_ -= r.bytes;
        oldestSrc->rasters.erase(oldestSrc->rasters.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    }
}

std::optional<RenderBackend::Pixels> SpriteCache::pixels(const std::string& sprite, int width, int height) {
    Source* src = source(sprite);
    if (!src) return std::nullopt;
    SDL_Surface* loaded = load(*src, std::max(width, 0), std::max(height, 0));
    if (!loaded) {
        fail(sprite, std::string("cannot read ") + src->file + " (" + SDL_GetError() + ")");
        return std::nullopt;
    }
    const int w = width > 0 ? width : loaded->w;
    const int h = height > 0 ? height : loaded->h;
    SDL_Surface* rgba = toRgba(loaded, w, h);
    if (!rgba) return std::nullopt;
    RenderBackend::Pixels out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
    SDL_LockSurface(rgba);
    const auto* bytes = static_cast<const uint8_t*>(rgba->pixels);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(w) * 4u], bytes + y * rgba->pitch,
                    static_cast<size_t>(w) * 4u);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace engine::sdl
