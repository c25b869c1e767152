// A headless run's pictures: a renderer is made only for a run that takes a screenshot, when
// its first screenshot frame is drawn, and sprite pixels are read without one.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/headless/Pictures.h"
#include "engine/headless/Runner.h"
#include "engine/headless/Scenario.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"

namespace {

using namespace engine;

// Counts what the run asks of it; its renderer records the frames drawn and the files saved.
struct FakePictures : Pictures {
    struct Renderer : PictureBackend {
        FakePictures& owner;
        explicit Renderer(FakePictures& o) : owner(o) {}
        Vec2 outputSize() const override { return {4, 4}; }
        void draw(const std::vector<DrawCommand>&, Color) override { ++owner.drawn; }
        std::optional<Pixels> loadPixels(const std::string&, int, int) override { return std::nullopt; }
        bool savePng(const std::filesystem::path& file) override {
            owner.saved.push_back(file.string());
            return true;
        }
    };
    bool canMake = true;
    int made = 0, drawn = 0, pixelReads = 0;
    std::vector<std::string> saved;

    std::optional<RenderBackend::Pixels> loadPixels(const std::string&, int, int) override {
        ++pixelReads;
        return RenderBackend::Pixels{1, 1, {255, 0, 0, 255}};
    }
    std::unique_ptr<PictureBackend> makeRenderer(Vec2) override {
        ++made;
        return canMake ? std::make_unique<Renderer>(*this) : nullptr;
    }
};

class HeadlessPictures : public ::testing::Test {
protected:
    Registry registry;
    MemorySettingsStore store;
    FixedDevice device;
    Engine engine{registry, store, device};
    Assets assets{SMOULDER_TEST_DATA_DIR};
    FakePictures pictures;
    HeadlessRenderer renderer{pictures, {4, 4}};
    std::string errors;

    // Runs the scenario as the app does: the runner's hook ahead of the media systems.
    int run(const std::string& text) {
        engine.log().setStderr(false);
        Scenario s = parseScenario("t.scn", text, {60, &registry, nullptr});
        Trace trace;
        ScenarioRunner runner(engine, device, assets, trace);
        runner.setScreenshotRenderer(&renderer);
        MediaSystems media(engine);
        media.setRenderBackend(&renderer);
        std::stringstream err;
        auto* old = std::cerr.rdbuf(err.rdbuf());
        int status = runner.run(&s, {});
        std::cerr.rdbuf(old);
        errors = err.str();
        return status;
    }
};

TEST_F(HeadlessPictures, RunWithoutScreenshotMakesNoRenderer) {
    EXPECT_EQ(run("at 10f focus lost\n"), 0) << errors;
    EXPECT_EQ(pictures.made, 0);
    EXPECT_FALSE(renderer.hasRenderer());
    // Pixels are read all the same, from the app's pictures.
    auto pixels = renderer.loadPixels("any", 1, 1);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->rgba[0], 255);
    EXPECT_EQ(pictures.pixelReads, 1);
}

TEST_F(HeadlessPictures, ScreenshotsShareOneRendererMadeAtTheFirst) {
    EXPECT_EQ(run("at 3f screenshot a.png\nat 5f screenshot b.png\nat 8f focus lost\n"), 0) << errors;
    EXPECT_EQ(pictures.made, 1);
    EXPECT_EQ(pictures.drawn, 2);  // frames 3 and 5 only
    EXPECT_EQ(pictures.saved, (std::vector<std::string>{"a.png", "b.png"}));
}

TEST_F(HeadlessPictures, ScreenshotFailsWhenNoRendererCanBeMade) {
    pictures.canMake = false;
    EXPECT_EQ(run("at 2f screenshot a.png\nat 4f screenshot b.png\n"), 1);
    EXPECT_EQ(pictures.made, 1);  // not asked again for the second
    EXPECT_NE(errors.find("t.scn:1: screenshot a.png: no renderer is available for screenshots"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("t.scn:2: screenshot b.png"), std::string::npos) << errors;
}

}  // namespace
