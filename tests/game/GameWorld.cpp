#include "GameWorld.h"

#include <algorithm>

#include "ads/AdCaller.h"
#include "engine/core/Log.h"
#include "game/Game.h"
#include "menu/MoveTweener.h"
#include "menu/Selection.h"
#include "menu/SplashScript.h"
#include "smoking/UiGameplay.h"

namespace gametest {

void resetGameStatics() {
    game::Selection::isCigrete = game::Selection::isCigar = game::Selection::isPipe = false;
    game::Selection::isVape = game::Selection::isDoit = false;
    game::Selection::cigarSel = game::Selection::stickerSel = game::Selection::vapessel = 0;
    game::Selection::smoketypeSelect = 0;
    game::SplashScript::ischeckStart = false;
    game::MoveTweener::playTweenForOnce = true;
    game::AdCaller::_countAds = 0;
}

GameWorld::GameWorld(int memoryMB) {
    resetGameStatics();
    device.memoryMB = memoryMB;
    engine::registerMediaComponents(registry);
    game::registerGameComponents(registry);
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
    media.reset();
    engine.reset();
    resetGameStatics();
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
