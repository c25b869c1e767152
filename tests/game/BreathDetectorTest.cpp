// Breath at the microphone: the detector over a table of synthetic level sequences, the
// high-pass that keeps speech's voiced hum out, and a missing microphone switching the option off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameWorld.h"
#include "engine/core/GameObject.h"
#include "game/feel/BreathDetector.h"
#include "game/feel/BreathListener.h"
#include "game/feel/FeelSettings.h"
#include "game/feel/MicToggle.h"
#include "platform/MicLevels.h"
#include "platform/Platform.h"

namespace gametest {

namespace {

using game::feel::BreathDetector;

struct Stretch {
    float level;
    float seconds;
};

struct Heard {
    int breaths = 0;    // Began events
    int ended = 0;      // Ended events
    float longest = 0;  // seconds of the longest breath, as reported when it ended
};

// Feeds the stretches in 20 ms blocks, as the microphone delivers them.
Heard listen(const std::vector<Stretch>& sequence) {
    BreathDetector d;
    Heard h;
    for (const Stretch& s : sequence) {
        const int blocks = static_cast<int>(std::lround(s.seconds / 0.02f));
        for (int i = 0; i < blocks; ++i) {
            switch (d.feed(s.level, 0.02f)) {
                case BreathDetector::Event::Began:
                    ++h.breaths;
                    break;
                case BreathDetector::Event::Ended:
                    ++h.ended;
                    h.longest = std::max(h.longest, d.seconds());
                    break;
                case BreathDetector::Event::None:
                    break;
            }
        }
    }
    return h;
}

std::vector<Stretch> repeat(std::vector<Stretch> pattern, int times, std::vector<Stretch> before = {}) {
    for (int i = 0; i < times; ++i) before.insert(before.end(), pattern.begin(), pattern.end());
    return before;
}

const Stretch kRoom{0.01f, 1.0f};  // a quiet room the floor settles on

}  // namespace

TEST(BreathDetector, TellsABreathFromEverythingElse) {
    struct Case {
        const char* what;
        std::vector<Stretch> sequence;
        int breaths;
    };
    const std::vector<Case> cases = {
        {"silence", {{0.0f, 3.0f}}, 0},
        {"a quiet room", {{0.01f, 3.0f}}, 0},
        {"a breath", {kRoom, {0.4f, 0.8f}, {0.01f, 0.5f}}, 1},
        {"a soft breath, just loud enough", {kRoom, {0.1f, 0.6f}, {0.01f, 0.5f}}, 1},
        {"a breath with a 40 ms dip is one breath",
         {kRoom, {0.4f, 0.3f}, {0.01f, 0.04f}, {0.4f, 0.3f}, kRoom},
         1},
        {"two breaths", {kRoom, {0.4f, 0.6f}, kRoom, {0.3f, 0.6f}, kRoom}, 2},
        {"a cough: loud and short", {kRoom, {0.7f, 0.15f}, kRoom}, 0},
        {"two coughs close together", {kRoom, {0.7f, 0.15f}, {0.01f, 0.1f}, {0.7f, 0.15f}, kRoom}, 0},
        {"speech-like bursts: syllables with gaps", repeat({{0.3f, 0.2f}, {0.01f, 0.12f}}, 8, {kRoom}), 0},
        {"quiet talk after the high-pass", repeat({{0.06f, 0.5f}, {0.01f, 0.1f}}, 4, {kRoom}), 0},
        {"a microphone clipped from the start", {{1.0f, 3.0f}}, 0},
        {"a microphone that starts clipping", {kRoom, {1.0f, 3.0f}}, 0},
        {"a loud room: the floor follows it", {{0.2f, 3.0f}, {0.25f, 2.0f}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(listen(c.sequence).breaths, c.breaths) << c.what;
}

TEST(BreathDetector, ReportsHowLongAndHowHardABreathBlew) {
    const Heard h = listen({kRoom, {0.4f, 1.2f}, kRoom});
    EXPECT_EQ(h.breaths, 1);
    EXPECT_EQ(h.ended, 1);
    EXPECT_NEAR(h.longest, 1.2f, 0.05f);

    BreathDetector soft, hard;
    for (int i = 0; i < 50; ++i) soft.feed(0.01f, 0.02f), hard.feed(0.01f, 0.02f);
    for (int i = 0; i < 30; ++i) soft.feed(0.12f, 0.02f), hard.feed(0.45f, 0.02f);
    ASSERT_TRUE(soft.breathing());
    ASSERT_TRUE(hard.breathing());
    EXPECT_LT(soft.strength(), 0.2f);
    EXPECT_GT(hard.strength(), 0.8f);
}

// Samples through the high-pass: broadband noise (breath on the microphone) keeps most of its
// level; a voiced sound (a 140 Hz hum with its harmonics up to 700 Hz) as loud loses nearly all.
TEST(BreathDetector, TheHighPassKeepsBreathAndDropsVoicedHum) {
    constexpr int kRate = 16000;
    std::vector<float> noise(kRate), voice(kRate);
    uint32_t state = 12345;
    for (float& s : noise) {
        state = state * 1664525u + 1013904223u;
        s = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 1.04f;  // RMS 0.3
    }
    for (int i = 0; i < kRate; ++i) {
        float v = 0;
        for (int k = 1; k <= 5; ++k) v += std::sin(2.0f * 3.1415927f * 140.0f * k * i / kRate) / k;
        voice[static_cast<size_t>(i)] = 0.3f * v;
    }
    auto levels = [](const std::vector<float>& samples) {
        platform::MicLevels m(kRate);
        std::vector<platform::MicBlock> out;
        m.add(samples.data(), samples.size(), out);
        return out;
    };
    const auto n = levels(noise), v = levels(voice);
    ASSERT_EQ(n.size(), 50u);  // 20 ms blocks
    EXPECT_FLOAT_EQ(n[0].seconds, 0.02f);
    EXPECT_GT(n[25].level, 0.24f);
    EXPECT_LT(v[25].level, 0.02f);

    auto breaths = [](const std::vector<platform::MicBlock>& blocks) {
        BreathDetector d;
        for (int i = 0; i < 50; ++i) d.feed(0.005f, 0.02f);
        int began = 0;
        for (const auto& b : blocks) began += d.feed(b.level, b.seconds) == BreathDetector::Event::Began;
        return began;
    };
    EXPECT_EQ(breaths(n), 1);
    EXPECT_EQ(breaths(v), 0);
}

// No microphone (the platform's default): turning the option on fails at once with one clear
// line, the option stays off and its icon fades; a listening scene then opens nothing.
TEST(BreathDetector, NoMicrophoneTurnsTheOptionOff) {
    GameWorld w;
    w.load(0);
    w.frames(2);
    engine::GameObject* toggle = w.engine->find("Canvas/MainPanel/Breath");
    ASSERT_TRUE(toggle);
    auto* mic = toggle->getComponent<game::feel::MicToggle>();
    ASSERT_TRUE(mic);
    mic->Toggle();
    EXPECT_EQ(w.store->getInt(game::feel::kMicKey, -1), 0);
    EXPECT_TRUE(game::feel::BreathListener::unavailable);
    EXPECT_EQ(
        w.count("warning: Breath option: the microphone cannot be used (this device has no microphone); "
                "breath control is switched off"),
        1);

    w.store->setInt(game::feel::kMicKey, 1);  // on from an earlier session, the device gone since
    w.load(4);
    w.frames(2);
    auto listeners = w.engine->findAll<game::feel::BreathListener>();
    ASSERT_EQ(listeners.size(), 1u);
    EXPECT_FALSE(listeners[0]->listening());
    EXPECT_EQ(w.store->getInt(game::feel::kMicKey, -1), 0);
    EXPECT_EQ(w.count("warning: Breath: the microphone cannot be used (this device has no microphone); "
                      "breath control is switched off"),
              1);
}

// The microphone is open only while the option is on, a listening scene is shown and the app
// has the focus; the menu (which does not listen) and the background let it go.
TEST(BreathDetector, TheMicrophoneIsOpenOnlyWhileAListeningSceneIsShown) {
    struct CountingMic : platform::Microphone {
        bool open_ = false;
        int opens = 0;
        bool open(std::string&) override {
            ++opens;
            return open_ = true;
        }
        void close() override { open_ = false; }
        bool isOpen() const override { return open_; }
        void take(std::vector<platform::MicBlock>& out) override {
            if (open_) out.push_back({0.01f, 1.0f / 60.0f});
        }
    };
    GameWorld w;
    auto& mic = platform::attach<platform::Microphone>(*w.engine, std::make_unique<CountingMic>());
    w.load(4);
    w.frames(2);
    EXPECT_FALSE(mic.isOpen()) << "the option is off by default";
    EXPECT_EQ(mic.opens, 0);

    w.load(0);
    w.frames(2);
    w.engine->find("Canvas/MainPanel/Breath")->getComponent<game::feel::MicToggle>()->Toggle();
    EXPECT_EQ(w.store->getInt(game::feel::kMicKey, -1), 1);
    EXPECT_FALSE(mic.isOpen()) << "tried once when switched on, and let go: the menu does not listen";
    EXPECT_EQ(mic.opens, 1);

    w.load(4);
    w.frames(2);
    EXPECT_TRUE(mic.isOpen());
    w.engine->setFocus(false);
    w.frames(1);
    EXPECT_FALSE(mic.isOpen()) << "in the background";
    w.engine->setFocus(true);
    w.frames(1);
    EXPECT_TRUE(mic.isOpen());
    w.load(0);
    EXPECT_FALSE(mic.isOpen()) << "back in the menu";
    w.load(3);
    w.frames(2);
    EXPECT_TRUE(mic.isOpen()) << "the gadgets listen too";
}

}  // namespace gametest
