// TextCache: SDL_ttf fonts by pixel size and weight, and the textures of rendered strings (white,
// tinted when drawn), kept for a bounded number of strings and dropped least recently used first.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/media/render/RenderBackend.h"
#include "engine/sdl/Fonts.h"

namespace engine::sdl {

class TextCache {
public:
    // `fonts`: the faces to draw with (findFonts); without them no text is drawn, after one warning.
    TextCache(SDL_Renderer* renderer, Log& log, std::optional<FontFiles> fonts, size_t maxStrings = 512);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Run {
        SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
        int width = 0, height = 0;
    };
    // The rendered text, wrapped at `wrapWidth` pixels and aligned line by line.
    Run render(const DrawText& text, int wrapWidth);
    void nextFrame() { ++frame_; }

private:
    struct Entry {
        Run run;
        uint64_t lastUse = 0;
    };
    TTF_Font* font(int pixels, bool bold);
    void evictOldest();

    SDL_Renderer* renderer_;
    Log& log_;
    size_t maxStrings_;
    std::optional<FontFiles> fontFiles_;
    bool ttfReady_ = false;
    bool fontMissingLogged_ = false;
    uint64_t frame_ = 0;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, Entry> strings_;
};

}  // namespace engine::sdl
