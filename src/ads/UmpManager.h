// UmpManager: the consent flow. When it starts it asks the consent service to update what it
// knows, loads the form when one is available and shows it while consent is required; once the
// user has answered it reads the stored purpose consents, turns them into one personalisation
// decision and hands that to the analytics bootstrap. "Privacy choices" shows the form again
// whatever the status, so that a user can change or withdraw consent at any time.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "platform/Consent.h"

namespace game {

class UmpManager : public engine::Component {
public:
    static constexpr const char* kPurposesKey = "IABTCF_PurposeConsents";
    static constexpr const char* kTestDeviceId = "3F9C2A7E51B04D8C96E2A1B7C4D05E6F";

    bool isTestMode = false;  // adds the test device to the consent request; set in the scene

    void start() override;

    void OnConsentInfoUpdated(const std::optional<platform::Consent::Error>& error);
    void LoadForm();
    void OnLoadConsentForm(platform::Consent::Form form,
                           const std::optional<platform::Consent::Error>& error);
    void OnDismissForm(const std::optional<platform::Consent::Error>& error);
    // Deletes every key of the settings store and loads the current scene again.
    void Restart();
    // The options' "Privacy choices": the form again, answered and handed off as a first answer.
    void ShowPrivacyOptions();

    // For scenarios: the working copy and the decision as text ("" for the null character).
    std::string purposes() const {
        return std::string(purposeConsentsDefault.data(), purposeConsentsDefault.size());
    }
    std::string decision() const { return ispersonlizd ? std::string(1, ispersonlizd) : std::string(); }
    platform::Consent::Form consentForm() const { return _consentForm; }

    // The decision the stored purposes give (purposes counted from 1): '1' when 1, 2, 3, 4, 7, 9
    // and 10 are all '1'; '0' otherwise, consent withdrawn or partly given included.
    static char decide(const std::array<char, 11>& purposes);
    // The position (from 0) of the first character that is neither '0' nor '1', if any.
    static std::optional<size_t> badPurpose(const std::string& stored);

private:
    platform::Consent::Form _consentForm = 0;
    std::array<char, 11> purposeConsentsDefault{};
    char ispersonlizd = '\0';
    bool showOnLoad_ = false;  // the form being handed over comes up whatever the status

    platform::Consent::Request request() const;
    void loadForm(bool show);  // show: the user asked for the form (Privacy choices)
    void readPurposes(const std::optional<std::string>& stored);
};

}  // namespace game
