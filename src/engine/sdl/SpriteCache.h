// SpriteCache: sprite textures for one SDL_Renderer. SVGs are rasterised at the size they are
// drawn, rounded up to a size bucket so small size changes reuse the texture; PNGs load once.
// The cache holds a bounded number of bytes and drops the least recently used textures.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/media/render/RenderBackend.h"

namespace engine::sdl {

// Rounds a pixel extent up to the next size bucket (steps of about 19%, 8 to 4096 pixels).
int sizeBucket(float pixels);

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, const Assets& assets, Log& log, size_t maxBytes = 192u << 20);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture for `sprite` drawn over `rasterSize` pixels; nullptr when it cannot be loaded
    // (logged once per name).
    SDL_Texture* texture(const std::string& sprite, Vec2 rasterSize);
    std::optional<RenderBackend::Pixels> pixels(const std::string& sprite, int width, int height);
    void nextFrame() { ++frame_; }
    size_t bytes() const { return bytes_; }

private:
    struct Raster {
        int bucket = 0;  // texture width in pixels (0 for a PNG: its own size)
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    struct Source {
        std::string file;
        bool svg = false;
        Vec2 natural{};  // the sprite's own size in pixels
        std::vector<Raster> rasters;
    };

    Source* source(const std::string& sprite);
    int bucketFor(const Source& src, Vec2 rasterSize) const;
    SDL_Surface* load(const Source& src, int width, int height) const;
    SDL_Texture* upload(const std::string& sprite, Source& src, int bucket);
    void evictOver(size_t limit);
    void fail(const std::string& sprite, const std::string& why);

    SDL_Renderer* renderer_;
    const Assets& assets_;
    Log& log_;
    size_t maxBytes_;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_set<std::string> failed_;
};

}  // namespace engine::sdl
