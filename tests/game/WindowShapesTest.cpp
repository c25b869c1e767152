// Every window shape keeps the menu's and the smoking scene's controls on the screen: the
// portrait layout fits inside a landscape, square or tall window.
#include <gtest/gtest.h>

#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "engine/media/ui/Ui.h"

namespace gametest {

namespace {

// Each control (button or press-and-hold trigger) of the scene, active or not, whose rectangle
// leaves the screen, by path.
std::vector<std::string> controlsOffScreen(engine::Engine& engine, engine::Vec2 screen) {
    std::vector<std::string> out;
    const auto roots = engine.roots();
    std::vector<engine::GameObject*> stack(roots.begin(), roots.end());
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        for (engine::GameObject* child : o->children()) stack.push_back(child);
        auto* rect = o->getComponent<engine::RectTransform>();
        if (!rect || (!o->getComponent<engine::Button>() && !o->getComponent<engine::PointerTrigger>()))
            continue;
        engine::Vec2 c[4];
        rect->screenCorners(c);
        for (const engine::Vec2& p : c)
            if (p.x < -0.5f || p.y < -0.5f || p.x > screen.x + 0.5f || p.y > screen.y + 0.5f) {
                out.push_back(o->path());
                break;
            }
    }
    return out;
}

}  // namespace

TEST(WindowShapes, NoControlIsEverOffScreen) {
    const engine::Vec2 shapes[] = {{540, 960}, {1080, 1920}, {1000, 700},
                                   {800, 960}, {1920, 1080}, {600, 1400}};
    for (engine::Vec2 screen : shapes) {
        const std::string shape = std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y));
        GameWorld world;
        world.device.screen = screen;
        world.load(0);
        world.frames(300);  // past the splash, the panels in place
        EXPECT_EQ(controlsOffScreen(*world.engine, screen), std::vector<std::string>{})
            << "menu at " << shape;
        world.load(2);
        world.frames(60);
        EXPECT_EQ(controlsOffScreen(*world.engine, screen), std::vector<std::string>{})
            << "smoking scene at " << shape;
    }
}

}  // namespace gametest
