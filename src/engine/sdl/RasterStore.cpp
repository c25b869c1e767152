#include "engine/sdl/RasterStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include <unistd.h>

namespace engine::sdl {

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'S', 'M', 'R', '1'};
constexpr std::chrono::hours kUnreadAge{24 * 365 * 10};

// Written and read as raw memory, so the field order is the file format, in this machine's byte
// order.
struct Header {
    char magic[4];
    uint32_t asked;  // the width asked for (the rasteriser may round it)
    uint32_t width, height, format;
};

}  // namespace

RasterStore::RasterStore(fs::path folder, uint64_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}

// A variable that is set but empty counts as unset. With neither available the result is empty,
// which disables the store.
fs::path RasterStore::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return fs::path(xdg) / "smoulder" / "rasters";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".cache" / "smoulder" / "rasters";
    return {};
}

// Size and modification time are part of the key, so an edited SVG gets a new name and its old
// raster stays until trim removes it. An SVG that cannot be examined gives an empty path, and the
// callers give up.
fs::path RasterStore::fileFor(const std::string& svg, int width) const {
    std::error_code ec;
    const auto size = fs::file_size(svg, ec);
    if (ec) return {};
    const auto stamp = fs::last_write_time(svg, ec).time_since_epoch().count();
    if (ec) return {};
    const std::string key = svg + "|" + std::to_string(size) + "|" + std::to_string(stamp);
    char name[64];
    std::snprintf(name, sizeof name, "%016zx-%d.raster", std::hash<std::string>{}(key), width);
    return folder_ / name;
}

SDL_Surface* RasterStore::find(const std::string& svg, int width) const {
    if (folder_.empty()) return nullptr;
    const fs::path file = fileFor(svg, width);
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    Header h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kMagic, 4) != 0 ||
        h.asked != static_cast<uint32_t>(width) || h.width == 0 || h.width > 16384 || h.height == 0 ||
        h.height > 16384)
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height),
                                                    32, h.format);
    if (!s) return nullptr;
    const size_t row = static_cast<size_t>(h.width) * 4u;
    auto* bytes = static_cast<char*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        if (!in.read(bytes + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                     static_cast<std::streamsize>(row))) {
            SDL_FreeSurface(s);  // cut short: rasterise afresh
            return nullptr;
        }
    // A raster read is one in use: the trim goes by the file time, so the rasters every start
    // reads (the splash, the menu) stay while those only written go first.
    std::error_code ec;
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return s;
}

void RasterStore::keep(const std::string& svg, int width, SDL_Surface* s) const {
    if (folder_.empty() || !s || s->format->BytesPerPixel != 4 || width <= 0) return;
    const fs::path file = fileFor(svg, width);
    if (file.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    static std::atomic<unsigned> serial{0};
    const fs::path temp =
        file.string() + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        const Header h{{kMagic[0], kMagic[1], kMagic[2], kMagic[3]},
                       static_cast<uint32_t>(width),
                       static_cast<uint32_t>(s->w),
                       static_cast<uint32_t>(s->h),
                       s->format->format};
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        const auto* bytes = static_cast<const char*>(s->pixels);
        for (int y = 0; y < s->h; ++y)
            out.write(bytes + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                      static_cast<std::streamsize>(static_cast<size_t>(s->w) * 4u));
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) {
        fs::remove(temp, ec);
        return;
    }
    filesWritten_.fetch_add(1, std::memory_order_relaxed);
    // Written but not yet read back, a raster ranks below every one a later run read (a file's
    // time is its rank in the trim): a session at a one-off window size then loses its own
    // rasters first, not those every start reads.
    fs::last_write_time(file, fs::file_time_type::clock::now() - kUnreadAge, ec);
    // Past the budget while the app runs (a session at a large window size writes more than
    // the folder may hold), the folder is trimmed at once rather than at the next start.
    const uint64_t bytes = sizeof(Header) + static_cast<uint64_t>(s->w) * static_cast<uint64_t>(s->h) * 4u;
    if (held_.fetch_add(bytes) + bytes > maxBytes_ && !trimming_.exchange(true)) {
        trim();
        trimming_ = false;
    }
}

void RasterStore::trim() const {
    if (folder_.empty()) return;
    std::error_code ec;
    struct Entry {
        fs::path path;
        fs::file_time_type time;
        uint64_t size;
    };
    std::vector<Entry> entries;
    uint64_t total = 0;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        std::error_code ignore;
        if (!e.is_regular_file(ignore)) continue;
        const uint64_t size = e.file_size(ignore);
        entries.push_back({e.path(), e.last_write_time(ignore), size});
        total += size;
    }
    if (total > maxBytes_) {
        // Least recently used first: a read refreshes a file's time.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.time < b.time; });
        for (const Entry& e : entries) {
            if (total <= maxBytes_ * 3 / 4) break;  // some room, so the next runs do not trim again
            std::error_code ignore;
            if (fs::remove(e.path, ignore)) total -= e.size;
        }
    }
    held_ = total;
}

}  // namespace engine::sdl
