// The consent form service's stand-in. It answers the consent request, says whether a form is
// available and what the consent status is, loads and shows its form: a real form drawn in the
// overlay layer (what the app asks and why, Accept all, Reject all, and a page of per-purpose
// switches with Save). An answer is stored as the purpose string under
// "IABTCF_PurposeConsents" among the strings of the settings store, takes the form down and
// makes the status `obtained`; `dismissed` follows.
//
// Headless, the status starts `not_required` and the user's part is played by `sdk consent user`
// lines (the overlay takes no scripted input). In a window, consent is `required` until the
// settings store holds an answer, so the form comes up on the first start and again after the
// settings have been wiped; `sdk consent status from-settings` makes a headless one do the same
// (a recorded session's replay).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/media/overlay/Overlay.h"
#include "platform/Consent.h"
#include "standins/ConsentForm.h"
#include "standins/Standin.h"

namespace standins {

class ConsentStandin : public platform::Consent, public Standin {
public:
    static constexpr const char* kPurposesKey = "IABTCF_PurposeConsents";

    // `window`: a window run, where the status follows the stored answer.
    ConsentStandin(engine::Engine& engine, bool window);
    ~ConsentStandin() override;

    void update(const Request& request, Done done) override;
    bool formAvailable() override;
    Status status() override;
    void loadForm(FormLoaded done) override;
    void showForm(Form form, Done dismissed) override;

    // --- steering
    void setStatus(Status s) {
        status_ = s;
        followsSettings_ = false;
    }
    // From now on the status is as a window's: `obtained` while the settings store holds an
    // answer, else `required`, learnt now and again at every successful update.
    void followSettings();
    // The state an earlier run's answer left: stored as the form stores an answer.
    void answered(const std::string& purposes);
    void setAvailable(bool available) { available_ = available; }
    // The user answers the form on screen, or the next one at the moment it shows; nullopt
    // stores nothing.
    void userAnswer(std::optional<std::string> purposes);

    bool formUp() const;
    ConsentForm& form() { return form_; }  // its buttons, for tests without a pointer
    static ServiceSpec spec();
    static const char* statusName(Status s);

private:
    bool followsSettings_;
    Status status_;
    bool available_ = true;
    Form nextForm_ = 1;
    engine::Overlay::PanelId panel_ = 0;
    bool followsResize_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);    // its resize listener outlives it
    Done onDismissed_;                                         // of the form on screen
    std::optional<std::optional<std::string>> waitingAnswer_;  // for the next form that shows
    ConsentForm form_;

    void answerNow(const std::optional<std::string>& purposes);
    void redraw();
    static Fields errorFields(const Call& c);
};

}  // namespace standins
