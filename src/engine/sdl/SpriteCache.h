// SpriteCache: sprite textures for one SDL_Renderer. SVGs are rasterised at the size they are
// first drawn; a later size reuses a raster up to about a fifth larger than it needs, so small
// size changes cost nothing while steady sizes copy texel for texel. PNGs load once.
// The cache holds a bounded number of bytes and drops the least recently used textures; past a
// smaller working budget it also lets go of textures no frame has drawn for a while (the
// sprites of a scene that was left), so memory follows what is on screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/media/render/RenderBackend.h"

namespace engine::sdl {

class RasterStore;

// An SVG rasterised in horizontal bands, each on its own thread if need be, that together make
// the raster the whole SVG would (where an edge crosses just below a band's top it may land a
// fraction of a pixel apart, as the rasteriser steps along edges from where it starts). Each
// band is the same SVG with its viewBox moved down to the band's rows.
class SvgBands {
public:
    // How many bands a raster of this size is cut into: 1 for all but large ones. It depends on
    // the size only, so a picture comes out the same on any machine.
    static int count(int width, int height);
    // The bands of `text` at `width` pixels across; nullopt for an SVG whose root is not the
    // plain kind (width, height and a viewBox of the same size at the origin).
    static std::optional<SvgBands> of(std::string text, int width);
    int rows() const { return rows_; }
    SDL_Surface* makeTarget() const;  // the whole raster's surface, RGBA32
    bool draw(int band, int bands, SDL_Surface* target) const;

private:
    std::string before_, attributes_, after_;
    float naturalW_ = 0, naturalH_ = 0, scale_ = 1;
    int width_ = 0, columns_ = 0, rows_ = 0;
};

// Whether a raster `rasterWidth` pixels wide may stand in for one `neededWidth` wide.
bool rasterFits(int rasterWidth, int neededWidth);
// The raster width a sprite whose size is changing (a panel popping in) is drawn from while it
// changes: the smallest of a few fixed widths (about 19 % apart) at or above `neededWidth`, so
// a size that sweeps a range costs a handful of rasters, the same ones every time.
int animatedWidth(int neededWidth);

// The texels of a large raster laid over the picture with a tint and a fade (a flash or a glow
// over much of the screen), kept beside the texture so the software path can blend them itself
// instead of through SDL's general modulated blitter, the slowest it has. A raster of a single
// colour whose texels differ only in how much they cover keeps that colour and one byte of
// alpha a texel; one of many colours that is translucent all over (a glow) keeps its texels.
struct Coverage {
    int width = 0, height = 0;
    Uint8 r = 0, g = 0, b = 0;
    std::vector<Uint8> alpha;  // one colour: rows top first
    std::vector<Uint32> argb;  // many colours: ARGB8888, straight alpha, rows top first
    size_t bytes() const { return alpha.size() + argb.size() * 4u; }
};
// What the sprite caches and raster stores of this process have done so far (a bench prints it).
struct RasterCounts {
    uint64_t made = 0;                 // SVG rasters rasterised (a banded one counts once)
    uint64_t madeOnDrawingThread = 0;  // of them, on the thread that draws (the rest on workers)
    uint64_t readBack = 0;             // rasters read back from a raster store instead
    uint64_t written = 0;              // raster files a store wrote
};
RasterCounts rasterCounts();

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, const Assets& assets, Log& log, size_t maxBytes = 192u << 20,
                size_t keepBytes = 12u << 20);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // The texture for `sprite` drawn over `rasterSize` pixels; nullptr when it cannot be loaded
    // (logged once per name). `opaque`, when given, is a rectangle of texels that are all fully
    // opaque (empty when none are known to be). `coverage`, when given and coverage is kept, is
    // the raster's Coverage (nullptr when it has none: small, or opaque somewhere and of more
    // than one colour); asking for it the first time reads the raster back.
    SDL_Texture* texture(const std::string& sprite, Vec2 rasterSize, SDL_Rect* opaque = nullptr,
                         std::shared_ptr<const Coverage>* coverage = nullptr);
    // Rasters of at least this many texels are looked at for a Coverage.
    static constexpr int64_t kCoverageTexels = 256 * 1024;
    // Rasterises, side by side on worker threads, the SVGs of this list that the cache lacks:
    // a scene's first frame needs many at once, and each takes milliseconds. On the first frame
    // of a new scene, what the frame does not want is let go first (down to the working
    // budget), so the old scene's textures and the new one's are never all held at once.
    struct Want {
        const std::string* sprite;
        Vec2 rasterSize;
    };
    void prefetch(const std::vector<Want>& wants, bool newScene = false);
    // The SVGs of commands that are drawn later (a full-screen ad that has loaded) are
    // rasterised on a worker thread of the cache's own, without waiting; each frame makes the
    // textures of those finished, which are kept until they are first drawn (the idle and scene
    // switch releases pass them by). A frame that wants one still being made waits for it.
    void prepare(const std::vector<DrawCommand>& commands);
    std::optional<RenderBackend::Pixels> pixels(const std::string& sprite, int width, int height);
    // Once a frame: textures not drawn for kIdleFrames frames go while the cache holds more
    // than its working budget.
    void nextFrame();
    // Whether large rasters asked for their Coverage keep one (for a software target only: a GPU
    // blends them well).
    void keepCoverage(bool on) { keepCoverage_ = on; }
    // Keeps SVG rasters on disk between runs (window runs; nullptr: none). Waits for the rasters
    // being made ahead, which may be using the store given before.
    void setRasterStore(const class RasterStore* store);
    static constexpr uint64_t kIdleFrames = 120;
    size_t bytes() const { return bytes_; }

private:
    struct Raster {
        int width = 0;  // texture width in pixels (0 for a PNG: its own size)
        SDL_Texture* texture = nullptr;
        size_t bytes = 0;
        uint64_t lastUse = 0;
        SDL_Rect opaque{0, 0, 0, 0};  // texels that let nothing under them through
        bool animated = false;        // one of animatedWidth()'s, made for a changing size
        std::shared_ptr<const Coverage> coverage;
        bool coverageLooked = false;  // whether its texels were read back for one
        bool ahead = false;           // made ahead of its first draw (prepare), not drawn yet
    };
    struct Source {
        std::string file;
        bool svg = false;
        Vec2 natural{};  // the sprite's own size in pixels
        std::vector<Raster> rasters;
        // The widths asked for on frame widthsFrame, and on the frame before it.
        uint64_t widthsFrame = 0;
        std::vector<int> widths, lastWidths;
        bool lastChanged = false;  // the frame before was drawn at one width, not that of the frame before it
    };

    Source* source(const std::string& sprite);
    int widthFor(const Source& src, Vec2 rasterSize) const;
    // The width of the raster to draw `width` from, noting that it was asked for this frame.
    int rasterWidth(Source& src, int width);
    void noteWidth(Source& src, int width);  // that `width` is drawn this frame
    SDL_Surface* load(const Source& src, int width, int height) const;
    SDL_Texture* upload(const std::string& sprite, Source& src, int width, bool animated = false);
    SDL_Texture* upload(const std::string& sprite, Source& src, int width, SDL_Surface* surface,
                        bool animated = false);
    // The smallest raster that may stand in for `width`; animated ones only when `animated`
    // (one of exactly that width always may).
    const Raster* fitting(const Source& src, int width, bool animated = false) const;
    void evictOver(size_t limit, uint64_t usedBefore = UINT64_MAX);
    void lookForCoverage(Raster& raster);
    void release(Raster& raster);  // destroys its texture; the caller drops it from its list
    void fail(const std::string& sprite, const std::string& why);
    // Makes the textures of the rasters the worker has finished; with `sprite`, first waits
    // until its raster of `width` is no longer being made. Returns whether it waited.
    bool takeAhead(const std::string* sprite = nullptr, int width = 0);
    bool makingAhead(const std::string& sprite, int width) const;

    SDL_Renderer* renderer_;
    const Assets& assets_;
    Log& log_;
    size_t maxBytes_;
    size_t keepBytes_;
    const RasterStore* store_ = nullptr;
    bool keepCoverage_ = false;
    size_t bytes_ = 0;
    uint64_t frame_ = 0;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_set<std::string> failed_;
    SDL_PixelFormat* rgba_;  // held so that no raster worker makes SDL's shared record (see the .cpp)
    struct Ahead;
    std::unique_ptr<Ahead> ahead_;           // the worker of prepare(), started on first use
    static constexpr size_t kAheadKept = 8;  // rasters made ahead and kept until drawn, at most
};

}  // namespace engine::sdl
