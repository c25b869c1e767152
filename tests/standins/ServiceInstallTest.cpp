// The services of a window run: records go to the data folder, nothing is sent without an upload
// URL, and with one the uploader sends an event soon after consent to analytics storage.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/store/SettingsStore.h"
#include "platform/Analytics.h"
#include "platform/Attribution.h"
#include "platform/Platform.h"
#include "standins/LocalRecords.h"
#include "standins/ServiceStandins.h"
#include "standins/Uploader.h"
#include "support/LocalHttpServer.h"

namespace {

namespace fs = std::filesystem;
using A = platform::Analytics;

struct WindowServices : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("smoulder-install-" + std::to_string(::getpid()));
    engine::Registry registry;
    engine::MemorySettingsStore store;
    engine::FixedDevice device;
    // Held by pointer so that a test can end the engine early and then look at what is left on
    // disk.
    std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>(registry, store, device);

    void SetUp() override {
        // An earlier process with the same id may have left records here, which would upset the
        // counts.
        fs::remove_all(dir);
        engine->log().setStderr(false);
    }
    void TearDown() override {
        // The engine and its services go before the folder they were given is deleted.
        engine.reset();
        fs::remove_all(dir);
    }
    // Sets all four consent types alike; the tests here depend on the analytics storage one.
    void grant(bool granted) {
        const auto s = granted ? A::ConsentStatus::Granted : A::ConsentStatus::Denied;
        platform::service<A>(*engine).setConsent({{A::ConsentType::AnalyticsStorage, s},
                                                  {A::ConsentType::AdStorage, s},
                                                  {A::ConsentType::AdUserData, s},
                                                  {A::ConsentType::AdPersonalization, s}});
    }
};

TEST_F(WindowServices, RecordsStayInTheDataFolderWithoutAnUploadUrl) {
    // The last option is the upload URL. Left empty, it means no uploader is installed, which the
    // slot check confirms.
    standins::installServiceStandins(*engine, {true, std::nullopt, dir, std::nullopt}, nullptr);
    EXPECT_EQ(engine->slot<standins::Uploader>(), nullptr);
    grant(true);
    platform::service<A>(*engine).logEvent("ad_impression", {{"value", 0.5}});
    platform::service<platform::Attribution>(*engine).track({"admob_sdk", 0.5, "USD", {}, {}});
    // The services are ended before the folder is opened a second time, so what is read back comes
    // from the files and not from a live service.
    engine.reset();
    auto records = standins::LocalRecords::openFile(dir);
    const auto all = records->all();
    // Stops the test before the indexing below if a record is missing. Exactly two also shows that
    // the consent change is not listed as a record; it is read through analyticsConsent instead.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].kind, "event");
    EXPECT_EQ(all[1].kind, "revenue");
    EXPECT_EQ(all[1].body["source"], "admob_sdk");
    EXPECT_TRUE(records->analyticsConsent());
}

TEST_F(WindowServices, AnUploadUrlSendsOnlyWhatWasRecordedUnderAGrant) {
    testsupport::LocalHttpServer server;
    std::mutex mutex;
    std::vector<std::string> names;
    // Runs on the server's side while the test polls, so names is only touched under the mutex.
    server.post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        const nlohmann::json batch = nlohmann::json::parse(req.body);
        for (const auto& e : batch["events"]) names.push_back(e["body"]["name"].get<std::string>());
        res.status = 204;
    });
    server.start();
    standins::installServiceStandins(*engine, {true, std::nullopt, dir, server.url("/collect")}, nullptr);
    ASSERT_NE(engine->slot<standins::Uploader>(), nullptr);
    // The order is the point: "before" is logged under a denial and "after" under a grant, and the
    // later grant must not release the earlier record.
    grant(false);
    platform::service<A>(*engine).logEvent("before", {});
    grant(true);
    platform::service<A>(*engine).logEvent("after", {});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        {
            // The inner block gives the lock back before the sleep, so the handler can add names
            // meanwhile.
            std::lock_guard lock(mutex);
            // On a timeout the list is still empty, and the comparison at the end fails instead of
            // the loop running on.
            if (!names.empty() || std::chrono::steady_clock::now() > deadline) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::lock_guard lock(mutex);
    // Batches go oldest first, so "before" would have come in the first one.
    EXPECT_EQ(names, (std::vector<std::string>{"after"}))
        << "a record made while analytics storage was denied stays on the device";
}

}  // namespace
