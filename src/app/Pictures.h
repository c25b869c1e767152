// The pictures of a headless run from SDL: sprite pixels read without a renderer, and the
// offscreen software renderer, made only for a run that takes a screenshot.
#pragma once

#include <memory>

#include "engine/headless/Pictures.h"

namespace engine {
class Assets;
class Log;
}  // namespace engine

namespace app {

std::unique_ptr<engine::Pictures> makeSdlPictures(const engine::Assets& assets, engine::Log& log);

}  // namespace app
