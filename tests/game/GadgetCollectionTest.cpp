// The collection views, the settings icons, the interface's aspect rules, the splash gauge and
// the colour palette of the gadget scene.
#include <gtest/gtest.h>

#include "GadgetWorld.h"
#include "engine/media/anim/Animator.h"
#include "engine/media/audio/AudioSource.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/ui/Ui.h"
#include "engine/store/SettingsStore.h"
#include "gadgets/CollectionViewsManager.h"
#include "gadgets/ColorPicker.h"
#include "gadgets/FlashlightPlugin.h"
#include "gadgets/GamePlayController.h"
#include "gadgets/ReferenceContainer.h"
#include "menu/Selection.h"

namespace gametest {

namespace {
// Drives the gadget scene inside the test process through GadgetWorld and reads the results from
// its objects, the settings store and the game's static fields. Choosing an item switches from the
// menu to the gameplay view, and the controller's back button returns to the collection the item
// came from. Other tests press the settings toggles, move the palette's scroller or step frames by
// hand, then check icon tints, overlay colours and layout values. Each test builds a fresh world,
// but the statics belong to the game classes rather than to the world. The two colours here are
// the tints of an icon whose option is on and off.
const engine::Color kWhite{1, 1, 1, 1}, kFaded{1, 1, 1, 0.5f};

engine::Color tint(GadgetWorld& w, const std::string& icon) {
    return w.get<engine::Image>("Gameplay/HUD/TopBar/" + icon).color();
}
}  // namespace

TEST(CollectionViews, ChoosingAGadgetShowsItsKindAndBackReturnsToItsCollection) {
    // One item and what choosing it must show. The item number is also its child index under Items
    // and the value stored as currentItem; lastMenu numbers its kind, 0 for lighters, 1 for tasers
    // and 2 for trimmers.
    struct Pick {
        int item;
        std::string message;
        bool scroller;
        int lastMenu;
        std::string collection;
    };
    const Pick picks[] = {{GadgetWorld::kBrass, "msg_lighter", false, 0, "Menu/Lighters"},
                          {GadgetWorld::kNightPatrol, "msg_taser", true, 1, "Menu/Tasers"},
                          {GadgetWorld::kBarberBlack, "msg_trimmer", true, 2, "Menu/Trimmers"}};
    GadgetWorld w;
    auto& controller = w.get<game::GamePlayController>("GameplayController");
    // The picks share one world, so each later one starts from the collection the previous back
    // press opened.
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.message);
        w.choose(p.item);
        w.frames(1);
        EXPECT_TRUE(w.at("Gameplay").activeSelf());
        EXPECT_FALSE(w.at("Menu").activeSelf());
        EXPECT_EQ(w.engine->settings().getInt("currentItem", -1), p.item);
        EXPECT_EQ(w.get<engine::Image>("Gameplay/HUD/Message").sprite().name, p.message);
        EXPECT_EQ(w.at("Gameplay/HUD/Palette").activeSelf(), p.scroller);
        EXPECT_EQ(game::ReferenceContainer::lastMenu, p.lastMenu);
        // Exactly one of the 12 children may be active; this also catches the item of the previous
        // pick being left on.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(w.at("Gameplay/World/Items").child(i).activeSelf(), i == p.item) << "item " << i;
        // The torch is lit by hand so that the back press has something to put out, whatever the
        // item itself does with it.
        w.get<game::FlashlightPlugin>("Torch").TurnOn();
        controller.BackBtnPressed();
        EXPECT_TRUE(w.at(p.collection).activeSelf());
        EXPECT_FALSE(w.at("Menu/Selection").activeSelf());
        EXPECT_FALSE(w.at("Gameplay").activeSelf());
        EXPECT_FALSE(w.torch->lit);
    }
}

TEST(CollectionViews, ChoosingRefillsTheBatteryButLeavesTheWarningUp) {
    GadgetWorld w;
    w.choose(GadgetWorld::kNightPatrol);
    // An empty battery raises the warning on the next frame. The second choice then fills the
    // battery to 1 but clears neither the flag nor the panel.
    w.setBattery(0);
    w.frames(1);
    ASSERT_TRUE(game::GamePlayController::ischeckWarn);
    w.get<game::GamePlayController>("GameplayController").BackBtnPressed();
    w.choose(GadgetWorld::kBarberBlack);
    EXPECT_EQ(w.battery(), 1.0f);
    EXPECT_TRUE(game::GamePlayController::ischeckWarn);
    EXPECT_TRUE(w.at("Gameplay/HUD/Warning").activeSelf());
}

TEST(CollectionViews, BadIndicesAreLoggedAndSurvived) {
    GadgetWorld w;
    auto& views = w.get<game::CollectionViewsManager>("Menu");
    // The items are numbered 0 to 11, so 40 is out of range. The call must log one error and
    // return without ending the test.
    views.SetObject(40);
    EXPECT_EQ(
        w.count("error: CollectionViewsManager: SetObject(40): the items parent has no child 40 (it has 12)"),
        1);
    // With one sprite left, index 0 for the lighters still works and index 1 for the tasers does
    // not. The message is skipped, yet lastMenu must still become 1.
    views.messageSprites.resize(1);
    w.get<game::GamePlayController>("GameplayController").BackBtnPressed();
    views.SetObject(GadgetWorld::kNightPatrol);
    EXPECT_EQ(
        w.count("error: CollectionViewsManager: no message sprite 1 (the list has 1); the message stays as "
                "it was"),
        1);
    EXPECT_EQ(game::ReferenceContainer::lastMenu, 1) << "the rest of the choice goes on";
}

TEST(CollectionViews, HomeClearsTheProductFlagsOnly) {
    GadgetWorld w;
    game::Selection::isCigar = true;
    game::Selection::isDoit = true;
    game::Selection::stickerSel = 5;
    w.get<game::CollectionViewsManager>("Menu").home();
    EXPECT_FALSE(game::Selection::isCigar);
    EXPECT_TRUE(game::Selection::isDoit);
    EXPECT_EQ(game::Selection::stickerSel, 5);
    // The scene index is read after a frame has run, not straight after home().
    w.frames(1);
    EXPECT_EQ(w.engine->sceneIndex(), 0);
}

TEST(CollectionViews, TheSceneOpensOnTheCategoriesAndItsSplashHidesAfter102FixedSteps) {
    GadgetWorld w;
    EXPECT_TRUE(w.at("Menu").activeSelf());
    EXPECT_TRUE(w.at("Menu/Selection").activeSelf());
    EXPECT_TRUE(w.at("Menu/Lighters").activeSelf()) << "the lighters collection waits behind it";
    auto& gauge = w.get<engine::Image>("Splash/Panel/Gauge/Fill");
    // The gauge is emptied by hand, so the full reading at the end must come from the steps below.
    gauge.setFillAmount(0);
    auto& splash = w.at("Splash/Panel");
    int steps = 0;
    // The limit of 200 ends the loop if the splash never hides. The count includes the step that
    // hides it, so 102 steps make 2.04 s.
    while (splash.activeSelf() && steps < 200) {
        w.engine->frame(0.02f, false);  // one fixed step a frame
        ++steps;
    }
    EXPECT_EQ(steps, 102);
    EXPECT_EQ(gauge.fillAmount(), 1.0f);
}

TEST(GadgetLayout, TheAspectTestPicksTheScalerWeightAndTheGridPadding) {
    struct Screen {
        float w, h, weight, padding;
    };
    // The two screens have height to width ratios of about 1.78 and 1.5, one on each side of the
    // aspect test. The taller gets weight 0 and padding 230, the squarer weight 1 and padding 300.
    for (const Screen s : {Screen{1080, 1920, 0, 230}, Screen{1080, 1620, 1, 300}}) {
        GadgetWorld w;
        // The size is set before the scene is loaded again, so the scene starts on this screen and
        // not on the one the world was built with.
        w.device.screen = {s.w, s.h};
        w.load(3);
        w.get<game::GamePlayController>("GameplayController").CheckRes();
        EXPECT_EQ(w.get<engine::CanvasScaler>("Menu").matchWidthOrHeight, s.weight) << s.h;
        EXPECT_EQ(w.get<engine::CanvasScaler>("Gameplay/HUD").matchWidthOrHeight, 0.5f) << "not enabled yet";
        EXPECT_EQ(w.get<engine::GridLayoutGroup>("Menu/Lighters").paddingLeft, s.padding) << s.h;
    }
}

TEST(GadgetSettings, FirstLaunchIconsAndTogglesFlipTheStoreAndTheTint) {
    GadgetWorld w;
    w.frames(1);
    for (const char* icon : {"Sound", "Haptics", "Flash"}) EXPECT_EQ(tint(w, icon), kWhite) << icon;
    EXPECT_EQ(tint(w, "PhotoSafe"), kFaded) << "the photosensitivity option is off by default";
    auto& source = w.get<engine::AudioSource>("Audio");
    EXPECT_FALSE(source.mute());
    auto& c = w.get<game::GamePlayController>("GameplayController");
    c.ToggleSoundPressed();
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(w.engine->settings().getInt("soundStatus", -1), 0);
    EXPECT_EQ(tint(w, "Sound"), kFaded);
    EXPECT_TRUE(source.mute());
    // A second press must restore the store, the tint and the sound, which shows that the button
    // flips the value rather than just clearing it.
    c.ToggleSoundPressed();
    EXPECT_EQ(w.engine->settings().getInt("soundStatus", -1), 1);
    EXPECT_EQ(tint(w, "Sound"), kWhite);
    EXPECT_FALSE(source.mute());
    c.ToggleHapticPressed();
    c.ToggleFlashPressed();
    c.TogglePhotoSafePressed();
    EXPECT_EQ(w.engine->settings().getInt("hapticStatus", -1), 0);
    EXPECT_EQ(w.engine->settings().getInt("flashStatus", -1), 0);
    EXPECT_EQ(w.engine->settings().getInt("photoSafeStatus", -1), 1);
    EXPECT_EQ(tint(w, "Haptics"), kFaded);
    EXPECT_EQ(tint(w, "Flash"), kFaded);
    EXPECT_EQ(tint(w, "PhotoSafe"), kWhite);
}

TEST(ColorPicker, ReadsTheStripUnderTheHandleAndNeverPastItsEnds) {
    GadgetWorld w;
    w.choose(GadgetWorld::kNightPatrol);
    w.get<game::GamePlayController>("GameplayController").ToggleColorPalette();
    auto& scroller = w.get<engine::Scrollbar>("Gameplay/HUD/Palette/Colors/Scroller");
    auto& picker = w.get<game::ColorPicker>("Gameplay/HUD/Palette/Colors/Strip");
    auto& sparks = w.get<engine::ParticleSystem>("Gameplay/World/Effects/Sparks");
    const std::pair<float, engine::Color> ends[] = {
        {0.0f, {1, 0, 0, 25 / 255.0f}}, {1.0f, {1, 1, 1, 200 / 255.0f}}, {0.5f, {0, 1, 1, 125 / 255.0f}}};
    for (auto [value, texel] : ends) {
        scroller.setValue(value);
        // The picker samples the strip in its frame step, so a new scroller value needs a frame
        // before output is read.
        w.frames(1);
        EXPECT_EQ(picker.output, texel) << value;
        // The strip's texels carry alphas of 25, 125 and 200 out of 255. The picker's output keeps
        // them, while the sparks take the colour with alpha 1.
        EXPECT_EQ(sparks.startColor(), (engine::Color{texel.r, texel.g, texel.b, 1}))
            << "emitters take it opaque";
    }
    // Positions run from -360 to 360 on a strip 720 wide. Plain scaling would turn 360 into 720 /
    // 720 * 8 = 8, one past the last index, so the result is held to 0 to 7.
    EXPECT_EQ(game::ColorPicker::texelAt(360.0f, 720.0f, 8), 7) << "the right edge is the last texel";
    EXPECT_EQ(game::ColorPicker::texelAt(-360.0f, 720.0f, 8), 0);
    EXPECT_EQ(game::ColorPicker::texelAt(-9000.0f, 720.0f, 8), 0);
}

TEST(Flickerer, TakesThePickedColourAndKeepsItsOwnAlpha) {
    GadgetWorld w;
    w.choose(GadgetWorld::kNightPatrol);
    w.frames(1);
    auto& overlay = w.get<engine::Image>("Gameplay/HUD/Overlays/Taser0");
    w.get<game::ColorPicker>("Gameplay/HUD/Palette/Colors/Strip").output = {0.25f, 0.5f, 1, 1};
    w.at("Gameplay/HUD/Overlays/Taser0").setActive(true);
    // The overlay's animation is stopped before the alpha is written, so that 0.3 can only change
    // through the flickerer. The picked colour's alpha of 1 must not replace it.
    w.get<engine::Animator>("Gameplay/HUD/Overlays/Taser0").setEnabled(false);
    overlay.setColor({1, 1, 1, 0.3f});
    w.frames(1);
    EXPECT_EQ(overlay.color(), (engine::Color{0.25f, 0.5f, 1, 0.3f}));
}

TEST(Flickerer, WithStrobesLimitedItsAlphaChangesAtMostSixTimesASecond) {
    for (int safe : {0, 1}) {
        GadgetWorld w;
        w.setPhotoSafe(safe);
        w.choose(GadgetWorld::kNightPatrol);
        w.frames(1);
        w.at("Gameplay/HUD/Overlays/Taser0").setActive(true);
        auto& overlay = w.get<engine::Image>("Gameplay/HUD/Overlays/Taser0");
        int changes = 0;
        float last = overlay.color().a;
        // Sixty frames make one second here. An alpha that differs from the previous frame's
        // counts as one change, so the limited case allows 6 and the free one must pass 30.
        for (int i = 0; i < 60; ++i) {
            w.frames(1);
            if (overlay.color().a != last) ++changes;
            last = overlay.color().a;
        }
        if (safe) {
            EXPECT_LE(changes, 6);
        } else {
            EXPECT_GT(changes, 30) << "the overlay's own flicker";
        }
    }
}

}  // namespace gametest
