// A window session recorded with --record replays headless to the same frames.
//
// The session runs in-process on SDL's dummy video driver, played by synthesised SDL events,
// from a data folder that already holds settings and a consent answer (not a first run): every
// scene visited with the breath option on, the ads' full-screen panels closed, a shake, and the
// consent asked again (a button the test's copy of the menu adds calls the consent restart,
// which wipes the settings) and answered. Its stand-ins answer on real seconds and its frames have real
// lengths, so each run is a different session; what must hold is that its replay does what the window did,
// frame for frame: the scene loads, sounds, settings writes, torch calls and ad calls of the window's own
// trace. A recording replayed over a changed scene file says where the replay parts from it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/media/ui/Ui.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The player: one step at a time, each waiting until what it presses is on screen and has
// settled; a full-screen ad is closed as soon as its close button comes, whatever the step.
class ScriptedPlayer {
public:
    struct Step {
        std::string what;                          // as a failure names it
        std::function<bool(engine::Engine&)> act;  // true once done
    };

    explicit ScriptedPlayer(std::vector<Step> steps) : steps_(std::move(steps)) {}

    void frame(engine::Engine& e, int64_t frame) {
        if (up_) {  // the release of the last press, one frame on
            push(SDL_MOUSEBUTTONUP, *up_);
            up_.reset();
            return;
        }
        if (done() || frame < readyAt_) return;
        if (frame > 60 * 100) {  // 100 s: the step never came
            quit();
            return;
        }
        engine::Overlay& overlay = engine::Overlay::of(e);
        if (overlay.modalUp() && !overlay.buttonRect("Accept all")) {
            if (auto close = overlay.buttonRect("X")) {
                ++adsClosed;
                tap(centre(*close));
            }
            return;
        }
        if (steps_[next_].act(e)) {
            ++next_;
            readyAt_ = frame + 40;  // the next panel's entrance
            if (done()) quit();
        }
    }

    bool done() const { return next_ >= steps_.size(); }
    std::string waitingFor() const { return done() ? "" : steps_[next_].what; }
    int adsClosed = 0;

    // A tap on the interface element at `path` when it is live in scene `scene`.
    static Step tapObject(int scene, std::string path, ScriptedPlayer& p) {
        return {"tap " + path + " in scene " + std::to_string(scene), [scene, path, &p](engine::Engine& e) {
                    // The menu and the gadgets take no taps while their splash is up.
                    for (const char* splashPath : {"SplashCanvas/Splash", "Splash/Panel"})
                        if (engine::GameObject* splash = e.find(splashPath);
                            splash && splash->activeInHierarchy())
                            return false;
                    engine::GameObject* o = e.sceneIndex() == scene ? e.find(path) : nullptr;
                    auto* rect =
                        o && o->activeInHierarchy() ? o->getComponent<engine::RectTransform>() : nullptr;
                    if (!rect) return false;
                    engine::Vec2 c[4];
                    rect->screenCorners(c);
                    p.tap((c[0] + c[1] + c[2] + c[3]) * 0.25f);
                    return true;
                }};
    }
    static Step tapOverlay(std::string label, ScriptedPlayer& p) {
        return {"the overlay's " + label, [label, &p](engine::Engine& e) {
                    auto r = engine::Overlay::of(e).buttonRect(label);
                    if (r) p.tap(centre(*r));
                    return r.has_value();
                }};
    }
    // A key's press and release: `s` shakes the phone, Escape is the back key.
    static Step key(std::string what, SDL_Keycode sym) {
        return {std::move(what), [sym](engine::Engine&) {
                    SDL_Event k{};
                    k.type = SDL_KEYDOWN;
                    k.key.keysym.sym = sym;
                    SDL_PushEvent(&k);
                    k.type = SDL_KEYUP;
                    SDL_PushEvent(&k);
                    return true;
                }};
    }

private:
    static engine::Vec2 centre(const engine::Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // `at` in engine pixels (bottom-left origin) on the 540x960 window.
    void tap(engine::Vec2 at) {
        push(SDL_MOUSEBUTTONDOWN, at);
        up_ = at;
    }
    static void push(Uint32 type, engine::Vec2 at) {
        SDL_Event b{};
        b.type = type;
        b.button.button = SDL_BUTTON_LEFT;
        b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        b.button.x = static_cast<int>(at.x);
        b.button.y = static_cast<int>(960.0f - at.y);
        SDL_PushEvent(&b);
    }
    static void quit() {
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    }

    std::vector<Step> steps_;
    size_t next_ = 0;
    int64_t readyAt_ = 0;
    std::optional<engine::Vec2> up_;
};

// What a replay must do on the same frames: the trace's scene loads, sounds, settings writes
// (without `ok`: a replay keeps its settings in memory), torch calls and ad calls.
std::vector<std::string> checked(const fs::path& trace) {
    std::vector<std::string> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        Json e = Json::parse(line);
        const std::string kind = e["kind"];
        const bool ads = kind == "sdk" && (e["service"] == "primary" || e["service"] == "mediation");
        if (e["frame"].get<int64_t>() < 1 ||
            (kind != "scene" && kind != "sound" && kind != "settings" && kind != "torch" && !ads))
            continue;
        e.erase("time");
        if (kind == "settings") e.erase("ok");
        out.push_back(e.dump());
    }
    return out;
}

std::string slurp(const fs::path& file) {
    std::stringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
}

int replay(const fs::path& dir, const fs::path& assets, const std::string& name) {
    const std::string cmd =
        "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy timeout 300 " +
        std::string(SMOULDER_APP_BINARY) + " --headless --scenario " + (dir / "session.scn").string() +
        " --assets " + assets.string() + " --trace " + (dir / (name + ".jsonl")).string() + " >/dev/null 2>" +
        (dir / (name + ".err")).string();
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Settings an earlier session stored, and its consent answer (not one the session gives).
const std::vector<std::pair<std::string, int>> kStored = {
    {"FirstTimeUser", 1}, {"FirstCallBan", 1}, {"micStatus", 1}, {"photoSafeStatus", 1}, {"tiltStatus", 0}};
constexpr const char* kStoredPurposes = "10110101011";

// A button on the menu's main panel, under "Privacy choices", that calls the consent restart.
void addRestartButton(const fs::path& menu) {
    Json scene = Json::parse(slurp(menu));
    std::function<bool(Json&)> add = [&](Json& objects) {
        for (Json& o : objects)
            for (const char* list : {"children", "addChildren"}) {
                if (!o.contains(list)) continue;
                Json& children = o[list];
                for (const Json& c : children)
                    if (c.value("name", "") == "PrivacyChoices") {
                        Json restart = c;
                        restart["name"] = "RestartConsent";
                        restart["position"] = {330, 820};
                        restart["components"][1]["text"] = "Ask consent again";
                        restart["addComponents"][0]["onClick"][0]["op"] = "Restart";
                        children.push_back(restart);
                        return true;
                    }
                if (add(children)) return true;
            }
        return false;
    };
    ASSERT_TRUE(add(scene["objects"])) << "no PrivacyChoices in " << menu;
    std::ofstream(menu, std::ios::trunc) << scene.dump(2);
}

class SessionRecording : public ::testing::Test {
protected:
    // One session for the suite: it takes real time.
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("smoulder-session-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(SMOULDER_ASSETS_DIR, dir_ / "assets", fs::copy_options::recursive);
        addRestartButton(dir_ / "assets" / "scenes" / "0-menu.json");
        {
            // What an earlier session left: first-run markers, options, a gadget chosen, and
            // the consent form's answer.
            engine::Log log;
            auto settings = engine::openSqliteSettings(dir_ / "data", log);
            for (const auto& [key, value] : kStored) settings->setInt(key, value);
            settings->setString("IABTCF_PurposeConsents", kStoredPurposes);
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_CACHE_HOME", (dir_ / "cache").c_str(), 1);

        ScriptedPlayer* p = nullptr;
        std::vector<ScriptedPlayer::Step> steps;
        auto tap = [&p](int scene, const char* path) {
            return ScriptedPlayer::Step{"", [scene, path, &p](engine::Engine& e) {
                                            ScriptedPlayer::Step s =
                                                ScriptedPlayer::tapObject(scene, path, *p);
                                            return s.act(e);
                                        }};
        };
        // Named when made, acted on later through the player (made below).
        auto named = [](ScriptedPlayer::Step s, std::string what) {
            s.what = std::move(what);
            return s;
        };
        const std::vector<std::pair<int, const char*>> taps = {{0, "Canvas/MainPanel/Cigarette"},
                                                               {0, "Canvas/CigaretteBrands/Brand3"},
                                                               {2, "Canvas/OptionsButton"},
                                                               {2, "Canvas/Options/Card/Home"},
                                                               {0, "Canvas/CigaretteBrands/Back"},
                                                               {0, "Canvas/MainPanel/RollYourOwn"},
                                                               {1, "Canvas/Home"},
                                                               {0, "Canvas/MainPanel/Vape"},
                                                               {0, "Canvas/VapeBrands/Vape0"},
                                                               {4, "Canvas/Home"},
                                                               {0, "Canvas/VapeBrands/Back"},
                                                               {0, "Canvas/MainPanel/Gadgets"},
                                                               {3, "Menu/Selection/Lighters"},
                                                               {3, "Menu/Lighters/Card1"}};
        for (const auto& [scene, path] : taps)
            steps.push_back(
                named(tap(scene, path), "tap " + std::string(path) + " in scene " + std::to_string(scene)));
        steps.push_back(ScriptedPlayer::key("a shake", SDLK_s));
        steps.push_back(named(tap(3, "Gameplay/HUD/TopBar/Back"), "tap the gadget's back"));
        // Back to the categories, then to the menu.
        steps.push_back(ScriptedPlayer::key("the back key", SDLK_ESCAPE));
        steps.push_back(ScriptedPlayer::key("the back key", SDLK_ESCAPE));
        // The consent asked again: the settings are wiped, the form comes back up.
        steps.push_back(named(tap(0, "Canvas/MainPanel/RestartConsent"), "tap the consent restart"));
        steps.push_back({"the consent form's Accept all", [&p](engine::Engine& e) {
                             return ScriptedPlayer::tapOverlay("Accept all", *p).act(e);
                         }});
        steps.push_back({"the form gone", [](engine::Engine& e) {
                             return !engine::Overlay::of(e).buttonRect("Accept all").has_value();
                         }});
        ScriptedPlayer player(std::move(steps));
        p = &player;

        app::Options o;
        o.dataDir = (dir_ / "data").string();
        o.assets = (dir_ / "assets").string();
        o.trace = (dir_ / "window.jsonl").string();
        o.record = (dir_ / "session.scn").string();
        o.deviceMemoryMB = 4096;
        o.seconds = 900;  // a cap for a very slow machine (a sanitizer build on two cores): the player quits
                          // when done
        o.windowScript = [&player](engine::Engine& e, int64_t frame) { player.frame(e, frame); };
        status_ = app::runApp(o);
        waitingFor_ = player.waitingFor();
        adsClosed_ = player.adsClosed;
    }
    static void TearDownTestSuite() {
        if (!getenv("SMOULDER_KEEP_SESSION")) fs::remove_all(dir_);
    }

    static fs::path dir_;
    static int status_;
    static std::string waitingFor_;
    static int adsClosed_;
};

fs::path SessionRecording::dir_;
int SessionRecording::status_ = -1;
std::string SessionRecording::waitingFor_;
int SessionRecording::adsClosed_ = 0;

TEST_F(SessionRecording, ASessionThroughEverySceneReplaysToTheWindowsOwnTrace) {
    ASSERT_EQ(status_, 0);
    ASSERT_EQ(waitingFor_, "") << "the scripted session did not get through";
    const std::string recording = slurp(dir_ / "session.scn");
    // What the session held: the settings it began with, the earlier consent answer as the
    // form's answer it was, the microphone (heard, or found missing), the consent answer
    // given after the restart, the shake, a full-screen ad closed.
    for (const auto& [key, value] : kStored)
        EXPECT_NE(recording.find("start setting \"" + key + "\" " + std::to_string(value) + "\n"),
                  std::string::npos)
            << key;
    EXPECT_NE(recording.find("sdk consent answered \"" + std::string(kStoredPurposes) + "\"\n"),
              std::string::npos);
    EXPECT_NE(recording.find("sdk consent status from-settings\n"), std::string::npos);
    EXPECT_TRUE(recording.find(" mic blocks ") != std::string::npos ||
                recording.find(" mic unavailable\n") != std::string::npos);
    EXPECT_NE(recording.find("sdk consent user \"11111111111\""), std::string::npos);
    EXPECT_NE(recording.find(" accel "), std::string::npos);
    EXPECT_GE(adsClosed_, 1);
    EXPECT_NE(recording.find(" user close "), std::string::npos);
    // Safe to share: no path of this machine's folders, no stored consent text (the consent
    // keys' writes are checked by their key alone, and none is a stored setting).
    EXPECT_EQ(recording.find(dir_.string()), std::string::npos);
    std::istringstream lines(recording);
    for (std::string line; std::getline(lines, line);)
        if (line.find("IABTCF_") != std::string::npos) {
            EXPECT_EQ(line.find("\"value\""), std::string::npos) << line;
            EXPECT_EQ(line.find("start "), std::string::npos) << line;
        }

    ASSERT_EQ(replay(dir_, dir_ / "assets", "replay"), 0) << slurp(dir_ / "replay.err");
    const std::vector<std::string> window = checked(dir_ / "window.jsonl");
    const std::vector<std::string> replayed = checked(dir_ / "replay.jsonl");
    std::set<int> scenes;
    for (const std::string& e : window)
        if (Json j = Json::parse(e); j["kind"] == "scene") scenes.insert(j["index"].get<int>());
    EXPECT_EQ(scenes, (std::set<int>{0, 1, 2, 3, 4}));
    // Frame by frame; within a frame the order may differ (a press on a service's panel is
    // handled between frames in a window, with the next frame's lines in a replay).
    auto byFrame = [](const std::vector<std::string>& events) {
        std::map<int64_t, std::multiset<std::string>> out;
        for (const std::string& e : events) out[Json::parse(e)["frame"].get<int64_t>()].insert(e);
        return out;
    };
    const auto w = byFrame(window), r = byFrame(replayed);
    EXPECT_EQ(window.size(), replayed.size());
    for (const auto& [frame, events] : w) {
        auto it = r.find(frame);
        ASSERT_TRUE(it != r.end() && it->second == events) << "frame " << frame << ": " << *events.begin();
    }
}

TEST_F(SessionRecording, AReplayOverAChangedSceneFileSaysTheFrameItPartsAt) {
    ASSERT_EQ(status_, 0);
    // The menu's tap sound changed after the recording: the first tap's frame is where it parts.
    const fs::path changed = dir_ / "changed-assets";
    fs::remove_all(changed);
    fs::copy(dir_ / "assets", changed, fs::copy_options::recursive);
    const fs::path menu = changed / "scenes" / "0-menu.json";
    std::string text = slurp(menu);
    const size_t at = text.find("\"clip\": \"click\"");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "\"clip\": \"spark\"");
    std::ofstream(menu, std::ios::trunc) << text;

    int64_t firstClick = 0;
    for (const std::string& e : checked(dir_ / "window.jsonl")) {
        Json j = Json::parse(e);
        if (j["kind"] == "sound" && j["clip"] == "click") {
            firstClick = j["frame"];
            break;
        }
    }
    ASSERT_GT(firstClick, 0);
    EXPECT_EQ(replay(dir_, changed, "departed"), 1);
    const std::string err = slurp(dir_ / "departed.err");
    EXPECT_NE(err.find("frame " + std::to_string(firstClick) + ": the replay departs from the recording: "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("\"clip\":\"spark\""), std::string::npos) << err;
}

}  // namespace
