// Test world for animation, particles, sound and tweens: the core test engine with these
// component types registered, the animation and tween systems installed, and an asset folder
// of its own that a test fills with files.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "engine/media/Media.h"
#include "support/CoreFixtures.h"

namespace fxtest {

struct FxWorld : coretest::CoreWorld {
    std::filesystem::path root;
    std::unique_ptr<engine::Assets> assets;
    std::unique_ptr<engine::EngineSystem> animation, tweens;

    FxWorld() {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("smoulder-fx-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "animations");
        std::filesystem::create_directories(root / "sprites");
        assets = std::make_unique<engine::Assets>(root);
        engine->setAssets(assets.get());
        engine::registerAnimFxAudioComponents(registry);
        animation = engine::makeAnimationSystem(*engine);
        tweens = engine::makeTweenSystem(*engine);
        engine->addSystem(animation.get());
        engine->addSystem(tweens.get());
    }
    ~FxWorld() {
        engine->removeSystem(tweens.get());
        engine->removeSystem(animation.get());
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative) << text;
    }
    // Runs scene 0, built by `build` without callbacks, through a first frame of no time.
    template <class Build>
    void load(Build build) {
        scenes.scenes[0] = build;
        engine->loadScene(0);
        frame(1, 0.0f);
    }
};

}  // namespace fxtest
