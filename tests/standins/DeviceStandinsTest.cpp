// The torch and haptics stand-ins of headless runs: every call is a trace event, and the
// torch's steering lines make later calls fail or succeed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/headless/Trace.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "platform/Haptics.h"
#include "platform/Platform.h"
#include "platform/Torch.h"
#include "standins/Install.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

TEST(DeviceStandins, TorchAndHapticCallsAreTraceEventsAndTheTorchIsSteered) {
    // The process id in the name keeps two test programs running at once from writing to the same
    // trace file.
    fs::path path = fs::temp_directory_path() / ("smoulder-devices-" + std::to_string(::getpid()) + ".jsonl");
    {
        Registry registry;
        MemorySettingsStore store;
        FixedDevice device;
        // Declared before the engine, so it is destroyed after it: the engine's trace pointer
        // stays valid for the engine's whole life.
        Trace trace(path.string());
        Engine engine(registry, store, device);
        trace.setEngine(&engine);
        standins::Catalog catalog;
        standins::installHeadless(engine, {60, &trace}, catalog);
        standins::Hub& hub = standins::Hub::of(engine);
        hub.raiseEveryAnswerOnWorkers();  // the stand-ins' tests exercise their threads
        // Parses a line as a scenario would, without its leading `sdk`, and applies it at once to
        // the service named by the first token.
        auto steer = [&](std::vector<std::string> tokens) {
            catalog.parse(tokens, 60).action(*hub.find(tokens[0]));
        };

        platform::Torch& torch = platform::service<platform::Torch>(engine);
        std::string error;
        EXPECT_TRUE(torch.set(true, error));
        // The token keeps its quotes, as in a scenario's text; the error handed back has none.
        steer({"torch", "fail", "\"camera in use\""});
        EXPECT_FALSE(torch.set(false, error));
        EXPECT_EQ(error, "camera in use");
        // With no message given, the trace below shows the failure as "torch unavailable".
        steer({"torch", "fail"});
        EXPECT_FALSE(torch.set(true, error));
        steer({"torch", "ok"});
        EXPECT_TRUE(torch.set(false, error));

        platform::Haptics& haptics = platform::service<platform::Haptics>(engine);
        // As a double, 0.1f is 0.10000000149011612; the expected line wants the short 0.1.
        haptics.vibrate(0.25f, 0.1f);
        haptics.vibrate(3, 1);  // clamped
        haptics.stop();
    }
    // Engine and trace ended with the block above, so the file has no writer left when it is read.
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // The ordered parser keeps the keys as written, so the comparison below also checks their
        // order.
        auto j = nlohmann::ordered_json::parse(line);
        j.erase("frame");
        j.erase("time");
        lines.push_back(j.dump());
    }
    fs::remove(path);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"kind":"torch","op":"on","ok":true})",
                         R"({"kind":"torch","op":"off","ok":false,"error":"camera in use"})",
                         R"({"kind":"torch","op":"on","ok":false,"error":"torch unavailable"})",
                         R"({"kind":"torch","op":"off","ok":true})",
                         R"({"kind":"haptic","op":"start","strength":0.25,"seconds":0.1})",
                         R"({"kind":"haptic","op":"start","strength":1,"seconds":1})",
                         R"({"kind":"haptic","op":"stop","strength":0})",
                     }));
}

}  // namespace
