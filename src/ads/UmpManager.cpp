/*
 * Runs the consent flow as a chain of callbacks: start requests an update, OnConsentInfoUpdated
 * loads an available form, OnLoadConsentForm shows it when needed, and OnDismissForm turns the
 * stored answer into a decision for analytics. A reported error or a caught exception ends the
 * chain at that step. ShowPrivacyOptions enters the same chain at the load, with a mark that makes
 * the form appear whatever the status.
 */
#include "ads/UmpManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "analytics/FirebaseManager.h"
#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/MainThreadCallback.h"
#include "platform/Platform.h"
#include "platform/Preferences.h"

namespace game {

namespace {

using Error = std::optional<platform::Consent::Error>;

platform::Consent& consent(engine::Engine& e) {
    return platform::service<platform::Consent>(e);
}

}  // namespace

platform::Consent::Request UmpManager::request() const {
    platform::Consent::Request r;
    r.underAge = false;
    r.debugGeography = "EEA";
    r.testDevices = {""};
    if (isTestMode) r.testDevices.push_back(kTestDeviceId);
    return r;
}

void UmpManager::start() {
    // A service that fails inside a call ends the flow as an error answer would, but says so.
    try {
        consent(engine()).update(request(),
                                 mainThreadCallback(this, [](UmpManager& self, const Error& error) {
                                     self.OnConsentInfoUpdated(error);
                                 }));
    } catch (const std::exception& e) {
        log().warning(std::string("UmpManager: the consent request failed: ") + e.what());
    }
}

void UmpManager::OnConsentInfoUpdated(const Error& error) {
    if (error) return;
    if (consent(engine()).formAvailable()) LoadForm();
}

void UmpManager::LoadForm() {
    loadForm(false);
}

// show is captured by value, so each pending load keeps its own copy until its answer arrives.
void UmpManager::loadForm(bool show) {
    try {
        // Each load carries whether it was asked for by the user, so that loads answered out of
        // order, or one that fails, never lend that to another.
        consent(engine()).loadForm(mainThreadCallback(
            this, [show](UmpManager& self, platform::Consent::Form form, const Error& error) {
                // Set immediately before the handler that consumes it, so the flag holds true just
                // for this one hand-over.
                self.showOnLoad_ = show;
                self.OnLoadConsentForm(form, error);
            }));
    } catch (const std::exception& e) {
        log().warning(std::string("UmpManager: loading the consent form failed: ") + e.what());
    }
}

void UmpManager::OnLoadConsentForm(platform::Consent::Form form, const Error& error) {
    // The flag is read and cleared before the error check, so a failed load cannot leave it set
    // for the next one.
    const bool asked = std::exchange(showOnLoad_, false);
    if (error) return;
    _consentForm = form;
    // A load made by the flow itself shows the form only while consent is required, and otherwise
    // just keeps the handle. A load the user asked for skips the status check.
    if (!asked && consent(engine()).status() != platform::Consent::Status::Required) return;
    try {
        consent(engine()).showForm(
            form, mainThreadCallback(this, [](UmpManager& self, const Error& e) { self.OnDismissForm(e); }));
    } catch (const std::exception& e) {
        log().warning(std::string("UmpManager: showing the consent form failed: ") + e.what());
    }
}

void UmpManager::readPurposes(const std::optional<std::string>& stored) {
    // Starting from all refused means a short text leaves the remaining purposes refused: "1111"
    // becomes "11110000000", which decide answers with '0'.
    purposeConsentsDefault.fill('0');
    if (!stored || stored->empty()) return;
    if (auto bad = badPurpose(*stored)) {
        // Whatever wrote it, a purpose that is neither given nor refused is no consent.
        log().error(std::string("UmpManager: the stored ") + kPurposesKey +
                    " has a character other than 0 and 1 at position " + std::to_string(*bad + 1) + " of " +
                    std::to_string(stored->size()) + "; treated as no consent");
        // The copy is still all '0' here, so OnDismissForm goes on to decide '0'. The check covers
        // the whole text, including characters past the eleventh that would not be copied.
        return;
    }
    const size_t n = std::min(stored->size(), purposeConsentsDefault.size());
    for (size_t i = 0; i < n; ++i) {
        purposeConsentsDefault[i] = (*stored)[i];
        log().info(std::string(1, (*stored)[i]));
    }
}

// With nothing stored, the earlier decision stays as it was and analytics is not told anything.
void UmpManager::OnDismissForm(const Error& error) {
    if (error) return;
    log().info("OnDismissForm");
    std::optional<std::string> stored =
        platform::service<platform::Preferences>(engine()).readString(kPurposesKey);
    readPurposes(stored);
    if (stored && !stored->empty()) {
        ispersonlizd = decide(purposeConsentsDefault);
        if (FirebaseManager* analytics = FirebaseManager::Instance.get())
            analytics->SendFirebaseConsentDetail(ispersonlizd);
    }
    // Another form is loaded after each one dismissed without error. It comes up by itself only if
    // the status is still Required.
    LoadForm();
}

// Purposes 5, 6, 8 and 11 have no influence: "11110010110" gives '1', while "11000010110" lacks 3
// and 4 and gives '0'. Numbers in the list must lie between 1 and 11, since each is turned into an
// index by subtracting one.
char UmpManager::decide(const std::array<char, 11>& p) {
    auto given = [&](std::initializer_list<int> purposes) {
        for (int n : purposes)
            if (p[static_cast<size_t>(n - 1)] != '1') return false;
        return true;
    };
    if (given({1, 2, 3, 4, 7, 9, 10})) return '1';
    // Partly given (1, 2, 7, 9, 10) and anything less both mean not personalised: a withdrawal
    // must not leave an earlier grant standing.
    return '0';
}

std::optional<size_t> UmpManager::badPurpose(const std::string& stored) {
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i] != '0' && stored[i] != '1') return i;
    return std::nullopt;
}

// The settings are deleted before the scene is loaded, so the new scene does not start from the
// old values.
void UmpManager::Restart() {
    engine().settings().deleteAll();
    engine().loadScene(engine().sceneIndex());
}

void UmpManager::ShowPrivacyOptions() {
    loadForm(true);
}

}  // namespace game
