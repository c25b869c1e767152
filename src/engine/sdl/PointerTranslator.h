// PointerTranslator: turns SDL mouse (left button) and touch events into the engine's single
// pointer, in renderer output pixels with the origin bottom-left and y up. The newest finger down
// is the pointer: one that goes down while another is held ends the older one's press with a
// cancelled release (it clicks nothing) and takes over. A touch the system cancels never gets
// its release from SDL 2 (on Wayland it is not even taken off SDL's list of fingers down), so
// "the first finger until it lifts" would leave every later touch unheard. cancel() ends a press
// whose release went elsewhere (the focus changed mid-touch). SDL's mouse events synthesised
// from touches are ignored so a touch is never seen twice.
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

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    std::optional<SDL_FingerID> finger_;  // the finger acting as the pointer
    bool mouseHeld_ = false;
    Vec2 last_{};  // where the pointer last was
};

}  // namespace engine::sdl
