// The consent flow against a fake consent service: request, form, dismissal, the personalisation
// decision handed to the analytics bootstrap, and what happens to late or failed answers.
#include <gtest/gtest.h>

#include <thread>

#include "ServiceFakes.h"
#include "ads/UmpManager.h"
#include "analytics/FirebaseManager.h"
#include "engine/core/GameObject.h"
#include "engine/store/SettingsStore.h"

namespace gametest {
namespace {

using platform::Analytics;
using Status = platform::Consent::Status;

// A test starts with scene 0 loaded and one consent request already made. It then plays the
// service by calling the callbacks the fake holds, in the order updated, loaded, dismissed, and
// reads the effects from the fake's call list and the analytics record.
struct ConsentFlow : ::testing::Test {
    ServiceWorld world;

    void SetUp() override { world.load(0); }
    FakeConsent& consent() { return *world.consent; }
    // Looked up anew on each call because a scene change destroys the component; at(0) throws when
    // the loaded scene has none.
    game::UmpManager& ump() { return *world.engine->findAll<game::UmpManager>().at(0); }
    // Answers the request and the form load; the form comes up when consent is required.
    void reachForm(platform::Consent::Form form = 7) {
        consent().updated(std::nullopt);
        consent().loaded(form, std::nullopt);
    }
    // The stored string has to be in place before the dismissal, because the component reads it
    // while handling that callback.
    void answer(std::optional<std::string> purposes) {
        world.preferences->stored = std::move(purposes);
        consent().dismissed(std::nullopt);
    }
    // Statuses of the latest hand-off to analytics, without their types. With no hand-off the
    // result is empty, so a comparison with four statuses fails instead of calling back() on an
    // empty vector.
    std::vector<Analytics::ConsentStatus> lastConsent() {
        if (world.analytics->consents.empty()) return {};
        std::vector<Analytics::ConsentStatus> out;
        for (auto [type, status] : world.analytics->consents.back()) out.push_back(status);
        return out;
    }
};

TEST_F(ConsentFlow, RequiredConsentShowsTheFormAndHandsTheDecisionOff) {
    ASSERT_EQ(consent().requests.size(), 1u);
    const auto& r = consent().requests[0];
    EXPECT_FALSE(r.underAge);
    EXPECT_EQ(r.debugGeography, "EEA");
    EXPECT_EQ(r.testDevices, std::vector<std::string>{""});

    reachForm(7);
    EXPECT_EQ(consent().calls,
              (std::vector<std::string>{"update", "form_available", "load_form", "status", "show_form 7"}));
    consent().calls.clear();
    world.takeLogs();
    answer("11110010110");
    // One line for the dismissal, then one for each of the eleven characters in string order:
    // 11110010110 gives 1, 1, 1, 1, 0, 0, 1, 0, 1, 1, 0.
    EXPECT_EQ(world.takeLogs(),
              (std::vector<std::string>{"info: OnDismissForm", "info: 1", "info: 1", "info: 1", "info: 1",
                                        "info: 0", "info: 0", "info: 1", "info: 0", "info: 1", "info: 1",
                                        "info: 0"}));
    EXPECT_EQ(ump().decision(), "1");
    EXPECT_EQ(lastConsent(), std::vector<Analytics::ConsentStatus>(4, Analytics::ConsentStatus::Granted));
    // The form is loaded again and shown only while consent is still required.
    consent().answer = Status::Obtained;
    consent().loaded(8, std::nullopt);
    EXPECT_EQ(consent().calls, (std::vector<std::string>{"load_form", "status"}));
}

TEST_F(ConsentFlow, NotRequiredOrNoFormShowsNothingAndHandsNothingOff) {
    consent().answer = Status::NotRequired;
    reachForm();
    EXPECT_EQ(consent().calls, (std::vector<std::string>{"update", "form_available", "load_form", "status"}));

    ServiceWorld other;
    other.consent->available = false;
    other.load(0);
    other.consent->updated(std::nullopt);
    EXPECT_EQ(other.consent->calls, (std::vector<std::string>{"update", "form_available"}));
    EXPECT_TRUE(world.analytics->consents.empty());
}

TEST_F(ConsentFlow, AnErrorAnywhereEndsTheFlowSilently) {
    const platform::Consent::Error error{"network", "network"};
    consent().updated(error);
    EXPECT_EQ(consent().calls, std::vector<std::string>{"update"});

    ServiceWorld loadFails;
    loadFails.load(0);
    loadFails.consent->updated(std::nullopt);
    loadFails.consent->loaded(0, error);
    EXPECT_EQ(loadFails.consent->calls, (std::vector<std::string>{"update", "form_available", "load_form"}));

    ServiceWorld dismissFails;
    dismissFails.load(0);
    dismissFails.consent->updated(std::nullopt);
    dismissFails.consent->loaded(3, std::nullopt);
    dismissFails.takeLogs();
    // This string would be a grant if it were read, so the empty consent record and the zero reads
    // show that a failed dismissal stops before the preferences.
    dismissFails.preferences->stored = "11111111111";
    dismissFails.consent->dismissed(error);
    EXPECT_TRUE(dismissFails.takeLogs().empty());
    EXPECT_EQ(dismissFails.preferences->reads, 0);
    EXPECT_TRUE(dismissFails.analytics->consents.empty());
    EXPECT_EQ(dismissFails.consent->calls.back(), "show_form 3");
}

TEST_F(ConsentFlow, StoredPurposesDecideThePersonalisation) {
    using S = Analytics::ConsentStatus;
    struct Case {
        const char* stored;
        const char* decision;
        S status;
    };
    // Character n of the string is purpose n, counting from 1. The fifteen characters of
    // 111100101101111 are cut to 11110010110, the first case, and so grant; the nine of 111100101
    // are filled up to 11110010100, which lacks purpose 10 and so denies.
    const Case cases[] = {
        {"11110010110", "1", S::Granted},      // 1-4, 7, 9, 10
        {"11111111111", "1", S::Granted},      //
        {"111100101101111", "1", S::Granted},  // only the first 11 count
        {"11000010110", "0", S::Denied},       // 1, 2, 7, 9, 10 without 3 and 4
        {"00000000000", "0", S::Denied},       // neither rule: a denial
        {"111100101", "0", S::Denied},         // purpose 10 missing counts as '0'
        {"1111", "0", S::Denied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ServiceWorld w;
        w.load(0);
        w.consent->updated(std::nullopt);
        w.consent->loaded(1, std::nullopt);
        w.preferences->stored = c.stored;
        w.consent->dismissed(std::nullopt);
        EXPECT_EQ(w.engine->findAll<game::UmpManager>().at(0)->decision(), c.decision);
        ASSERT_EQ(w.analytics->consents.size(), 1u);
        EXPECT_EQ(w.analytics->consents[0].size(), 4u);
        for (auto [type, status] : w.analytics->consents[0]) EXPECT_EQ(status, c.status);
    }
}

TEST_F(ConsentFlow, AWithdrawalAfterAGrantForwardsADenial) {
    reachForm();
    answer("11110010110");
    consent().loaded(2, std::nullopt);  // still required: shown again
    answer("00000000000");
    EXPECT_EQ(ump().decision(), "0");
    EXPECT_EQ(lastConsent(), std::vector<Analytics::ConsentStatus>(4, Analytics::ConsentStatus::Denied));
}

// A missing string and an empty one count as no answer, unlike a string of zeros, which is handed
// off as a denial. The purposes stay at eleven '0' characters and the form is still loaded again.
TEST_F(ConsentFlow, NoStoredPurposesHandsNothingOffAndLoadsTheFormAgain) {
    for (std::optional<std::string> stored : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ServiceWorld w;
        w.load(0);
        w.consent->updated(std::nullopt);
        w.consent->loaded(1, std::nullopt);
        w.consent->calls.clear();
        w.preferences->stored = stored;
        w.consent->dismissed(std::nullopt);
        EXPECT_TRUE(w.analytics->consents.empty());
        EXPECT_EQ(w.consent->calls, std::vector<std::string>{"load_form"});
        EXPECT_EQ(w.engine->findAll<game::UmpManager>().at(0)->purposes(), std::string(11, '0'));
    }
}

TEST_F(ConsentFlow, AStringNotOfZerosAndOnesIsLoggedAndDenies) {
    // The bad character sits at the eleventh place, inside the string, at the front, and far past
    // the eleven that count, so the check must cover the whole length. The second string is given
    // its length of 4 because of the embedded zero byte, and its literal is split so that \0 and
    // 11 are not read as the single octal escape \011.
    for (std::string stored : {std::string("1111001011x"),
                               std::string("1\0"
                                           "11",
                                           4),
                               std::string("2"), std::string(200, '1') + "z"}) {
        ServiceWorld w;
        w.load(0);
        w.consent->updated(std::nullopt);
        w.consent->loaded(1, std::nullopt);
        w.takeLogs();
        w.preferences->stored = stored;
        w.consent->dismissed(std::nullopt);
        std::vector<std::string> logs = w.takeLogs();
        // Two lines mean that a rejected string logs none of its purposes, where a valid one of
        // eleven characters logs twelve lines in total.
        ASSERT_EQ(logs.size(), 2u);
        EXPECT_EQ(logs[0], "info: OnDismissForm");
        EXPECT_EQ(
            logs[1].rfind(
                "error: UmpManager: the stored IABTCF_PurposeConsents has a character other than 0 and 1", 0),
            0u)
            << logs[1];
        ASSERT_EQ(w.analytics->consents.size(), 1u);
        EXPECT_EQ(w.analytics->consents[0].at(Analytics::ConsentType::AnalyticsStorage),
                  Analytics::ConsentStatus::Denied);
    }
}

TEST_F(ConsentFlow, TestModeAddsTheTestDeviceAfterTheEmptyEntry) {
    ServiceWorld w;
    // Has to be set before load, since loading the scene already sends the request.
    w.testMode = true;
    w.load(0);
    ASSERT_EQ(w.consent->requests.size(), 1u);
    const auto& devices = w.consent->requests[0].testDevices;
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], "");
    EXPECT_EQ(devices[1].size(), 32u);
    EXPECT_EQ(devices[1].find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(ConsentFlow, AnswersAfterTheComponentIsGoneDoNothing) {
    // A copy of the callback, so that the old component's own one can still be called after its
    // scene has gone.
    auto updated = consent().updated;
    world.load(1);  // the consent component goes with its scene
    consent().calls.clear();
    updated(std::nullopt);
    // The same late answer from a worker thread takes the queued path, and the frames after it
    // give anything queued the chance to run.
    std::thread([&] { updated(std::nullopt); }).join();
    world.frames(2);
    EXPECT_TRUE(consent().calls.empty());
}

TEST_F(ConsentFlow, AnswersFromAnotherThreadAreHandledOnTheMainThreadNextFrame) {
    consent().calls.clear();
    // Joining first means that the worker has finished before the list is read, so an empty list
    // shows that the answer was queued and not handled on that thread.
    std::thread([&] { consent().updated(std::nullopt); }).join();
    EXPECT_TRUE(consent().calls.empty());
    world.frames(1);
    EXPECT_EQ(consent().calls, (std::vector<std::string>{"form_available", "load_form"}));
}

TEST_F(ConsentFlow, PrivacyChoicesShowTheFormWhateverTheStatusAndForwardTheNewAnswer) {
    consent().answer = Status::Obtained;
    reachForm();
    EXPECT_NE(consent().calls.back().rfind("show_form", 0), 0u);
    // The request made here lets the next loaded form come up without a look at the status, which
    // is Obtained and would otherwise keep it hidden.
    ump().ShowPrivacyOptions();
    consent().loaded(9, std::nullopt);
    EXPECT_EQ(consent().calls.back(), "show_form 9");
    answer("11000010110");
    EXPECT_EQ(lastConsent(), std::vector<Analytics::ConsentStatus>(4, Analytics::ConsentStatus::Denied));
    // The reload after the answer follows the status again.
    consent().calls.clear();
    consent().loaded(10, std::nullopt);
    EXPECT_EQ(consent().calls, std::vector<std::string>{"status"});
    // A privacy form that fails to load ends that request; the next load follows the status.
    ump().ShowPrivacyOptions();
    consent().loaded(0, platform::Consent::Error{"network", "network"});
    ump().LoadForm();
    consent().calls.clear();
    consent().loaded(11, std::nullopt);
    EXPECT_EQ(consent().calls, std::vector<std::string>{"status"});
    // Two taps, the first load failing after the second was asked for: the second still shows.
    ump().ShowPrivacyOptions();
    // Kept because the second request replaces the callback held by the fake. Its failure must end
    // the first request alone: if it cleared the second too, form 12 would lead to a status call
    // and no form.
    auto first = consent().loaded;
    ump().ShowPrivacyOptions();
    consent().calls.clear();
    first(0, platform::Consent::Error{"network", "network"});
    consent().loaded(12, std::nullopt);
    EXPECT_EQ(consent().calls, std::vector<std::string>{"show_form 12"});
}

TEST_F(ConsentFlow, RestartDeletesEveryKeyAndLoadsTheSceneAgain) {
    world.store->setInt("FirstCallBan", 1);
    world.store->setString("IABTCF_PurposeConsents", "1111");
    world.engine->loadScene(1);
    world.frames(1);
    // The component of scene 0 has gone with its scene, so a new one is made to call Restart on.
    world.engine->createObject("Restarter").addComponent<game::UmpManager>().Restart();
    world.frames(1);
    EXPECT_FALSE(world.store->hasKey("FirstCallBan"));
    EXPECT_EQ(world.store->getString("IABTCF_PurposeConsents"), std::nullopt);
    EXPECT_EQ(world.engine->sceneIndex(), 1);
}

TEST_F(ConsentFlow, AServiceThatRaisesEndsTheFlowWithAWarning) {
    ServiceWorld w;
    // Set before load because the request goes out while the scene loads; the exception's text
    // ends up after the last colon of the warning.
    w.consent->raise = true;
    w.load(0);
    std::vector<std::string> logs = w.takeLogs();
    EXPECT_NE(
        std::find(logs.begin(), logs.end(), "warning: UmpManager: the consent request failed: consent broke"),
        logs.end());
}

}  // namespace
}  // namespace gametest
