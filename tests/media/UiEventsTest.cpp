// Interface pointer routing: who gets press, release, click and drag, and when.
#include <gtest/gtest.h>

#include "engine/media/audio/AudioSource.h"
#include "engine/media/ui/Ui.h"
#include "support/MediaTestKit.h"

namespace {

using namespace engine;
using mediatest::MediaWorld;
using Journal = std::vector<std::string>;

// The screen is 540 x 960 and the canvas has scale 1: an element at the centre with size
// 100 covers x 220..320, y 430..530.
constexpr float kCx = 270, kCy = 480;

// Gives each test a fresh world with one canvas. Tests queue pointer input, run a frame to deliver
// it, then compare the journal with what the probes heard.
struct Events : ::testing::Test {
    MediaWorld w;
    Canvas& canvas = w.canvas();

    // Builds a 100 x 100 element that can be hit through its Image and writes what it hears to the
    // journal through a probe. Siblings added later lie on top. A position is an offset from the
    // centre, so {0, 200} covers y 630..730.
    GameObject& target(const std::string& name, Vec2 pos = {0, 0}, GameObject* parent = nullptr) {
        RectTransform& rt = w.element(name, parent ? *parent : canvas.gameObject(), pos, {100, 100});
        rt.gameObject().addComponent<Image>();
        w.probe(rt.gameObject());
        return rt.gameObject();
    }
};

TEST_F(Events, TapShorterThanAFramePressesReleasesAndClicks) {
    target("A");
    // Both inputs are queued before the one frame runs, so neither may overwrite the other.
    w.down(kCx, kCy);
    w.up(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(A)", "up(A)", "click(A)"}));
}

TEST_F(Events, ReleaseGoesToThePressTargetButClicksOnlyOverIt) {
    target("A");
    target("B", {0, 100});  // just above A: y 530..630
    w.down(kCx, 527);
    w.frame();
    // The distance stays under the drag threshold, so the click is lost because the pointer left A
    // and not because a drag began.
    w.up(kCx, 532);  // 5 px on, over B: B hears nothing, A gets its release and no click
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(A)", "up(A)"}));

    w.down(kCx, kCy);
    w.frame();
    w.move(kCx + 5, kCy);  // still over A, under the drag threshold
    w.up(kCx + 5, kCy);
    w.frame();
    // Only the second press shows up, because take() hands over the journal and empties it.
    EXPECT_EQ(w.take(), (Journal{"down(A)", "up(A)", "click(A)"}));
}

TEST_F(Events, DragBeginsAtTenPixelsThenOnePerMovingFrame) {
    target("A");
    w.down(kCx, kCy);
    w.frame();
    // In squares, 36 + 62.41 = 98.41, which is under the 100 needed for a drag.
    w.move(kCx + 6, kCy + 7.9f);  // 9.98 px
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(A)"}));

    // 36 + 64 = 100, so the threshold itself already counts as a drag. The distance is taken from
    // the press position, not from the previous move.
    w.move(kCx + 6, kCy + 8);  // exactly 10 px: begin-drag and a drag in the same frame
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"beginDrag(A)", "drag(A)"}));

    w.move(kCx + 20, kCy);
    w.move(kCx + 30, kCy);  // two moves in one frame: one drag
    w.frame();
    w.frame();              // no movement: no drag
    w.move(kCx + 30, kCy);  // a move to where it already is is no movement either
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"drag(A)"}));

    // x 300 is still inside A's 220..320, so the release clicks even after a drag. The order is
    // release, click, end of drag.
    w.up(kCx + 30, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"up(A)", "click(A)", "endDrag(A)"}));
}

TEST_F(Events, DragAndReleaseKeepThePressTargetWhereverTheFingerGoes) {
    target("A");
    target("B", {0, 200});
    w.down(kCx, kCy);
    // Press and move arrive in one frame and are handled in that order, so the press lands on A
    // before the pointer is over B. 200 px also starts the drag at once.
    w.move(kCx, kCy + 200);
    w.frame();
    w.up(kCx, kCy + 200);
    w.frame();
    // The release is over B, so A gets its release and the end of the drag but no click, and B
    // hears nothing.
    EXPECT_EQ(w.take(), (Journal{"down(A)", "beginDrag(A)", "drag(A)", "up(A)", "endDrag(A)"}));
    GameObject* a = w.engine->find("Canvas/A");
    ASSERT_NE(a, nullptr);
    const auto* probe = a->getComponent<mediatest::PointerProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_FALSE(probe->events.empty());
    // The last event is the end of the drag. It still carries the place of the press beside the
    // current position, so a handler can work out the whole distance.
    const PointerEvent& last = probe->events.back();
    EXPECT_EQ(last.pressPosition, (Vec2{kCx, kCy}));
    EXPECT_EQ(last.position, (Vec2{kCx, kCy + 200}));
}

TEST_F(Events, TopmostTargetWinsAndHandlersAreFoundWalkingUp) {
    GameObject& parent = target("Parent");
    RectTransform& child = w.element("Child", parent, {0, 0}, {50, 50});
    child.gameObject().addComponent<Image>();  // no handler of its own
    // The centre hits Child first, as it is drawn over Parent. Child has no handler, so the search
    // climbs to the nearest ancestor that has one.
    w.down(kCx, kCy);
    w.up(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(Parent)", "up(Parent)", "click(Parent)"}));

    // Parent and Later are siblings under the canvas. Later is drawn after Parent and its child,
    // so it is hit first.
    target("Later");  // a later sibling covers both
    w.down(kCx, kCy);
    w.up(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(Later)", "up(Later)", "click(Later)"}));
}

TEST_F(Events, HigherCanvasTakesThePointerFirst) {
    // With creation order against sorting order, a search that went by creation would pick the
    // wrong canvas.
    Canvas& top = w.canvas("Top", 5);  // created first, drawn last
    Canvas& low = w.canvas("Low", 0);
    auto place = [&](Canvas& c, const std::string& name) {
        RectTransform& rt = w.element(name, c.gameObject(), {0, 0}, {100, 100});
        rt.gameObject().addComponent<Image>();
        w.probe(rt.gameObject());
    };
    place(top, "OnTop");
    place(low, "Below");
    w.down(kCx, kCy);
    w.up(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(OnTop)", "up(OnTop)", "click(OnTop)"}));
}

TEST_F(Events, NonTargetsInactiveAndDisabledElementsLetThePointerThrough) {
    // Created first, so the three elements that follow all lie over it. Each of them is ruled out
    // in a different way, and one that still took the pointer would show up in the journal.
    target("Below");
    GameObject& glass = target("Glass");
    glass.getComponent<Image>()->raycastTarget = false;
    GameObject& hidden = target("Hidden");
    hidden.setActive(false);
    GameObject& off = target("Off");
    // Only the Image is off here. The object and its probe stay active, so it is the image that
    // makes an element hittable.
    off.getComponent<Image>()->setEnabled(false);
    w.down(kCx, kCy);
    w.up(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(Below)", "up(Below)", "click(Below)"}));
}

TEST_F(Events, EveryHandlerOnTheTargetHearsIt) {
    GameObject& a = target("A");
    // A now has two handlers, the probe and this trigger. The counter and the journal together
    // show that the first to hear the press does not use it up.
    auto& trigger = a.addComponent<PointerTrigger>();
    int downs = 0;
    trigger.onDown.addListener([&] { ++downs; });
    w.down(kCx, kCy);
    w.frame();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(w.take(), (Journal{"down(A)"}));
}

TEST_F(Events, ButtonClicksOnlyWhileInteractableAndLive) {
    RectTransform& rt = w.element("Play", canvas.gameObject(), {0, 0}, {100, 100});
    rt.gameObject().addComponent<Image>();
    auto& button = rt.gameObject().addComponent<Button>();
    int clicks = 0;
    button.onClick.addListener([&] { ++clicks; });
    auto tap = [&] {
        w.down(kCx, kCy);
        w.up(kCx, kCy);
        w.frame();
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button.setInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
    // Made interactable again first, so that being disabled is the only thing left to stop the
    // next click.
    button.setInteractable(true);
    button.setEnabled(false);  // a disabled button does not take the pointer at all
    tap();
    EXPECT_EQ(clicks, 1);
}

// Plays nothing; counts the one-shots each clip gets.
struct TapSounds : AudioBackend {
    std::vector<std::string> oneShots;
    void command(const AudioSource&, Op op, const AudioClip& clip) override {
        if (op == Op::OneShot) oneShots.push_back(clip.name);
    }
    void setVolume(const AudioSource&, float) override {}
    bool isPlaying(const AudioSource&) const override { return false; }
    void forget(const AudioSource&) override {}
};

TEST_F(Events, EveryClickOfALiveButtonPlaysTheTapSound) {
    // Replaces the engine's audio backend before any sound is asked for. The engine owns it, so
    // the reference is good only while w lives.
    auto& sounds = static_cast<TapSounds&>(w.engine->setSlot<AudioBackend>(std::make_unique<TapSounds>()));
    GameObject& services = w.object("Services");
    services.addComponent<AudioSource>();
    // The tap sound sits on Services, next to an AudioSource, and not on the button. One such
    // object serves buttons elsewhere in the engine.
    services.addComponent<ButtonSound>().clip = AudioClip{"click"};
    RectTransform& rt = w.element("Play", canvas.gameObject(), {0, 0}, {100, 100});
    rt.gameObject().addComponent<Image>();
    auto& button = rt.gameObject().addComponent<Button>();
    auto tap = [&](float x, float y) {
        w.down(x, y);
        w.up(x, y);
        w.frame();
    };
    tap(kCx, kCy);
    tap(10, 10);  // beside the button
    EXPECT_EQ(sounds.oneShots, (std::vector<std::string>{"click"}));
    button.setInteractable(false);
    tap(kCx, kCy);
    // Still the one sound from the first tap: a button that is not interactable makes no sound.
    EXPECT_EQ(sounds.oneShots.size(), 1u);
}

TEST_F(Events, ButtonShowsPressedWhileHeldAndNotWhenDisabled) {
    RectTransform& rt = w.element("Play", canvas.gameObject(), {0, 0}, {100, 100});
    rt.gameObject().addComponent<Image>();
    auto& button = rt.gameObject().addComponent<Button>();
    w.down(kCx, kCy);
    w.frame();
    EXPECT_TRUE(button.isPressed());
    // Released far from the button. The release still goes to the press target, so the button does
    // not stay pressed.
    w.up(0, 0);
    w.frame();
    EXPECT_FALSE(button.isPressed());
    button.setInteractable(false);
    w.down(kCx, kCy);
    w.frame();
    EXPECT_FALSE(button.isPressed());
}

TEST_F(Events, ATargetThatGoesAwayMidPressGetsNothingMore) {
    GameObject& a = target("A");
    w.down(kCx, kCy);
    w.frame();
    // Goes inactive between press and release, so the release and the click are both dropped.
    a.setActive(false);
    w.up(kCx, kCy);
    w.frame();
    // Coming back does not deliver the missed release late; the next entry is a fresh press.
    a.setActive(true);
    w.down(kCx, kCy);
    w.frame();
    w.engine->destroy(a);
    // Runs a frame after the destroy, so the release arrives when the target has gone and must not
    // reach for it.
    w.frame();
    w.up(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(A)", "down(A)"}));
}

// A handler that throws is reported with its callback; the others on the object still run.
struct Thrower : Component {
    // Marks the component as a pointer handler, so the press is delivered to it.
    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent&) override { throw Error("no"); }
};

TEST_F(Events, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
    RectTransform& rt = w.element("A", canvas.gameObject(), {0, 0}, {100, 100});
    rt.gameObject().addComponent<Image>();
    // Added before the probe, so the probe's entry shows that delivery went on past the exception
    // if handlers run in the order they were added.
    rt.gameObject().addComponent<Thrower>();
    w.probe(rt.gameObject());
    w.down(kCx, kCy);
    w.frame();
    EXPECT_EQ(w.take(), (Journal{"down(A)"}));
    ASSERT_EQ(w.errors.size(), 1u);
    // The log names the callback, which tells a maintainer which handler call failed.
    EXPECT_NE(w.errors[0].find("onPointerDown"), std::string::npos) << w.errors[0];
}

}  // namespace
