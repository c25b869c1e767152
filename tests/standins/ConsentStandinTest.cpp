// The consent stand-in in a window run: consent is required until an answer is stored, the
// form's buttons store their purpose string and take the form down, and a wipe of the settings
// makes the form required again.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/overlay/Overlay.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "standins/ConsentStandin.h"
#include "standins/Hub.h"

namespace {

using standins::ConsentStandin;
using Status = platform::Consent::Status;

struct WindowConsent : ::testing::Test {
    engine::Registry registry;
    engine::MemorySettingsStore store;
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(registry, store, device);

    void SetUp() override {
        engine->log().setStderr(false);
        standins::Hub::of(*engine).useFrameClock(60);
        standins::Hub::of(*engine)
            .raiseEveryAnswerOnWorkers();  // the stand-ins' tests exercise their threads
    }
    void runTo(int64_t last) {
        for (int64_t f = engine->time().frameCount + 1; f <= last; ++f) {
            standins::Hub::of(*engine).beforeFrame(f);
            engine->frame(1.0f / 60, false);
        }
    }
    // Shows a form and answers it with `press`; true when `dismissed` came without an error.
    bool answer(ConsentStandin& consent, const std::function<void(standins::ConsentForm&)>& press) {
        bool dismissed = false;
        consent.showForm(1, [&](const std::optional<platform::Consent::Error>& e) { dismissed = !e; });
        EXPECT_TRUE(consent.formUp());
        press(consent.form());
        EXPECT_FALSE(consent.formUp());
        runTo(engine->time().frameCount + 1);
        return dismissed;
    }
};

TEST_F(WindowConsent, RequiredUntilAnsweredOnceThenObtained) {
    {
        ConsentStandin consent(*engine, /*window*/ true);
        EXPECT_EQ(consent.status(), Status::Required);
        EXPECT_TRUE(answer(consent, [](standins::ConsentForm& f) { f.rejectAll(); }));
        EXPECT_EQ(store.getString("IABTCF_PurposeConsents"), "00000000000");
        EXPECT_EQ(consent.status(), Status::Obtained);
    }
    ConsentStandin nextStart(*engine, true);
    EXPECT_EQ(nextStart.status(), Status::Obtained);
    // Restart wipes the settings; the next request finds the answer gone.
    store.deleteAll();
    bool updated = false;
    nextStart.update({}, [&](const std::optional<platform::Consent::Error>& e) { updated = !e; });
    runTo(engine->time().frameCount + 30);
    EXPECT_TRUE(updated);
    EXPECT_EQ(nextStart.status(), Status::Required);
}

TEST_F(WindowConsent, TheButtonsStoreTheirPurposeStrings) {
    ConsentStandin consent(*engine, true);
    EXPECT_TRUE(answer(consent, [](standins::ConsentForm& f) { f.acceptAll(); }));
    EXPECT_EQ(store.getString("IABTCF_PurposeConsents"), "11111111111");
    EXPECT_TRUE(answer(consent, [](standins::ConsentForm& f) { f.rejectAll(); }));
    EXPECT_EQ(store.getString("IABTCF_PurposeConsents"), "00000000000");
    EXPECT_TRUE(answer(consent, [](standins::ConsentForm& f) {
        f.manage();
        for (int p : {0, 1, 2, 3, 6, 8, 9, 4}) f.flip(p);
        f.flip(4);   // on and off again
        f.flip(42);  // no such purpose
        EXPECT_TRUE(f.onPurposesPage());
        f.save();
    }));
    EXPECT_EQ(store.getString("IABTCF_PurposeConsents"), "11110010110");
    // Every show starts on the first page with the switches as last answered, so that coming
    // back to change one purpose neither withdraws nor grants the others by itself.
    EXPECT_TRUE(answer(consent, [](standins::ConsentForm& f) {
        EXPECT_FALSE(f.onPurposesPage());
        f.manage();
        EXPECT_EQ(f.switches(), "11110010110");
        f.back();
        f.manage();
        f.flip(9);
        f.save();
    }));
    EXPECT_EQ(store.getString("IABTCF_PurposeConsents"), "11110010100");
    // Whatever else was stored there, a switch is on only for a '1'; a wipe turns them all off.
    for (const auto& [stored, shown] : std::vector<std::pair<std::string, std::string>>{
             {"1x1", "10100000000"}, {"111111111111111", "11111111111"}, {"", "00000000000"}}) {
        store.setString("IABTCF_PurposeConsents", stored);
        EXPECT_TRUE(answer(consent, [&](standins::ConsentForm& f) {
            EXPECT_EQ(f.switches(), shown) << stored;
            f.save();
        }));
    }
    store.deleteAll();
    EXPECT_TRUE(answer(consent, [](standins::ConsentForm& f) {
        EXPECT_EQ(f.switches(), "00000000000");
        f.rejectAll();
    }));
}

TEST_F(WindowConsent, TheFormIsAPanelOverEverythingWithItsButtons) {
    ConsentStandin consent(*engine, true);
    consent.showForm(1, {});
    engine::OverlayPanel panel = consent.form().panel({540, 960});
    EXPECT_TRUE(panel.modal);
    std::vector<std::string> labels;
    for (const auto& item : panel.items)
        if (item.kind == engine::OverlayItem::Kind::Button) labels.push_back(item.text);
    EXPECT_EQ(labels, (std::vector<std::string>{"Manage options", "Reject all", "Accept all"}));
    consent.form().manage();
    labels.clear();
    for (const auto& item : consent.form().panel({540, 960}).items)
        if (item.kind == engine::OverlayItem::Kind::Button) labels.push_back(item.text);
    ASSERT_EQ(labels.size(), 13u);
    EXPECT_EQ(labels.front(), "Off");
    EXPECT_EQ(labels[11], "Back");
    EXPECT_EQ(labels[12], "Save");
    // A press on the drawn Accept all reaches the form.
    engine::Overlay& overlay = engine::Overlay::of(*engine);
    consent.form().back();
    for (const auto& item : consent.form().panel({540, 960}).items)
        if (item.text == "Accept all") {
            const engine::Vec2 at = item.rect.center();
            overlay.takePointer({engine::PointerInput::Kind::Down, at});
            overlay.takePointer({engine::PointerInput::Kind::Up, at});
        }
    EXPECT_EQ(store.getString("IABTCF_PurposeConsents"), "11111111111");
    EXPECT_FALSE(consent.formUp());
}

TEST_F(WindowConsent, BothPagesFitInsideTheirCardOnTallAndWideScreens) {
    standins::ConsentForm form;
    for (engine::Vec2 screen : {engine::Vec2{540, 960}, engine::Vec2{1080, 2400}, engine::Vec2{768, 1024},
                                engine::Vec2{960, 540}, engine::Vec2{1920, 1080}}) {
        for (bool purposes : {false, true}) {
            form.reset();
            if (purposes) form.manage();
            const engine::OverlayPanel panel = form.panel(screen);
            ASSERT_GT(panel.items.size(), 2u);
            const engine::Rect card = panel.items[1].rect;  // after the shade
            EXPECT_TRUE(card.x >= 0 && card.y >= 0 && card.x + card.w <= screen.x &&
                        card.y + card.h <= screen.y)
                << screen.x << "x" << screen.y;
            for (size_t i = 2; i < panel.items.size(); ++i) {
                const engine::Rect r = panel.items[i].rect;
                EXPECT_TRUE(card.contains({r.x, r.y}) && card.contains({r.x + r.w, r.y + r.h}))
                    << "\"" << panel.items[i].text << "\" leaves the card on " << screen.x << "x" << screen.y
                    << (purposes ? " (purposes page)" : "");
            }
        }
    }
}

}  // namespace
