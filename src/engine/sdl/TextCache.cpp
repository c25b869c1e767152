/*
 * Turns strings into textures and keeps them, so that text drawn again costs a lookup instead of a
 * raster. A draw goes through render, which builds a key, returns the stored run on a hit, and
 * otherwise gets a font, rasterises, uploads and stores the result. The cache owns the textures,
 * so a run handed out earlier is good only until its entry is evicted.
 */
#include "engine/sdl/TextCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::sdl {

namespace {

int wrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Holds what shapes the raster: 24 px bold wrapped at 300 begins "24b300a". The text comes last,
// so digits or bars in it cannot be mistaken for the other fields.
std::string keyOf(const DrawText& text, int pixels, int wrapWidth) {
    return std::to_string(pixels) + (text.bold ? "b" : "r") + std::to_string(wrapWidth) + "a" +
           std::to_string(static_cast<int>(text.align)) + "|" + text.text;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Log& log, std::optional<FontFiles> fonts, size_t maxStrings)
    : renderer_(renderer), log_(log), maxStrings_(maxStrings), fontFiles_(std::move(fonts)) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_)
        log_.warning(std::string("text: SDL_ttf does not start (") + TTF_GetError() + "); no text drawn");
}

TextCache::~TextCache() {
    for (auto& [key, entry] : strings_) SDL_DestroyTexture(entry.run.texture);
    // Fonts must be closed before TTF_Quit; sizes that failed to open are stored as null.
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

TTF_Font* TextCache::font(int pixels, bool bold) {
    const auto key = std::make_pair(pixels, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // SDL_ttf sizes are points at 72 dpi, that is pixels.
    const std::string file = !fontFiles_ ? "" : (bold ? fontFiles_->bold : fontFiles_->regular).string();
    TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixels);
    if (!f && !fontMissingLogged_) {
        fontMissingLogged_ = true;
        log_.warning(file.empty() ? std::string("text: no font was found; no text is drawn")
                                  : "text: cannot open font " + file + " (" + TTF_GetError() +
                                        "); that text is not drawn");
    }
    // A failure is stored too, so the file is not tried again on every draw.
    fonts_[key] = f;
    return f;
}

void TextCache::evictOldest() {
    auto oldest = std::min_element(strings_.begin(), strings_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    if (oldest == strings_.end()) return;
    SDL_DestroyTexture(oldest->second.run.texture);
    strings_.erase(oldest);
}

TextCache::Run TextCache::render(const DrawText& text, int wrapWidth) {
    if (!ttfReady_ || text.text.empty()) return {};
    // Sizes are rounded before the key is made, so 23.8 and 24.2 share one entry.
    const int pixels = static_cast<int>(std::lround(std::clamp(text.fontSize, 1.0f, 512.0f)));
    const std::string key = keyOf(text, pixels, wrapWidth);
    if (auto it = strings_.find(key); it != strings_.end()) {
        it->second.lastUse = frame_;
        return it->second.run;
    }
    TTF_Font* f = font(pixels, text.bold);
    if (!f) return {};
    // Alignment is state of the shared font, so it is set before each raster.
    TTF_SetFontWrappedAlign(f, wrappedAlign(text.align));
    // A wrap width of 0 breaks only at newlines; a negative one would turn huge in the unsigned
    // cast.
    SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), {255, 255, 255, 255},
                                                          static_cast<Uint32>(std::max(wrapWidth, 0)));
    Run run;
    if (surface) {
        run = {SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
        SDL_FreeSurface(surface);
    }
    if (run.texture) SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
    // Making room before the insert keeps the count within maxStrings_.
    if (strings_.size() >= maxStrings_) evictOldest();
    strings_[key] = {run, frame_};
    return run;
}

}  // namespace engine::sdl
