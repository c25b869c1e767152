// PointerTranslator: turns SDL mouse (left button) and touch events into the engine's single
// pointer, in renderer output pixels with the origin bottom-left and y up. The first finger down
// is the pointer until it lifts; SDL's mouse events synthesised from touches are ignored so a
// touch is never seen twice.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/core/Engine.h"

namespace engine::sdl {

class PointerTranslator {
public:
    PointerTranslator(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    // The pointer event for `event`, if it is one.
    std::optional<PointerInput> translate(const SDL_Event& event);

private:
    Vec2 fromWindowPoints(int x, int y) const;
    Vec2 fromNormalised(float x, float y) const;
    Vec2 outputSize() const;
    std::optional<PointerInput> mouse(const SDL_Event& event);
    std::optional<PointerInput> finger(const SDL_Event& event);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::optional<SDL_FingerID> finger_;  // the finger acting as the pointer
    bool mouseHeld_ = false;
};

}  // namespace engine::sdl
