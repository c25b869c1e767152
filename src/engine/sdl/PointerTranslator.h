// PointerTranslator: turns SDL mouse (left button) and touch events into the engine's single
// pointer, in renderer output pixels with the origin bottom-left and y up. The first finger down
// is the pointer until it lifts; SDL's mouse events synthesised from touches are ignored so a
// touch is never seen twice. A press whose release never comes (the system cancelled the touch,
// the focus went elsewhere mid-touch) is ended by cancel(), or by the next press once its finger
// is no longer on the screen, so it never leaves the pointer deaf.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "engine/core/Engine.h"

namespace engine::sdl {

class PointerTranslator {
public:
    PointerTranslator(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    // The pointer events for `event` (none, one, or a cancelled release and a new press).
    std::vector<PointerInput> translate(const SDL_Event& event);
    // Ends the press in progress, if any, with a release that clicks nothing.
    std::optional<PointerInput> cancel();

private:
    Vec2 fromWindowPoints(int x, int y) const;
    Vec2 fromNormalised(float x, float y) const;
    Vec2 outputSize() const;
    std::optional<PointerInput> mouse(const SDL_Event& event);
    std::vector<PointerInput> finger(const SDL_Event& event);
    bool fingerStillDown() const;

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::optional<SDL_FingerID> finger_;  // the finger acting as the pointer
    SDL_TouchID touch_ = 0;               // the device it is on
    bool mouseHeld_ = false;
    Vec2 last_{};  // where the pointer last was
};

}  // namespace engine::sdl
