/*
 * Sends each event by type to the mouse or the finger path, which share one press state: finger_,
 * mouseHeld_ and last_. A press opens it and the matching release closes it, while cancel() closes
 * it from outside at the last known position. Window and output sizes are asked of SDL at each
 * conversion, so a resize needs no notice here.
 */
#include "engine/sdl/PointerTranslator.h"

#include <algorithm>

namespace engine::sdl {

Vec2 PointerTranslator::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Window points (top-left origin) to output pixels: on high-DPI screens a point is several pixels.
Vec2 PointerTranslator::fromWindowPoints(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Vec2 out = outputSize();
    const float sx = out.x / static_cast<float>(std::max(ww, 1));
    const float sy = out.y / static_cast<float>(std::max(wh, 1));
    // The half aims at the middle of the point, and y turns upwards. With an 800x600 window and
    // 1600x1200 output, point (10, 20) becomes (21, 1159).
    return {(static_cast<float>(x) + 0.5f) * sx, out.y - (static_cast<float>(y) + 0.5f) * sy};
}

Vec2 PointerTranslator::fromNormalised(float x, float y) const {
    const Vec2 out = outputSize();
    return {x * out.x, (1.0f - y) * out.y};
}

std::optional<PointerInput> PointerTranslator::mouse(const SDL_Event& e) {
    using Kind = PointerInput::Kind;
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        return PointerInput{Kind::Move, fromWindowPoints(e.motion.x, e.motion.y)};
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Drops a press while already held and a release without a press, so button Downs and Ups
    // alternate.
    if (down == mouseHeld_) return std::nullopt;  // a lost release (focus change) re-pairs here
    mouseHeld_ = down;
    last_ = fromWindowPoints(e.button.x, e.button.y);
    return PointerInput{down ? Kind::Down : Kind::Up, last_};
}

std::optional<PointerInput> PointerTranslator::cancel() {
    if (!finger_ && !mouseHeld_) return std::nullopt;
    // Both holds are cleared together, so one release ends the press even if mouse and finger were
    // down at once.
    finger_.reset();
    mouseHeld_ = false;
    return PointerInput{PointerInput::Kind::Up, last_, true};
}

std::vector<PointerInput> PointerTranslator::finger(const SDL_Event& e) {
    using Kind = PointerInput::Kind;
    const Vec2 at = fromNormalised(e.tfinger.x, e.tfinger.y);
    if (e.type == SDL_FINGERDOWN) {
        std::vector<PointerInput> out;
        // Must run before finger_ and last_ are overwritten: the release belongs at the old
        // finger's position. With finger_ set, cancel() has a value to give.
        if (finger_) out.push_back(*cancel());  // held, or cancelled without a word: either way over
        finger_ = e.tfinger.fingerId;
        last_ = at;
        out.push_back({Kind::Down, at});
        return out;
    }
    if (!finger_ || *finger_ != e.tfinger.fingerId) return {};
    last_ = at;
    if (e.type == SDL_FINGERMOTION) return {{Kind::Move, at}};
    finger_.reset();
    return {{Kind::Up, at}};
}

std::vector<PointerInput> PointerTranslator::translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (auto p = mouse(event)) {
                // mouse() stores the position of button events only; moves are stored here so that
                // cancel() releases where the pointer is now.
                if (p->kind == PointerInput::Kind::Move) last_ = p->position;
                return {*p};
            }
            return {};
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return finger(event);
        default:
            return {};
    }
}

}  // namespace engine::sdl
