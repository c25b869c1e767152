// GameWorld: the real scene files and game components in an in-process engine (no window, no
// sound), stepped at 60 frames per second. Resets the game's class-wide state, which otherwise
// lives for the whole test program as it would for a run of the app.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/store/SettingsStore.h"

namespace gametest {

struct GameWorld {
    engine::Registry registry;
    std::unique_ptr<engine::SettingsStore> store = engine::makeMemorySettings();
    engine::FixedDevice device;
    engine::Assets assets{SMOULDER_ASSETS_DIR};
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::SceneFiles> scenes;
    std::unique_ptr<engine::MediaSystems> media;
    std::vector<std::string> logs;  // every log line, "level: text"

    explicit GameWorld(int memoryMB = 4096);
    ~GameWorld();

    void load(int index);  // requests the scene and runs the frame that switches to it
    void frames(int count);
    int count(const std::string& line) const;  // log lines equal to "level: text"
};

}  // namespace gametest
