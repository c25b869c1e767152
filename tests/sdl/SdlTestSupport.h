// Helpers for the SDL backend tests: reading a PNG back and looking at its pixels in engine
// screen space (origin bottom-left, y up).
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Math.h"

namespace sdltest {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Each channel is compared on its own and the limit is inclusive: with the default of 8, (255, 0,
// 0) matches (247, 8, 0) but not (246, 0, 0).
inline bool near(Rgb a, Rgb b, int tolerance = 8) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::string show(Rgb c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class Png {
public:
    explicit Png(const std::filesystem::path& file) {
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (!loaded) return;
        // RGBA32 puts the bytes in memory as r, g, b, a on either endianness, so at() can index
        // them without asking what format the file had.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return;
        width_ = rgba->w;
        height_ = rgba->h;
        const auto* bytes = static_cast<const uint8_t*>(rgba->pixels);
        // Rows are copied one at a time because the surface's pitch may exceed width * 4; the
        // packed result lets at() find a row from the width alone.
        for (int y = 0; y < height_; ++y)
            pixels_.insert(pixels_.end(), bytes + y * rgba->pitch, bytes + y * rgba->pitch + width_ * 4);
        SDL_FreeSurface(rgba);
    }
    // A failed load or conversion returns from the constructor early and leaves the width at 0.
    bool valid() const { return width_ > 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The pixel that covers engine screen point p (bottom-left origin).
    Rgb at(engine::Vec2 p) const {
        const int x = static_cast<int>(std::floor(p.x));
        // Flips y, since stored rows run top first: in a 64-pixel-high image y = 45 lands on row
        // 18, and y = 0 on row 63.
        const int row = height_ - 1 - static_cast<int>(std::floor(p.y));
        if (x < 0 || x >= width_ || row < 0 || row >= height_) return {-1, -1, -1};
        const size_t i =
            (static_cast<size_t>(row) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

// The process id keeps test processes running at the same time apart; within one process the same
// name gives the same path again.
inline std::filesystem::path tempPng(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("smoulder-sdl-" + std::to_string(::getpid()) + "-" + name + ".png");
}

}  // namespace sdltest
