// Two engines in one process (the tests make many, one after another or side by side) keep
// their own running tweens, audio output, tap sounds and once-only warnings.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/media/audio/AudioSource.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/tween/Tween.h"
#include "engine/media/ui/Ui.h"
#include "media/AnimFxWorld.h"

namespace {

// Adds up Play and OneShot commands and otherwise does nothing. Each World installs its own
// instance, so a count tells which engine a command reached.
class CountingAudio : public engine::AudioBackend {
public:
    int plays = 0;
    int oneShots = 0;
    void command(const engine::AudioSource&, Op op, const engine::AudioClip&) override {
        // The comparison adds 1 or 0, so a command of another kind changes neither count.
        plays += op == Op::Play;
        oneShots += op == Op::OneShot;
    }
    void setVolume(const engine::AudioSource&, float) override {}
    bool isPlaying(const engine::AudioSource&) const override { return false; }
    void forget(const engine::AudioSource&) override {}
};

struct World : fxtest::FxWorld {
    engine::GameObject* panel = nullptr;
    engine::AudioSource* speaker = nullptr;
    // Runs after the FxWorld base is built, so the engine exists, and before the constructor body,
    // so the backend is in place when Speaker is created. The engine owns the backend; this
    // reference must not outlive it.
    CountingAudio& audio =
        static_cast<CountingAudio&>(engine->setSlot<engine::AudioBackend>(std::make_unique<CountingAudio>()));
    World() {
        load([this](engine::Engine& e) {
            panel = &e.createObject("Panel");
            speaker = &e.createObject("Speaker").addComponent<engine::AudioSource>();
            speaker->clip = engine::AudioClip{"draw"};
        });
    }
    int warningsAbout(const std::string& sprite) const {
        // The quotes are part of the search, so a warning about 'glowing' is not counted for glow.
        return static_cast<int>(std::count_if(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.find("'" + sprite + "'") != std::string::npos;
        }));
    }
};

TEST(TwoEngines, KeepTheirOwnTweensAudioAndWarnings) {
    World a, b;
    engine::Tween::moveTo(*a.panel, engine::TweenArgs().set("x", 4.0f).set("time", 1.0f));
    EXPECT_EQ(engine::Tween::count(*a.panel), 1);
    EXPECT_EQ(engine::Tween::count(*b.panel), 0);
    b.frame(60);  // the other engine's frames leave a's tween alone
    EXPECT_EQ(a.panel->position().x, 0.0f);
    a.frame(30);
    // 30 frames cover half of the one-second tween: x is 2 on the way from 0 to 4.
    EXPECT_EQ(a.panel->position().x, 2.0f);

    b.speaker->play();
    EXPECT_EQ(b.audio.plays, 1);
    EXPECT_EQ(a.audio.plays, 0);

    // No renderer on either: each engine's log says so once.
    for (int i = 0; i < 2; ++i) {
        // Asking twice in each engine shows a repeated warning as 2, and a warning memory shared
        // by both would leave b with 0.
        EXPECT_EQ(engine::spriteTexture(*a.engine, {"glow", {2, 2}, 100}), nullptr);
        EXPECT_EQ(engine::spriteTexture(*b.engine, {"glow", {2, 2}, 100}), nullptr);
    }
    EXPECT_EQ(a.warningsAbout("glow"), 1);
    EXPECT_EQ(b.warningsAbout("glow"), 1);
}

TEST(TwoEngines, AButtonPlaysOnlyItsOwnEnginesTapSound) {
    World a, b;
    a.speaker->gameObject().addComponent<engine::ButtonSound>().clip = engine::AudioClip{"click"};
    auto& button = b.panel->addComponent<engine::Button>();
    // Called on the button directly, so no canvas or pointer position is involved.
    button.onPointerClick(engine::PointerEvent{});
    EXPECT_EQ(a.audio.oneShots, 0) << "b has no tap sound, so its click is silent";
    // From here both engines have a tap sound, so a's zero no longer depends on b being silent.
    b.speaker->gameObject().addComponent<engine::ButtonSound>().clip = engine::AudioClip{"click"};
    button.onPointerClick(engine::PointerEvent{});
    EXPECT_EQ(b.audio.oneShots, 1);
    EXPECT_EQ(a.audio.oneShots, 0);
}

}  // namespace
