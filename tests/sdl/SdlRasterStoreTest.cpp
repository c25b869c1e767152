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

TEST_F(SdlRasterStore, TrimDropsTheOldestPastTheBudget) {
    const uint64_t one = 20 + 100 * 100 * 4;  // header and pixels
    const RasterStore store(dir / "cache", 3 * one);
    SDL_Surface* raster = pattern(100, 100);
    for (int w = 0; w < 5; ++w) {
        std::ofstream(dir / ("s" + std::to_string(w) + ".svg")) << w;
        store.keep((dir / ("s" + std::to_string(w) + ".svg")).string(), 100, raster);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // distinct file times
    }
    store.trim();
    int left = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "cache")) ++left;
    EXPECT_EQ(left, 2);  // down to three quarters of the budget
    SDL_Surface* newest = store.find((dir / "s4.svg").string(), 100);
    EXPECT_NE(newest, nullptr);
    EXPECT_EQ(store.find((dir / "s0.svg").string(), 100), nullptr);
    SDL_FreeSurface(newest);
    SDL_FreeSurface(raster);
}

}  // namespace
