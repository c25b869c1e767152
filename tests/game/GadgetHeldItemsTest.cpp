// Tasers and trimmers held under each combination of the flash and haptics settings, an empty
// battery that stops them, and their spark anchor.
#include <gtest/gtest.h>

#include "GadgetWorld.h"
#include "engine/media/audio/AudioSource.h"
#include "gadgets/GamePlayController.h"
#include "gadgets/ItemParentManager.h"
#include "gadgets/Taser.h"
#include "gadgets/Trimmer.h"

namespace gametest {

namespace {

// Holds tasers and trimmers through the controller's tap and release calls and checks what runs
// meanwhile: sparks, overlays, sound, torch and vibration. The world's torch and haptics record
// the calls they get, so the tests can compare frames and order as well as the final state. A
// press starts the effects, the frames after it drive the strobe, the shared overlay and the
// battery drain, and a release, an empty battery or the back button must end them. Settings are
// written before an item is chosen.
const std::string kShared = "Gameplay/HUD/Overlays/Shared";

// One row of a settings table: flash and haptics are the inputs, the three flags are what must be
// seen while the item is held.
struct Held {
    int flash, haptics;
    bool torchStrobes, sharedOverlay, vibrates;
};

// Goes through the controller, as the touch area does, so the active item gets the press. No frame
// is run here: what a test checks straight after it was done by the press itself.
void press(GadgetWorld& w) {
    w.get<game::GamePlayController>("GameplayController").OnItemTapped();
}
void release(GadgetWorld& w) {
    w.get<game::GamePlayController>("GameplayController").OnItemReleased();
}

}  // namespace

TEST(Taser, HeldUnderEachFlashAndHapticsSetting) {
    const Held table[] = {
        {1, 1, true, true, true},
        {1, 0, true, true, false},  // flash alone still strobes: the early exit needs both off
        {0, 1, false, false, true},
        {0, 0, false, false, false},
    };
    // A new world for each row keeps recorded torch and haptics calls from leaking into the next.
    for (const Held& h : table) {
        SCOPED_TRACE("flash " + std::to_string(h.flash) + " haptics " + std::to_string(h.haptics));
        GadgetWorld w;
        w.setFlash(h.flash);
        w.setHaptics(h.haptics);
        w.choose(GadgetWorld::kNightPatrol);
        w.frames(1);
        w.at(kShared).setActive(!h.sharedOverlay);  // so the per-frame step has to set it
        press(w);
        EXPECT_TRUE(w.at("Gameplay/World/Effects/Sparks").activeSelf());
        EXPECT_TRUE(w.at("Gameplay/HUD/Overlays/Taser0").activeSelf());
        EXPECT_TRUE(w.get<engine::AudioSource>("Audio").isPlaying());
        w.frames(60);
        const auto on = w.torch->onFrames();
        if (h.torchStrobes) {
            // On in the first frame, held 0.55 s, then toggled every frame.
            ASSERT_FALSE(on.empty());
            // At 60 frames a second 0.55 s is 33 frames. The first toggle then puts the torch out
            // and the one after it, at frame 34, lights it again.
            EXPECT_EQ(on[1] - on[0], 34);
            // Toggling on every frame lights the torch on every second one.
            EXPECT_EQ(on[2] - on[1], 2);
        } else {
            EXPECT_TRUE(on.empty());
        }
        // With both settings off the per-frame step leaves early, so the overlay keeps the value
        // planted before the press and there is nothing to compare.
        if (h.flash == 1 || h.haptics == 1) {
            EXPECT_EQ(w.at(kShared).activeSelf(), h.sharedOverlay);
        }
        EXPECT_EQ(!w.haptics->calls.empty(), h.vibrates);
        // With haptics off the call list is empty, and front() or back() on an empty vector is
        // undefined, so both are read only in rows that vibrate.
        if (h.vibrates) {
            EXPECT_EQ(w.haptics->calls.front(), "vibrate 1.00 1.00");
        }
        release(w);
        EXPECT_FALSE(w.torch->lit);
        EXPECT_FALSE(w.at("Gameplay/World/Effects/Sparks").activeSelf());
        EXPECT_FALSE(w.at("Gameplay/HUD/Overlays/Taser0").activeSelf());
        EXPECT_FALSE(w.at(kShared).activeSelf()) << "no overlay flickers on with nothing held";
        if (h.vibrates) {
            EXPECT_EQ(w.haptics->calls.back(), "stop");
        }
    }
}

TEST(Taser, ASecondPressStrobesFromTheFirstFrame) {
    GadgetWorld w;
    w.choose(GadgetWorld::kNightPatrol);
    w.frames(1);
    press(w);
    // Forty frames outlast the 33-frame hold, so the first press has reached its strobe before it
    // ends.
    w.frames(40);
    release(w);
    // Drops the calls of the first press and its release. Three calls in three frames then show a
    // toggle on each, without a second hold of 0.55 s.
    w.torch->calls.clear();
    press(w);
    w.frames(3);
    EXPECT_EQ(w.torch->calls.size(), 3u);
}

TEST(Trimmer, HeldUnderEachFlashAndHapticsSetting) {
    // Unlike the taser, the trimmer needs both settings on for the shared overlay, and flash alone
    // gives it nothing.
    const Held table[] = {
        {1, 1, false, true, true},
        {1, 0, false, false, false},  // no per-frame effect: the overlay stays as it was
        {0, 1, false, false, true},
        {0, 0, false, false, false},
    };
    for (const Held& h : table) {
        SCOPED_TRACE("flash " + std::to_string(h.flash) + " haptics " + std::to_string(h.haptics));
        GadgetWorld w;
        w.setFlash(h.flash);
        w.setHaptics(h.haptics);
        w.choose(GadgetWorld::kBarberBlack);
        w.frames(1);
        press(w);
        w.frames(30);
        EXPECT_TRUE(w.torch->calls.empty()) << "a trimmer never uses the torch";
        EXPECT_EQ(w.at(kShared).activeSelf(), h.sharedOverlay);
        EXPECT_TRUE(w.at("Gameplay/HUD/Overlays/Trimmer0").activeSelf());
        const std::vector<std::string> started{"vibrate 0.45 1.00"};
        // After 30 frames there must be exactly one start; the renewal comes within the next 30,
        // which makes the count 2.
        EXPECT_EQ(w.haptics->calls, h.vibrates ? started : std::vector<std::string>{});
        w.frames(30);  // a held vibration is renewed before it runs out
        if (h.vibrates) {
            EXPECT_EQ(w.haptics->calls.size(), 2u);
            w.engine->setFocus(false);
            w.frames(1);
            EXPECT_EQ(w.haptics->calls.back(), "stop") << "quiet while the app is in the background";
            w.engine->setFocus(true);
            w.frames(1);
            EXPECT_EQ(w.haptics->calls.back(), "vibrate 0.45 1.00");
        }
        release(w);
        EXPECT_FALSE(w.at("Gameplay/HUD/Overlays/Trimmer0").activeSelf());
        EXPECT_FALSE(w.at(kShared).activeSelf()) << "the shared overlay goes with the item's own";
        // The sound is paused rather than stopped when the trimmer is let go.
        EXPECT_EQ(w.get<engine::AudioSource>("Audio").isPaused(), true);
    }
}

TEST(Taser, AnEmptyBatteryStopsItOnce) {
    GadgetWorld w;
    w.choose(GadgetWorld::kStormBaton);
    w.frames(1);
    press(w);
    // Set after the press, so the taser is already running when the charge gives out. Each held
    // frame drains 0.004.
    w.setBattery(0.01f);
    w.frames(3);  // 0.006, 0.002, then clamped at 0
    EXPECT_EQ(w.battery(), 0.0f);
    auto& taser = w.get<game::Taser>("Gameplay/World/Items/Taser2");
    EXPECT_FALSE(taser.isItemTapped);
    EXPECT_FALSE(w.at("Gameplay/World/Effects/Sparks").activeSelf());
    EXPECT_FALSE(w.at(kShared).activeSelf());
    EXPECT_FALSE(w.torch->lit);
    EXPECT_EQ(w.haptics->calls.back(), "stop");
    EXPECT_TRUE(w.get<engine::AudioSource>("Audio").isPaused());
    // The count is taken after the battery has stopped the taser, so a second stop sent by the
    // late release would show up.
    const size_t stops = w.haptics->calls.size();
    release(w);  // the user's own release afterwards does nothing
    w.frames(2);
    EXPECT_EQ(w.haptics->calls.size(), stops);
    EXPECT_TRUE(w.at("Gameplay/HUD/Warning").activeSelf());
    // Pressed again on the empty battery: it starts, and its next frame stops it again.
    press(w);
    // The press does not look at the charge; it is the frame step that finds the battery empty and
    // ends the hold.
    EXPECT_TRUE(taser.isItemTapped);
    w.frames(1);
    EXPECT_FALSE(taser.isItemTapped);
}

// Back while a taser is held: every overlay goes with it, so the lighter chosen next shows no
// left-over flicker.
TEST(Taser, BackWhileHeldLeavesNoOverlayFlickering) {
    GadgetWorld w;
    w.choose(GadgetWorld::kNightPatrol);
    w.frames(1);
    press(w);
    w.frames(5);
    // Makes sure the overlay was really on, or its absence after the back press would prove
    // nothing.
    ASSERT_TRUE(w.at(kShared).activeSelf());
    w.get<game::GamePlayController>("GameplayController").BackBtnPressed();
    EXPECT_FALSE(w.at(kShared).activeSelf());
    EXPECT_FALSE(w.at("Gameplay/HUD/Overlays/Taser0").activeSelf());
    EXPECT_FALSE(w.torch->lit);
    w.choose(GadgetWorld::kBrass);
    w.frames(30);
    EXPECT_FALSE(w.at(kShared).activeSelf());
}

TEST(Taser, SparksMoveToTheAnchorOfItsIndexAndAMissingAnchorIsLogged) {
    GadgetWorld w;
    w.choose(GadgetWorld::kStormBaton);
    w.frames(1);
    // This taser is Taser2 among the items but uses anchor 8. A position unlike the others shows
    // that the sparks moved to that very anchor.
    w.at("Gameplay/World/Effects/Anchors/Anchor8").setLocalPosition({0.25f, 1.5f, 0});
    press(w);
    EXPECT_EQ(w.at("Gameplay/World/Effects/Sparks").localPosition(), (engine::Vec3{0.25f, 1.5f, 0}));
    release(w);
    // Anchors 8 to 11 all go, which leaves 8 of them, numbered 0 to 7, and puts index 8 just past
    // the end. With Anchor8 alone removed, three would still follow it.
    w.engine->destroy(w.at("Gameplay/World/Effects/Anchors/Anchor11"));
    w.engine->destroy(w.at("Gameplay/World/Effects/Anchors/Anchor10"));
    w.engine->destroy(w.at("Gameplay/World/Effects/Anchors/Anchor9"));
    w.engine->destroy(w.at("Gameplay/World/Effects/Anchors/Anchor8"));
    w.frames(1);
    press(w);
    EXPECT_EQ(
        w.count("error: Taser on Gameplay/World/Items/Taser2: Gameplay/World/Effects/Anchors has no spark "
                "anchor 8 (it has 8); the sparks stay where they are"),
        1);
    EXPECT_TRUE(w.at("Gameplay/World/Effects/Sparks").activeSelf()) << "the rest of the press goes on";
}

TEST(ItemParentManager, IndicesOutsideTheListAreLoggedAndSurvived) {
    GadgetWorld w;
    w.choose(GadgetWorld::kNightPatrol);
    w.frames(1);
    auto& items = w.get<game::ItemParentManager>("Gameplay/World/Items");
    // The list has 12 items, so 12 is the first index past its end.
    items.SetItemActive(12);
    EXPECT_EQ(
        w.count("error: ItemParentManager: SetItemActive(12): there is no item 12 (the list has 12); none "
                "shown"),
        1);
    items.activeItemInd = -1;
    press(w);  // the touch area with no active item does nothing
    release(w);
    w.get<game::GamePlayController>("GameplayController").BackBtnPressed();
    EXPECT_EQ(
        w.count("error: GamePlayController.BackBtnPressed: there is no active item -1 (the list has 12)"), 1);
    EXPECT_TRUE(w.at("Menu").activeSelf()) << "back still returns to the collection";
    // One error from SetItemActive and one from the back press: the press and release with no
    // active item must have logged none.
    EXPECT_EQ(w.errors(), 2);
}

}  // namespace gametest
