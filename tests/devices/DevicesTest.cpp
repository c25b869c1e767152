// The real torch and vibrator backends against stand-in folders: a flash LED found, put out at
// start when an earlier run left it lit, and switched only on changes (through the login manager
// when the file is refused); the desktop's screen flash and its cap of three flashes a second;
// and the vibrator chain.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "devices/ForceFeedback.h"
#include "devices/LedTorch.h"
#include "devices/ScreenFlash.h"
#include "engine/core/Log.h"
#include "support/MediaTestKit.h"

namespace {

namespace fs = std::filesystem;

// The process id keeps test programs running at once apart, but every instance within one process
// shares the path, so only one may be alive at a time.
struct LedFolder {
    fs::path root = fs::temp_directory_path() / ("smoulder-leds-" + std::to_string(::getpid()));
    LedFolder() {
        fs::remove_all(root);
        // The caps lock LED sorts first by name and must still be passed over; white:torch is made
        // before white:flash, so creation order does not favour the expected one.
        for (const char* name : {"input3::capslock", "white:torch", "white:flash"}) {
            fs::create_directories(root / name);
            std::ofstream(root / name / "brightness") << 0;
            // Different maxima let a test tell the chosen LED's own maximum, 255, from a fixed 1.
            std::ofstream(root / name / "max_brightness") << (std::string(name) == "white:flash" ? 255 : 1);
        }
    }
    ~LedFolder() { fs::remove_all(root); }
    int brightness(const std::string& name) const {
        // Stays -1 when the file cannot be opened, so a missing file does not read as a dark LED.
        int v = -1;
        std::ifstream(root / name / "brightness") >> v;
        return v;
    }
};

TEST(LedTorch, FindsTheFlashLedAndWritesItsMaximumOnlyOnChanges) {
    LedFolder leds;
    engine::Log log;
    log.setStderr(false);
    auto torch = devices::probeLedTorch(log, leds.root);
    ASSERT_NE(torch, nullptr);
    std::string error;
    EXPECT_TRUE(torch->set(true, error));
    EXPECT_EQ(leds.brightness("white:flash"), 255) << "the first by name, at its maximum";
    EXPECT_TRUE(torch->set(true, error));
    EXPECT_TRUE(torch->set(false, error));
    EXPECT_TRUE(torch->set(false, error));
    EXPECT_EQ(leds.brightness("white:flash"), 0);
    // Four calls, on, on, off, off, make two writes: the repeats are skipped, and probing an LED
    // that is already dark writes nothing.
    EXPECT_EQ(torch->writes(), 2);
    EXPECT_TRUE(torch->set(true, error));
    // The torch is lit again first, so the 0 read next can only come from its destruction.
    torch.reset();
    EXPECT_EQ(leds.brightness("white:flash"), 0) << "never left lit";

    EXPECT_EQ(devices::probeLedTorch(log, leds.root / "nothing"), nullptr);
}

TEST(LedTorch, AnLedLeftLitByAKilledRunIsPutOutAtStart) {
    LedFolder leds;
    std::ofstream(leds.root / "white:flash" / "brightness") << 255;
    engine::Log log;
    log.setStderr(false);
    std::vector<std::string> lines;
    log.addSink([&](engine::LogLevel, const std::string& text) { lines.push_back(text); });
    auto torch = devices::probeLedTorch(log, leds.root);
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(leds.brightness("white:flash"), 0);
    // Putting the LED out while probing counts as a write, so the count starts at 1 here and the
    // off below must leave it there.
    EXPECT_EQ(torch->writes(), 1);
    EXPECT_EQ(lines.back(), "torch: the LED white:flash was left lit (brightness 255); put out");
    std::string error;
    EXPECT_TRUE(torch->set(false, error));
    EXPECT_EQ(torch->writes(), 1) << "it is known to be dark now";
}

TEST(LedTorch, ARefusedFileGoesThroughTheLoginManager) {
    std::vector<std::string> session;
    bool sessionWorks = true;
    // Both ways of writing are passed in: the first returns an errno value and touches no file,
    // the second stands for the login manager. EACCES sends every change on to the second.
    devices::LedTorch torch(
        {"white:flash", "/nowhere/white:flash", 7}, [](const fs::path&, int) { return EACCES; },
        [&](const std::string& name, int value, std::string& error) {
            // Recorded before the refusal is decided, so failed attempts show in the list too: 7
            // for on, 0 for the refused off, 0 for the retry.
            session.push_back(name + "=" + std::to_string(value));
            if (!sessionWorks) error = "the login manager refused: Access denied";
            return sessionWorks;
        });
    std::string error;
    EXPECT_TRUE(torch.set(true, error));
    EXPECT_TRUE(torch.throughSession());
    sessionWorks = false;
    EXPECT_FALSE(torch.set(false, error));
    EXPECT_EQ(error, "the login manager refused: Access denied");
    sessionWorks = true;
    EXPECT_TRUE(torch.set(false, error)) << "a failed off is tried again";
    EXPECT_EQ(session, (std::vector<std::string>{"white:flash=7", "white:flash=0", "white:flash=0"}));

    // The login manager here would accept anything, so a failing set() shows that EIO never
    // reached it.
    devices::LedTorch broken(
        {"white:flash", "/nowhere", 1}, [](const fs::path&, int) { return EIO; },
        [](const std::string&, int, std::string&) { return true; });
    EXPECT_FALSE(broken.set(true, error));
    EXPECT_EQ(error, "white:flash: cannot write its brightness: Input/output error");
    EXPECT_FALSE(broken.throughSession()) << "only a permission refusal goes to the login manager";
}

TEST(ScreenFlash, DrawsAWhiteWashOverTheSceneWhileLit) {
    mediatest::RecordingRenderer screen;
    double now = 0;
    // The clock is a variable the test sets, so no real time passes.
    devices::ScreenFlashTorch torch([&] { return now; });
    devices::ScreenFlashRenderer renderer(screen, torch);
    std::vector<engine::DrawCommand> scene(3);
    renderer.draw(scene, {});
    EXPECT_EQ(screen.commands.size(), 3u);
    std::string error;
    torch.set(true, error);
    renderer.draw(scene, {});
    // Three scene commands plus the wash, which comes last so that it covers them.
    ASSERT_EQ(screen.commands.size(), 4u);
    EXPECT_EQ(mediatest::meshArea(screen.commands.back().mesh), 540.0f * 960.0f);
    torch.set(false, error);
    renderer.draw(scene, {});
    EXPECT_EQ(screen.commands.size(), 3u);
}

// A whole window flashing is far harsher than an LED: whatever the gadgets ask, it lights at
// most three times a second. An "on" that comes too soon waits and lights when its time comes,
// unless an "off" comes first.
TEST(ScreenFlash, NeverStrobesFasterThanThreeFlashesASecond) {
    double now = 0;
    devices::ScreenFlashTorch torch([&] { return now; });
    std::string error;
    int flashes = 0;
    bool was = false;
    // An "on" that has to wait is cancelled by the next frame's "off", so only an "on" asked for
    // when a flash is allowed gets shown.
    for (int frame = 0; frame < 120; ++frame) {  // a taser's strobe: a toggle every frame, 60 a second
        now = frame / 60.0;
        EXPECT_TRUE(torch.set(frame % 2 == 0, error));
        const bool shown = torch.lit();
        // Counts the changes from dark to lit, not the lit frames.
        flashes += shown && !was;
        was = shown;
    }
    EXPECT_EQ(flashes, 6) << "two seconds, three flashes each";
    // Six flashes, each lit once and put out once; the other requests of the 120 changed nothing
    // on screen.
    EXPECT_EQ(torch.writes(), 12) << "only changes of what the window shows count";

    // Far enough past the loop's last flash for this "on" to light at once, which starts the wait
    // that the next one runs into.
    now = 10;
    torch.set(true, error);
    torch.set(false, error);
    now = 10.1;
    torch.set(true, error);
    EXPECT_FALSE(torch.lit()) << "too soon after the last flash";
    // 0.4 s after the flash at 10, beyond the third of a second between flashes. No set() comes in
    // between, so lit() itself has to bring up the waiting light.
    now = 10.4;
    EXPECT_TRUE(torch.lit()) << "a steady light comes on once its time has come";
    torch.set(true, error);
    EXPECT_TRUE(torch.lit());
}

// Writes its calls to a journal it does not own; the pointer has no default and must be set before
// the first call.
struct Probe : platform::Haptics {
    std::string name;
    bool here = true;
    std::vector<std::string>* journal;
    void vibrate(float, float) override { journal->push_back(name + " on"); }
    void stop() override { journal->push_back(name + " off"); }
    bool available() const override { return here; }
};

TEST(FirstAvailableHaptics, EachVibrationGoesToTheFirstVibratorThatIsThere) {
    std::vector<std::string> journal;
    devices::FirstAvailableHaptics chain;
    EXPECT_FALSE(chain.available());
    auto pad = std::make_unique<Probe>();
    pad->name = "pad";
    pad->here = false;
    pad->journal = &journal;
    // The chain takes ownership below, but moving the pointer leaves the object where it is, so
    // this reference can still switch the pad on later.
    Probe& padRef = *pad;
    auto phone = std::make_unique<Probe>();
    phone->name = "phone";
    phone->journal = &journal;
    chain.add(std::move(pad));
    chain.add(std::move(phone));
    chain.vibrate(1, 1);
    padRef.here = true;  // a controller is plugged in
    // The pad was added first and now counts as there, so it takes over: the phone is stopped
    // before the pad starts, and nothing vibrates twice.
    chain.vibrate(1, 1);
    chain.stop();
    // Nothing is running any more, so this second stop adds no "off" to the journal.
    chain.stop();
    EXPECT_EQ(journal, (std::vector<std::string>{"phone on", "phone off", "pad on", "pad off"}));

    engine::Log log;
    log.setStderr(false);
    std::vector<std::string> lines;
    log.addSink([&](engine::LogLevel, const std::string& text) { lines.push_back(text); });
    EXPECT_EQ(devices::probeForceFeedback(log, "/nowhere"), nullptr);
    // An input device that cannot be opened (here a folder in its place) is said once.
    const fs::path input = fs::temp_directory_path() / ("smoulder-input-" + std::to_string(::getpid()));
    // Opening a folder for writing fails with "Is a directory", which gives a device that cannot
    // be opened whatever the user's permissions.
    fs::create_directories(input / "event0");
    fs::create_directories(input / "event1");
    EXPECT_EQ(devices::probeForceFeedback(log, input), nullptr);
    // Removed before the assertion below, which would leave the test on failure and the folder
    // behind.
    fs::remove_all(input);
    // One line for each probe: the two devices that failed share a line, which names the first of
    // them.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "haptics: no vibrator under /nowhere; a game controller that can rumble still vibrates");
    EXPECT_EQ(lines[1], "haptics: no vibrator opened under " + input.string() +
                            ": 2 of 2 input devices could not be opened (event0: Is a directory); a game "
                            "controller that can rumble still vibrates");
}

}  // namespace
