// RasterStore: SVG rasters kept on disk between runs. Rasterising a full-screen SVG takes tens
// of milliseconds; reading back the pixels made last time takes one. A raster is found by the
// SVG file's path, size and modification time and the raster width, so an edited sprite or a
// new window size is rasterised afresh. Files are written whole (a temporary file renamed into
// place), so readers from several threads and a crash mid-write never see half a raster; the
// folder is trimmed back to a budget whenever it grows past it: first the rasters never read
// back (oldest written first), then the least recently read. Any failure only costs the speed-up.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::sdl {

class RasterStore {
public:
    explicit RasterStore(std::filesystem::path folder, uint64_t maxBytes = 96u << 20);

    // The raster of `svg` at `width`, or nullptr when none is stored (or it cannot be read).
    SDL_Surface* find(const std::string& svg, int width) const;
    void keep(const std::string& svg, int width, SDL_Surface* surface) const;  // does not take it
    // Drops the least recently used files while the folder holds more than the budget (also
    // done by keep() when a new file takes the folder past it).
    void trim() const;

    // The user's cache folder for rasters ($XDG_CACHE_HOME/smoulder/rasters, else under
    // ~/.cache); empty when neither is set.
    static std::filesystem::path defaultFolder();
    // Raster files written by every store of this process so far.
    static uint64_t filesWritten() { return filesWritten_.load(std::memory_order_relaxed); }

private:
    std::filesystem::path fileFor(const std::string& svg, int width) const;

    std::filesystem::path folder_;
    uint64_t maxBytes_;
    // What the folder holds as far as this store knows (its size at the last trim and what it
    // wrote since), and whether a trim is under way on some thread.
    mutable std::atomic<uint64_t> held_{0};
    mutable std::atomic<bool> trimming_{false};
    static inline std::atomic<uint64_t> filesWritten_{0};
};

}  // namespace engine::sdl
