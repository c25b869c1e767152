// SVG rasters kept on disk between runs: found again only for the same file and width, never
// half-read, and trimmed back to a budget.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SdlTestSupport.h"
#include "engine/sdl/RasterStore.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::RasterStore;

struct SdlRasterStore : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("smoulder-rasters-" + std::to_string(::getpid()));
    fs::path svg = dir / "sprite.svg";
    void SetUp() override {
        fs::create_directories(dir);
        std::ofstream(svg) << "<svg/>";
    }
    void TearDown() override { fs::remove_all(dir); }

    static SDL_Surface* pattern(int w, int h) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        auto* p = static_cast<uint8_t*>(s->pixels);
        for (int i = 0; i < s->pitch * h; ++i) p[i] = static_cast<uint8_t>(i * 7);
        return s;
    }
    static bool same(SDL_Surface* a, SDL_Surface* b) {
        if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
        for (int y = 0; y < a->h; ++y)
            if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch,
                            static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                            static_cast<size_t>(a->w) * 4) != 0)
                return false;
        return true;
    }
};

TEST_F(SdlRasterStore, KeptRasterIsFoundForTheSameFileAndWidthOnly) {
    const RasterStore store(dir / "cache");
    SDL_Surface* raster = pattern(30, 20);
    EXPECT_EQ(store.find(svg.string(), 30), nullptr);
    store.keep(svg.string(), 30, raster);
    SDL_Surface* back = store.find(svg.string(), 30);
    EXPECT_TRUE(same(raster, back));
    SDL_FreeSurface(back);
    EXPECT_EQ(store.find(svg.string(), 31), nullptr);  // another width
    store.keep(svg.string(), 29, raster);              // the rasteriser may round the width asked for
    back = store.find(svg.string(), 29);
    EXPECT_TRUE(same(raster, back));
    SDL_FreeSurface(back);

    std::ofstream(svg) << "<svg width='2'/>";  // the artwork changed
    EXPECT_EQ(store.find(svg.string(), 30), nullptr);
    store.keep(svg.string(), 30, raster);
    for (const auto& e : fs::directory_iterator(dir / "cache"))  // a file cut short reads as none
        fs::resize_file(e.path(), fs::file_size(e.path()) / 2);
    EXPECT_EQ(store.find(svg.string(), 30), nullptr);
    SDL_FreeSurface(raster);
}

// Past the budget the folder is trimmed as soon as a file takes it there: the rasters only
// written go first, oldest first, and a raster read back (one every start needs) outlives them
// however long ago it was written.
TEST_F(SdlRasterStore, TrimDropsTheLeastRecentlyUsedAsSoonAsTheBudgetIsPassed) {
    const uint64_t one = 20 + 100 * 100 * 4;  // header and pixels
    const RasterStore store(dir / "cache", 3 * one);
    SDL_Surface* raster = pattern(100, 100);
    auto file = [this](int i) { return (dir / ("s" + std::to_string(i) + ".svg")).string(); };
    auto count = [this] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "cache")) ++n;
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        std::ofstream(file(i)) << i;
        store.keep(file(i), 100, raster);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // distinct file times
    }
    EXPECT_EQ(count(), 3);                      // at the budget, not past it
    SDL_FreeSurface(store.find(file(0), 100));  // the oldest written, but read again
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ofstream(file(3)) << 3;
    store.keep(file(3), 100, raster);
    EXPECT_EQ(count(), 2);  // down to three quarters of the budget at once
    for (int i : {0, 3}) {
        SDL_Surface* kept = store.find(file(i), 100);
        EXPECT_NE(kept, nullptr) << i;
        SDL_FreeSurface(kept);
    }
    for (int i : {1, 2}) EXPECT_EQ(store.find(file(i), 100), nullptr) << i;
    SDL_FreeSurface(raster);
}

}  // namespace
