/*
 * Passes drawing through unchanged while the torch is off; while it is on, appends a translucent
 * quad the size of the output after the frame's own commands.
 */
#include "devices/ScreenFlash.h"

namespace devices {

void ScreenFlashRenderer::draw(const std::vector<engine::DrawCommand>& commands, engine::Color clearColor) {
    if (!torch_.lit()) {
        inner_.draw(commands, clearColor);
        return;
    }
    // Assigning to a member lets the list's storage be reused between frames.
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
