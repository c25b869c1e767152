// The window loop's platform conventions under SDL's dummy video driver, with SDL events pushed
// from inside the frames (so each lands in a frame of its own): what counts as the app leaving
// the foreground, a touch whose release never comes, and the back key.
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/render/Renderers.h"
#include "engine/sdl/Sdl.h"
#include "support/CoreFixtures.h"

namespace {

using Kind = engine::PointerInput::Kind;

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = e.tfinger.y = 0.5f;
    return e;
}

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

// Pushes the events given for each frame at the end of its update, so the loop reads them before
// the next frame; records the focus callbacks and the pointer input the engine sampled.
class Script : public engine::Component {
public:
    std::map<int, std::vector<SDL_Event>> at;
    std::vector<std::pair<int, bool>> focus;  // the frames updated before each callback, and its value
    std::vector<engine::PointerInput> pointer;
    int frames = 0;
    int takeBacks = 0;  // how many back keys this component takes (the rest are left)
    int backsTaken = 0;

    void update() override {
        ++frames;
        engine::Input& in = engine().input();
        pointer.insert(pointer.end(), in.frameEvents().begin(), in.frameEvents().end());
        if (in.backPressed() && backsTaken < takeBacks) {
            in.takeBack();
            ++backsTaken;
        }
        for (SDL_Event& e : at[frames]) SDL_PushEvent(&e);
    }
    void onApplicationFocus(bool focused) override { focus.emplace_back(frames, focused); }
};

struct Window {
    engine::Registry registry;
    coretest::CoreMemoryStore store;
    engine::FixedDevice device;
    engine::Assets assets{std::filesystem::path(SMOULDER_TEST_DATA_DIR) / "sdl"};
    engine::Engine engine{registry, store, device};
    std::optional<engine::MediaSystems> media;
    Script* script = nullptr;
    engine::sdl::WindowOptions options;

    Window() {
        engine::registerMediaComponents(registry);
        engine.setAssets(&assets);
        engine.log().setStderr(false);
        media.emplace(engine);
        engine::GameObject& o = engine.createObject("Main Camera");
        o.addComponent<engine::Camera>();
        script = &o.addComponent<Script>();
        options.quitAfterSeconds = 1.5;  // ample for the few frames each test scripts
    }
    int run() { return engine::sdl::runWindow(engine, *media, assets, options); }
};

// Minimising and hiding are the background; a click on another desktop window and back is only
// a keyboard focus change and brings no focus callback (so no "welcome back" ad), unless the
// session is a phone shell, where losing the keyboard means another app is in front.
TEST(WindowPlatform, TheEngineFocusIsTheForegroundNotTheKeyboardFocus) {
    using Calls = std::vector<std::pair<int, bool>>;
    struct Case {
        bool phoneShell;
        Calls expected;
    };
    for (const Case& c :
         {Case{false, {{6, false}, {8, true}}}, Case{true, {{2, false}, {4, true}, {6, false}, {8, true}}}}) {
        Window w;
        w.options.keyboardFocusIsForeground = c.phoneShell;
        w.script->at[2] = {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)};
        w.script->at[4] = {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)};
        w.script->at[6] = {windowEvent(SDL_WINDOWEVENT_MINIMIZED)};
        w.script->at[8] = {windowEvent(SDL_WINDOWEVENT_RESTORED)};
        w.script->at[10] = {windowEvent(SDL_WINDOWEVENT_RESTORED)};  // from maximised: no change
        w.script->at[12] = {key(SDLK_ESCAPE)};                       // ends the run
        EXPECT_EQ(w.run(), 0);
        EXPECT_EQ(w.script->frames, 13);
        EXPECT_EQ(w.script->focus, c.expected) << "phone shell " << c.phoneShell;
    }
}

// A finger whose release never arrives (the system cancelled the touch) must not keep later
// touches out; nor may one cut off by a focus change. Each is ended by a release that is marked
// cancelled, so nothing under it is clicked, and the next finger is the pointer.
TEST(WindowPlatform, ATouchWhoseReleaseNeverComesLeavesTheNextTapWorking) {
    for (bool focusChange : {false, true}) {
        Window w;
        w.script->at[2] = {finger(SDL_FINGERDOWN, 7)};
        if (focusChange) w.script->at[3] = {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)};
        w.script->at[5] = {finger(SDL_FINGERDOWN, 8)};
        w.script->at[6] = {finger(SDL_FINGERUP, 8), key(SDLK_ESCAPE)};
        EXPECT_EQ(w.run(), 0);
        const auto& p = w.script->pointer;
        ASSERT_EQ(p.size(), 4u) << "focus change " << focusChange;
        EXPECT_EQ(p[0].kind, Kind::Down);
        EXPECT_EQ(p[1].kind, Kind::Up);
        EXPECT_TRUE(p[1].cancelled);
        EXPECT_EQ(p[2].kind, Kind::Down);
        EXPECT_EQ(p[3].kind, Kind::Up);
        EXPECT_FALSE(p[3].cancelled);
    }
}

// Escape and a phone's back key go to the app; one that no level takes closes the window at
// once, after the frame it came in.
TEST(WindowPlatform, ABackKeyNoLevelTakesClosesTheWindow) {
    Window w;
    w.script->takeBacks = 1;
    w.script->at[2] = {key(SDLK_AC_BACK)};
    w.script->at[5] = {key(SDLK_ESCAPE)};
    std::vector<std::string> lines;
    w.engine.log().addSink([&lines](engine::LogLevel, const std::string& t) { lines.push_back(t); });
    EXPECT_EQ(w.run(), 0);
    EXPECT_EQ(w.script->backsTaken, 1);
    EXPECT_EQ(w.script->frames, 6);
    EXPECT_NE(std::find(lines.begin(), lines.end(), engine::Input::kBackLeavesApp), lines.end());
}

}  // namespace
