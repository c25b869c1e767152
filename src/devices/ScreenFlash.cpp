/*
 * Turns torch requests into a white quad laid over the scene: set() stores the wish and lit()
 * decides whether it shows. The renderer asks lit() on each draw, so a flash that had to wait
 * starts on a later frame without another set(). Drawing can therefore change the torch's state
 * and its write count.
 */
#include "devices/ScreenFlash.h"

#include <chrono>

namespace devices {

ScreenFlashTorch::ScreenFlashTorch(Clock clock) : clock_(std::move(clock)) {
    if (!clock_)
        clock_ = [] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        };
}

bool ScreenFlashTorch::set(bool on, std::string&) {
    wanted_ = on;
    lit();
    return true;
}

bool ScreenFlashTorch::lit() {
    if (!wanted_) {
        if (shown_) ++writes_;
        shown_ = false;
        return false;
    }
    if (shown_) return true;
    const double now = clock_();
    // A hair of slack, so twenty frames at 60 fps count as the third of a second they make.
    if (now - litAt_ < kMinSecondsBetweenFlashes - 1e-6) return false;
    shown_ = true;
    // Spacing runs from one lighting to the next, not from the off: lit at 10.0 and put out at
    // 10.1, an on at 10.2 stays dark until about 10.333.
    litAt_ = now;
    ++writes_;
    return true;
}

void ScreenFlashRenderer::draw(const std::vector<engine::DrawCommand>& commands, engine::Color clearColor) {
    if (!torch_.lit()) {
        inner_.draw(commands, clearColor);
        return;
    }
    withFlash_ = commands;
    const engine::Vec2 s = inner_.outputSize();
    engine::DrawCommand flash;
    flash.mesh.rasterSize = s;
    flash.mesh.vertices = {{{0, 0}, kWash, {0, 1}},
                           {{0, s.y}, kWash, {0, 0}},
                           {{s.x, s.y}, kWash, {1, 0}},
                           {{s.x, 0}, kWash, {1, 1}}};
    flash.mesh.indices = {0, 1, 2, 0, 2, 3};
    withFlash_.push_back(std::move(flash));
    inner_.draw(withFlash_, clearColor);
}

}  // namespace devices
