/*
 * Assembles registry, engine, scene provider and media systems into a world that tests step by
 * hand, keeping each log line for later counting. Loading a scene takes effect in a frame, so
 * load() runs one itself.
 */
#include "GameWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/Game.h"

namespace gametest {

GameWorld::GameWorld(int memoryMB) {
    // Set before the engine is built with this device.
    device.memoryMB = memoryMB;
    engine::registerMediaComponents(registry);
    game::registerGameComponents(registry);
    registry.resetStatics();
    engine = std::make_unique<engine::Engine>(registry, *store, device);
    engine->setAssets(&assets);
    engine->log().setStderr(false);
    engine->log().addSink([this](engine::LogLevel level, const std::string& text) {
        logs.push_back(std::string(engine::toString(level)) + ": " + text);
    });
    scenes = std::make_unique<engine::SceneFiles>(assets);
    engine->setSceneProvider(scenes.get());
    media = std::make_unique<engine::MediaSystems>(*engine);
}

GameWorld::~GameWorld() {
    // Media was built on the engine, so it goes first; the statics are cleared last, once no
    // component is left to use them.
    media.reset();
    engine.reset();
    registry.resetStatics();
}

void GameWorld::load(int index) {
    engine->loadScene(index);
    frames(1);
}

void GameWorld::frames(int count) {
    for (int i = 0; i < count; ++i) engine->frame(1.0f / 60.0f, false);
}

int GameWorld::count(const std::string& line) const {
    return static_cast<int>(std::count(logs.begin(), logs.end(), line));
}

}  // namespace gametest
