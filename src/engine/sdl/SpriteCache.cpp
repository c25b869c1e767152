#include "engine/sdl/SpriteCache.h"

#include "engine/sdl/RasterStore.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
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

// A large raster is cut into bands of about this many pixels, rasterised side by side: a
// full-screen background alone would otherwise keep one core busy for the whole wait.
constexpr int64_t kBandPixels = 256 * 1024;
constexpr int kMaxBands = 16;
constexpr int kBandMargin = 2;  // rows drawn past each band's edge, so edge pixels see their neighbours

// A rectangle of `s` whose every pixel is fully opaque, as large as shrinking the picture's
// edges past their translucent pixels leaves (all of it for a plain background; the inside of a
// card with rounded corners); empty when there is none. Copied without blending, those pixels
// come out the same as blended.
// The Coverage of a large 32-bit raster: its alpha and colour when every texel that covers
// anything has the same colour, else its texels when no texel is opaque (`translucent`);
// nullptr for any other.
std::shared_ptr<const Coverage> coverageOf(SDL_Surface* s, bool translucent) {
    const SDL_PixelFormat* f = s->format;
    if (static_cast<int64_t>(s->w) * s->h < SpriteCache::kCoverageTexels || f->BytesPerPixel != 4 ||
        !f->Amask || SDL_MUSTLOCK(s) || SDL_HasColorKey(s) || f->Rloss || f->Gloss || f->Bloss || f->Aloss)
        return nullptr;
    auto out = std::make_shared<Coverage>();
    out->width = s->w, out->height = s->h;
    out->alpha.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    const Uint32 colour = f->Rmask | f->Gmask | f->Bmask;
    bool first = true, one = true;
    Uint32 rgb = 0;
    auto rowOf = [s](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const char*>(s->pixels) +
                                               static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
    };
    for (int y = 0; y < s->h && one; ++y) {
        const Uint32* row = rowOf(y);
        Uint8* a = &out->alpha[static_cast<size_t>(y) * static_cast<size_t>(s->w)];
        for (int x = 0; x < s->w; ++x) {
            a[x] = static_cast<Uint8>((row[x] & f->Amask) >> f->Ashift);
            if (!a[x]) continue;
            if (first) {
                rgb = row[x] & colour, first = false;
            } else if ((row[x] & colour) != rgb) {
                one = false;
                break;
            }
        }
    }
    if (one) {
        out->r = static_cast<Uint8>((rgb & f->Rmask) >> f->Rshift);
        out->g = static_cast<Uint8>((rgb & f->Gmask) >> f->Gshift);
        out->b = static_cast<Uint8>((rgb & f->Bmask) >> f->Bshift);
        return out;
    }
    out->alpha = {};
    if (!translucent) return nullptr;
    out->argb.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const Uint32* row = rowOf(y);
        Uint32* to = &out->argb[static_cast<size_t>(y) * static_cast<size_t>(s->w)];
        for (int x = 0; x < s->w; ++x) {
            const Uint32 p = row[x];
            const Uint32 a = (p & f->Amask) >> f->Ashift;
            if (a == 255) return nullptr;
            to[x] = a << 24 | ((p & f->Rmask) >> f->Rshift) << 16 | ((p & f->Gmask) >> f->Gshift) << 8 |
                    ((p & f->Bmask) >> f->Bshift);
        }
    }
    return out;
}

SDL_Rect opaqueRect(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (SDL_HasColorKey(s)) return {0, 0, 0, 0};
    if (!f->Amask) return {0, 0, s->w, s->h};
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) return {0, 0, 0, 0};
    auto at = [s, f](int x, int y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const char*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch));
        return (row[x] & f->Amask) == f->Amask;
    };
    int x0 = 0, y0 = 0, x1 = s->w, y1 = s->h;
    auto row = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (!at(x, y)) return false;
        return true;
    };
    auto column = [&](int x) {
        for (int y = y0; y < y1; ++y)
            if (!at(x, y)) return false;
        return true;
    };
    for (bool shrunk = true; shrunk && x0 < x1 && y0 < y1;) {
        shrunk = false;
        if (!row(y0)) ++y0, shrunk = true;
        if (y0 < y1 && !row(y1 - 1)) --y1, shrunk = true;
        if (y0 < y1 && !column(x0)) ++x0, shrunk = true;
        if (y0 < y1 && x0 < x1 && !column(x1 - 1)) --x1, shrunk = true;
    }
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

std::atomic<uint64_t> madeCount{0}, madeOnDrawingThreadCount{0}, readBackCount{0};
thread_local bool workerThread = false;  // a raster worker's: not the thread that draws

void countMade() {
    madeCount.fetch_add(1, std::memory_order_relaxed);
    if (!workerThread) madeOnDrawingThreadCount.fetch_add(1, std::memory_order_relaxed);
}

std::string readFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

}  // namespace

int SvgBands::count(int width, int height) {
    const int64_t pixels = static_cast<int64_t>(width) * height;
    const int64_t bands = (pixels + kBandPixels - 1) / kBandPixels;
    return static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(bands, height / 64), 1, kMaxBands));
}

namespace {

// A plain number of pixels ("800", "1000.5"): no unit, no percentage.
bool pixels(const std::string& text, float* value) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

}  // namespace

std::optional<SvgBands> SvgBands::of(std::string text, int width) {
    // Only the plain root this project's sprites have: width and height in pixels and a viewBox
    // of the same size at the origin. A band is the same picture with the viewBox moved down.
    const size_t open = text.find("<svg");
    const size_t close = open == std::string::npos ? open : text.find('>', open);
    if (width <= 0 || close == std::string::npos) return std::nullopt;
    std::string tag = text.substr(open + 4, close - open - 4);
    if (!tag.empty() && tag.back() == '/') return std::nullopt;  // an empty picture
    // Takes attribute `name` out of the tag, giving its value.
    auto take = [&tag](const std::string& name, std::string* value) {
        const std::string key = name + "=\"";
        for (size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            const size_t end = tag.find('"', at + key.size());
            if (end == std::string::npos) return false;
            *value = tag.substr(at + key.size(), end - at - key.size());
            tag.erase(at - 1, end + 1 - (at - 1));
            return true;
        }
        return false;
    };
    std::string w, h, box;
    SvgBands b;
    float x0 = 0, y0 = 0, boxW = 0, boxH = 0;
    char rest = 0;
    if (!take("width", &w) || !take("height", &h) || !take("viewBox", &box) || !pixels(w, &b.naturalW_) ||
        !pixels(h, &b.naturalH_) ||
        std::sscanf(box.c_str(), "%f %f %f %f %c", &x0, &y0, &boxW, &boxH, &rest) != 4 || x0 != 0 ||
        y0 != 0 || boxW != b.naturalW_ || boxH != b.naturalH_ || !(b.naturalW_ > 0 && b.naturalH_ > 0))
        return std::nullopt;
    // The rasteriser's own arithmetic, so the bands add up to the raster it would make whole.
    const float scale = static_cast<float>(width) / b.naturalW_;
    b.width_ = width;
    b.columns_ = static_cast<int>(std::ceil(b.naturalW_ * scale));
    b.rows_ = static_cast<int>(std::ceil(b.naturalH_ * scale));
    b.scale_ = scale;
    b.before_ = text.substr(0, open);
    b.after_ = text.substr(close);
    b.attributes_ = std::move(tag);
    return b;
}

SDL_Surface* SvgBands::makeTarget() const {
    return SDL_CreateRGBSurfaceWithFormat(0, columns_, rows_, 32, SDL_PIXELFORMAT_RGBA32);
}

// Rasterises band `band` of `bands` into its rows of `target` (made by makeTarget). Threads may
// draw different bands into one target at once: each writes its own rows only.
bool SvgBands::draw(int band, int bands, SDL_Surface* target) const {
    const int first = rows_ * band / bands, end = rows_ * (band + 1) / bands;
    const int m0 = std::max(0, first - kBandMargin), m1 = std::min(rows_, end + kBandMargin);
    char size[160];
    std::snprintf(size, sizeof size, R"re( width="%.9g" height="%.9g" viewBox="0 %.9g %.9g %.9g")re",
                  static_cast<double>(naturalW_), static_cast<double>((m1 - m0) / scale_),
                  static_cast<double>(m0 / scale_), static_cast<double>(naturalW_),
                  static_cast<double>((m1 - m0) / scale_));
    const std::string text = before_ + "<svg" + attributes_ + size + after_;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    if (!rw) return false;
    SDL_Surface* part = IMG_LoadSizedSVG_RW(rw, width_, 0);
    SDL_RWclose(rw);
    if (!part) return false;
    const bool fits =
        part->w == target->w && part->h >= end - m0 && part->format->format == target->format->format;
    if (fits)
        for (int y = first; y < end; ++y)
            std::memcpy(static_cast<char*>(target->pixels) +
                            static_cast<size_t>(y) * static_cast<size_t>(target->pitch),
                        static_cast<const char*>(part->pixels) +
                            static_cast<size_t>(y - m0) * static_cast<size_t>(part->pitch),
                        static_cast<size_t>(target->w) * 4u);
    else
        SDL_SetError("a band of the raster came out %dx%d", part->w, part->h);
    SDL_FreeSurface(part);
    return fits;
}

bool rasterFits(int rasterWidth, int neededWidth) {
    return rasterWidth >= neededWidth && rasterWidth <= neededWidth + neededWidth / 5 + 1;
}

int animatedWidth(int neededWidth) {
    // 16 * 2^(k/4), rounded up: four widths to each doubling, each within rasterFits of every
    // width down to the one below it. Below 16 pixels a raster costs nothing: the width itself.
    if (neededWidth <= 16 || neededWidth > static_cast<int>(kMaxRaster)) return neededWidth;
    for (int k = 1;; ++k) {
        const int step = static_cast<int>(std::ceil(16.0 * std::exp2(k / 4.0) - 1e-9));
        if (step >= neededWidth) return rasterFits(step, neededWidth) ? step : neededWidth;
    }
}

// A sprite drawn at one width a frame, a different one each of the last frames (a panel
// popping in), is changing size: it is drawn from the animated widths (a raster it already has
// that fits, else the animated width above it), never rasterised at each width it passes. A
// sprite drawn at many sizes at once (scattered pieces) or whose size changed once (a new
// layout) is not. A width drawn two frames running is still: it gets a raster of its own width
// once only an animated one serves it, so still pictures are drawn texel for texel.
void SpriteCache::noteWidth(Source& src, int width) {
    if (src.widthsFrame != frame_) {
        const bool consecutive = src.widthsFrame + 1 == frame_;
        const bool changed = consecutive && src.widths.size() == 1 && src.lastWidths.size() == 1 &&
                             src.widths[0] != src.lastWidths[0];
        src.lastChanged = changed;
        if (consecutive)
            src.lastWidths.swap(src.widths);
        else
            src.lastWidths.clear();
        src.widths.clear();
        src.widthsFrame = frame_;
    }
    if (std::find(src.widths.begin(), src.widths.end(), width) == src.widths.end())
        src.widths.push_back(width);
}

int SpriteCache::rasterWidth(Source& src, int width) {
    if (!src.svg) return width;
    noteWidth(src, width);
    const bool still = std::find(src.lastWidths.begin(), src.lastWidths.end(), width) != src.lastWidths.end();
    const bool moving = !still && src.lastChanged && src.widths.size() == 1;
    // Only a size on the move is drawn from an animated width other than its own.
    const Raster* fit = fitting(src, width, moving);
    if (fit) return fit->width;
    return moving ? animatedWidth(width) : width;
}

// The worker of prepare(): one thread, started on first use, rasterising the SVGs asked for
// ahead in turn. Only it touches a job while it is queued or running; the drawing thread takes
// the finished ones under the lock.
struct SpriteCache::Ahead {
    struct Job {
        std::string sprite, file;
        int width = 0;
        SDL_Surface* surface = nullptr;
        std::string error;  // SDL's errors are per thread
    };
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> queue;
    std::vector<Job> done;
    std::optional<Job> running;
    bool stop = false;
    std::thread thread;

    explicit Ahead(const SpriteCache& cache) {
        thread = std::thread([this, &cache] {
            workerThread = true;
            std::unique_lock held(lock);
            for (;;) {
                changed.wait(held, [this] { return stop || !queue.empty(); });
                if (stop) return;
                running = std::move(queue.front());
                queue.pop_front();
                held.unlock();
                Source src;
                src.file = running->file;
                src.svg = true;
                SDL_Surface* surface = cache.load(src, running->width, 0);
                const std::string error = surface ? "" : SDL_GetError();
                held.lock();
                running->surface = surface;
                running->error = error;
                done.push_back(std::move(*running));
                running.reset();
                changed.notify_all();
            }
        });
    }
    ~Ahead() {
        {
            std::lock_guard held(lock);
            stop = true;
        }
        changed.notify_all();
        thread.join();
        for (Job& j : done)
            if (j.surface) SDL_FreeSurface(j.surface);
    }
    // Queued or being made (the caller holds the lock).
    bool making(const std::string& sprite, int width) const {
        auto is = [&](const Job& j) { return j.width == width && j.sprite == sprite; };
        return (running && is(*running)) || std::any_of(queue.begin(), queue.end(), is);
    }
    // Waits until no raster is being made (the caller holds the lock).
    void drain(std::unique_lock<std::mutex>& held) {
        changed.wait(held, [this] { return queue.empty() && !running; });
    }
};

void SpriteCache::prepare(const std::vector<DrawCommand>& commands) {
    for (const DrawCommand& c : commands) {
        if (c.kind != DrawCommand::Kind::Mesh || c.mesh.sprite.empty()) continue;
        Source* src = source(c.mesh.sprite);
        if (!src || !src->svg) continue;
        const int width = widthFor(*src, c.mesh.rasterSize);
        if (fitting(*src, width)) continue;
        if (!ahead_) ahead_ = std::make_unique<Ahead>(*this);
        std::lock_guard held(ahead_->lock);
        if (ahead_->making(c.mesh.sprite, width)) continue;
        ahead_->queue.push_back({c.mesh.sprite, src->file, width, nullptr, {}});
        ahead_->changed.notify_all();
    }
}

bool SpriteCache::makingAhead(const std::string& sprite, int width) const {
    if (!ahead_) return false;
    std::lock_guard held(ahead_->lock);
    return ahead_->making(sprite, width) ||
           std::any_of(ahead_->done.begin(), ahead_->done.end(),
                       [&](const Ahead::Job& j) { return j.width == width && j.sprite == sprite; });
}

bool SpriteCache::takeAhead(const std::string* sprite, int width) {
    if (!ahead_) return false;
    std::vector<Ahead::Job> done;
    bool waited = false;
    {
        std::unique_lock held(ahead_->lock);
        if (sprite && ahead_->making(*sprite, width)) {
            ahead_->changed.wait(held, [&] { return !ahead_->making(*sprite, width); });
            waited = true;
        }
        done.swap(ahead_->done);
    }
    for (Ahead::Job& j : done) {
        Source* src = source(j.sprite);
        const bool have = src && std::any_of(src->rasters.begin(), src->rasters.end(),
                                             [&](const Raster& r) { return r.width == j.width; });
        if (!src || have) {
            if (j.surface) SDL_FreeSurface(j.surface);
            continue;
        }
        if (!j.surface) SDL_SetError("%s", j.error.c_str());
        if (!upload(j.sprite, *src, j.width, j.surface)) continue;
        src->rasters.back().ahead = true;
        // Kept until drawn, a few at most: an ad that never shows leaves its raster to the
        // ordinary releases once newer ones come.
        std::vector<Raster*> kept;
        for (auto& [name, s] : sources_)
            for (Raster& r : s.rasters)
                if (r.ahead) kept.push_back(&r);
        if (kept.size() > kAheadKept)
            std::min_element(kept.begin(), kept.end(),
                             [](const Raster* a, const Raster* b) { return a->lastUse < b->lastUse; })[0]
                ->ahead = false;
    }
    return waited;
}

void SpriteCache::setRasterStore(const RasterStore* store) {
    if (ahead_) {
        std::unique_lock held(ahead_->lock);
        ahead_->drain(held);
    }
    store_ = store;
}

RasterCounts rasterCounts() {
    RasterCounts c;
    c.made = madeCount.load(std::memory_order_relaxed);
    c.madeOnDrawingThread = madeOnDrawingThreadCount.load(std::memory_order_relaxed);
    c.readBack = readBackCount.load(std::memory_order_relaxed);
    c.written = RasterStore::filesWritten();
    return c;
}

// SDL keeps one pixel-format record per format, shared by every surface of it, made by the
// first thread that asks and guarded by SDL's own lock. Held from here, the raster workers
// never make it: otherwise a record a worker made is read on this thread through that lock,
// which the thread sanitizer cannot see inside SDL, and it reports a race there is not.
SpriteCache::SpriteCache(SDL_Renderer* renderer, const Assets& assets, Log& log, size_t maxBytes,
                         size_t keepBytes)
    : renderer_(renderer),
      assets_(assets),
      log_(log),
      maxBytes_(maxBytes),
      keepBytes_(keepBytes),
      rgba_(SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32)) {}

void SpriteCache::nextFrame() {
    ++frame_;
    takeAhead();
    if (bytes_ > keepBytes_ && frame_ > kIdleFrames) evictOver(keepBytes_, frame_ - kIdleFrames);
}

SpriteCache::~SpriteCache() {
    ahead_.reset();  // its worker finishes the raster it is on
    evictOver(0);
    if (rgba_) SDL_FreeFormat(rgba_);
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
        if (SDL_Surface* kept = store_->find(src.file, width)) {
            readBackCount.fetch_add(1, std::memory_order_relaxed);
            return kept;
        }
    SDL_RWops* rw = SDL_RWFromFile(src.file.c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, width, height);
    SDL_RWclose(rw);
    if (surface) countMade();
    if (storable && surface) store_->keep(src.file, width, surface);
    return surface;
}

SDL_Texture* SpriteCache::upload(const std::string& sprite, Source& src, int width, bool animated) {
    return upload(sprite, src, width, load(src, width, 0), animated);
}

// Takes `surface` (may be null: the load failed) and makes the texture.
SDL_Texture* SpriteCache::upload(const std::string& sprite, Source& src, int width, SDL_Surface* surface,
                                 bool animated) {
    if (!surface || surface->w <= 0 || surface->h <= 0) {
        if (surface) SDL_FreeSurface(surface);
        fail(sprite, std::string("cannot read ") + src.file + " (" + SDL_GetError() + ")");
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4u;
    const SDL_Rect opaque = opaqueRect(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        fail(sprite, std::string("cannot make a texture (") + SDL_GetError() + ")");
        return nullptr;
    }
    evictOver(maxBytes_ > bytes ? maxBytes_ - bytes : 0);
    // A sprite that grows (a panel popping in) would leave a raster at every size it passed;
    // the smaller ones this frame did not draw are of no more use.
    // The animated widths stay: they serve the next time the size sweeps the same range.
    for (auto r = src.rasters.begin(); r != src.rasters.end();) {
        if (src.svg && !r->animated && !r->ahead && r->width < width && r->lastUse < frame_) {
            release(*r);
            r = src.rasters.erase(r);
        } else {
            ++r;
        }
    }
    src.rasters.push_back({width, texture, bytes, frame_, opaque, animated, nullptr, false});
    bytes_ += bytes;
    return texture;
}

const SpriteCache::Raster* SpriteCache::fitting(const Source& src, int width, bool animated) const {
    const Raster* best = nullptr;
    for (const Raster& r : src.rasters)
        if ((r.width == width || (src.svg && (animated || !r.animated) && rasterFits(r.width, width))) &&
            (!best || r.width < best->width))
            best = &r;
    return best;
}

void SpriteCache::prefetch(const std::vector<Want>& wants, bool newScene) {
    struct Job {
        const std::string* sprite;
        Source* src;
        int width;
        bool animated = false;  // drawn for a size on the move
        SDL_Surface* surface = nullptr;
        std::string error;  // SDL's errors are per thread
        // A large raster is drawn in bands by several workers; the first to start looks for it on
        // disk (the others wait for that) and makes the surface they all draw into.
        std::optional<SvgBands> svg;
        int bands = 1;
        std::once_flag started;
        bool kept = false;  // found on disk
        std::atomic<int> drawn{0};
        std::atomic<bool> failed{false};
    };
    std::vector<std::unique_ptr<Job>> jobs;
    if (newScene) {
        for (const Want& w : wants)
            if (Source* src = source(*w.sprite))
                if (auto* r = const_cast<Raster*>(fitting(*src, widthFor(*src, w.rasterSize))))
                    r->lastUse = frame_;
        evictOver(keepBytes_, frame_);
    }
    // Every width of the frame first: a sprite drawn at several is not one changing size.
    for (const Want& w : wants)
        if (Source* src = source(*w.sprite); src && src->svg) noteWidth(*src, widthFor(*src, w.rasterSize));
    for (const Want& w : wants) {
        Source* src = source(*w.sprite);
        if (!src || !src->svg) continue;
        const int width = rasterWidth(*src, widthFor(*src, w.rasterSize));
        if (std::any_of(src->rasters.begin(), src->rasters.end(),
                        [&](const Raster& r) { return r.width == width; }))
            continue;
        if (makingAhead(*w.sprite, width)) continue;  // texture() waits for it
        const bool queued = std::any_of(jobs.begin(), jobs.end(), [&](const std::unique_ptr<Job>& j) {
            return j->src == src && (j->width == width || (!j->animated && rasterFits(j->width, width)));
        });
        if (queued) continue;
        auto job = std::make_unique<Job>();
        job->sprite = w.sprite;
        job->src = src;
        job->width = width;
        job->animated = width != widthFor(*src, w.rasterSize);
        if (src->natural.x > 0 && src->natural.y > 0 &&
            SvgBands::count(width, static_cast<int>(std::ceil(width * src->natural.y / src->natural.x))) > 1)
            if ((job->svg = SvgBands::of(readFile(src->file), width)))
                job->bands = SvgBands::count(width, job->svg->rows());
        jobs.push_back(std::move(job));
    }
    // The widest first: the frame waits for the slowest, so it should start at once.
    std::stable_sort(jobs.begin(), jobs.end(),
                     [](const auto& a, const auto& b) { return a->width > b->width; });
    struct Item {
        Job* job;
        int band;
    };
    std::vector<Item> items;
    for (const auto& j : jobs)
        for (int band = 0; band < j->bands; ++band) items.push_back({j.get(), band});
    if (items.size() < 2) return;  // one is drawn as soon on this thread
    std::mutex errors;
    auto drawBand = [&](Job& j, int band) {
        std::call_once(j.started, [&] {
            if (store_) j.surface = store_->find(j.src->file, j.width);
            j.kept = j.surface != nullptr;
            if (j.kept) readBackCount.fetch_add(1, std::memory_order_relaxed);
            if (!j.surface) {
                j.surface = j.svg->makeTarget();
                countMade();
            }
        });
        if (j.kept) return;
        if (!j.surface || !j.svg->draw(band, j.bands, j.surface)) {
            std::lock_guard lock(errors);
            if (!j.failed.exchange(true)) j.error = SDL_GetError();
        }
        // The last band done keeps the whole raster for the next runs.
        if (j.drawn.fetch_add(1) + 1 == j.bands && !j.failed && store_)
            store_->keep(j.src->file, j.width, j.surface);
    };
    // Each worker holds the rasters it made until they are uploaded; a few are enough.
    const size_t workers =
        std::min<size_t>(items.size(), std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4));
    std::atomic<size_t> next{0};
    auto work = [&](bool worker) {
        workerThread = worker;
        // Each worker only reads its sources' file names and writes its own jobs' surfaces (a
        // banded job's surface: its own band's rows).
        for (size_t i = next++; i < items.size(); i = next++) {
            Job& j = *items[i].job;
            if (j.bands > 1) {
                drawBand(j, items[i].band);
                continue;
            }
            j.surface = load(*j.src, j.width, 0);
            if (!j.surface) j.error = SDL_GetError();
        }
    };
    std::vector<std::thread> pool;
    for (size_t i = 1; i < workers; ++i) pool.emplace_back(work, true);
    work(false);
    for (std::thread& t : pool) t.join();
    for (const auto& j : jobs) {  // the textures are made on this thread
        if (j->failed) {
            // A band that would not draw: the whole SVG at once instead, as an unbanded sprite is.
            if (j->surface) SDL_FreeSurface(j->surface);
            upload(*j->sprite, *j->src, j->width, j->animated);
            continue;
        }
        if (!j->surface) SDL_SetError("%s", j->error.c_str());
        upload(*j->sprite, *j->src, j->width, j->surface, j->animated);
    }
}

SDL_Texture* SpriteCache::texture(const std::string& sprite, Vec2 rasterSize, SDL_Rect* opaque,
                                  std::shared_ptr<const Coverage>* coverage) {
    if (opaque) *opaque = {0, 0, 0, 0};
    if (coverage) *coverage = nullptr;
    Source* src = source(sprite);
    if (!src) return nullptr;
    const int needed = widthFor(*src, rasterSize), width = rasterWidth(*src, needed);
    Raster* best = nullptr;
    for (Raster& r : src->rasters)
        if (r.width == width) best = &r;
    if (!best && takeAhead(&sprite, width))  // being made ahead: waiting costs less than making it again
        for (Raster& r : src->rasters)
            if (r.width == width) best = &r;
    if (!best) {
        if (!upload(sprite, *src, width, width != needed)) return nullptr;
        best = &src->rasters.back();
    }
    best->lastUse = frame_;
    best->ahead = false;
    if (opaque) *opaque = best->opaque;
    if (coverage && keepCoverage_) {
        if (!best->coverageLooked) lookForCoverage(*best);
        *coverage = best->coverage;
    }
    return best->texture;
}

// Reads a large raster's texels back from its texture once, a band of rows at a time through a
// small target texture (a sprite texture cannot be read, and a copy of the whole raster would
// double it for a moment), for the Coverage it may have. Only rasters drawn tinted, faded or
// added ask, so the texels of the many large sprites drawn plainly are not kept twice.
void SpriteCache::lookForCoverage(Raster& raster) {
    raster.coverageLooked = true;
    int w = 0, h = 0;
    Uint32 format = 0;
    if (!renderer_ || SDL_QueryTexture(raster.texture, &format, nullptr, &w, &h) != 0 ||
        static_cast<int64_t>(w) * h < kCoverageTexels)
        return;
    constexpr int kRows = 64;
    SDL_Surface* read = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* band = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, kRows);
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    if (read && band && SDL_SetRenderTarget(renderer_, band) == 0) {
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(raster.texture, &blend);
        SDL_GetTextureColorMod(raster.texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(raster.texture, &a);
        SDL_SetTextureBlendMode(raster.texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(raster.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(raster.texture, 255);
        bool ok = true;
        for (int y = 0; y < h && ok; y += kRows) {
            const int rows = std::min(kRows, h - y);
            const SDL_Rect from{0, y, w, rows}, to{0, 0, w, rows};
            ok = SDL_RenderCopy(renderer_, raster.texture, &from, &to) == 0 &&
                 SDL_RenderReadPixels(renderer_, &to, SDL_PIXELFORMAT_ARGB8888,
                                      static_cast<char*>(read->pixels) +
                                          static_cast<size_t>(y) * static_cast<size_t>(read->pitch),
                                      read->pitch) == 0;
        }
        if (ok) raster.coverage = coverageOf(read, raster.opaque.w <= 0 || raster.opaque.h <= 0);
        SDL_SetTextureBlendMode(raster.texture, blend);
        SDL_SetTextureColorMod(raster.texture, r, g, b);
        SDL_SetTextureAlphaMod(raster.texture, a);
        SDL_SetRenderTarget(renderer_, was);  // leaving the target restores its viewport and clip
    }
    if (band) SDL_DestroyTexture(band);
    if (read) SDL_FreeSurface(read);
    if (raster.coverage) {
        raster.bytes += raster.coverage->bytes();
        bytes_ += raster.coverage->bytes();
    }
}

// Drops least recently used textures until the cache holds at most `limit` bytes, keeping any
// drawn on frame `usedBefore` or later.
void SpriteCache::evictOver(size_t limit, uint64_t usedBefore) {
    while (bytes_ > limit) {
        Source* oldestSrc = nullptr;
        size_t oldestIndex = 0;
        for (auto& [name, src] : sources_) {
            for (size_t i = 0; i < src.rasters.size(); ++i) {
                // A raster made ahead stays for its first draw, but for the cache's hard limit.
                if (src.rasters[i].ahead && usedBefore != UINT64_MAX) continue;
                if (!oldestSrc || src.rasters[i].lastUse < oldestSrc->rasters[oldestIndex].lastUse) {
                    oldestSrc = &src;
                    oldestIndex = i;
                }
            }
        }
        if (!oldestSrc || oldestSrc->rasters[oldestIndex].lastUse >= usedBefore) return;
        release(oldestSrc->rasters[oldestIndex]);
        oldestSrc->rasters.erase(oldestSrc->rasters.begin() + static_cast<std::ptrdiff_t>(oldestIndex));
    }
}

void SpriteCache::release(Raster& raster) {
    SDL_DestroyTexture(raster.texture);
    bytes_ -= raster.bytes;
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
