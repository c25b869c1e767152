// The consent form service's stand-in and its steering lines.
#include "standins/ConsentStandin.h"

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"

namespace standins {

namespace {

using Status = platform::Consent::Status;

// Read both ways: statusName() turns a status into its trace word, and the `status` steering line
// turns a word back into a status. A new status needs its word here and in the list that line
// accepts.
const std::vector<std::pair<Status, const char*>> kStatusNames = {{Status::Unknown, "unknown"},
                                                                  {Status::NotRequired, "not_required"},
                                                                  {Status::Required, "required"},
                                                                  {Status::Obtained, "obtained"}};

}  // namespace

const char* ConsentStandin::statusName(Status s) {
    for (auto& [status, name] : kStatusNames)
        if (status == s) return name;
    return "unknown";
}

// A headless run keeps `not_required`; a window run replaces it at once with what the settings
// store says. The two callbacks tie the form to this object: a button's answer goes to
// answerNow(), a flipped switch or turned page to redraw().
ConsentStandin::ConsentStandin(engine::Engine& engine, bool window)
    : Standin(engine, "consent"), followsSettings_(false), status_(Status::NotRequired) {
    if (window) followSettings();
    form_.onAnswer = [this](const std::string& purposes) { answerNow(purposes); };
    form_.onChange = [this] { redraw(); };
}

ConsentStandin::~ConsentStandin() {
    // The form's buttons point here. When the engine goes, its overlay may be gone already, and
    // must not be made again.
    if (panel_)
        if (auto* overlay = engine().slot<engine::Overlay>()) overlay->hide(panel_);
}

// Success still gives both keys, as null, so that the event has the same fields either way.
Fields ConsentStandin::errorFields(const Call& c) {
    if (c.ok()) return {{"code", nullptr}, {"message", nullptr}};
    return {{"code", c.code()}, {"message", c.message()}};
}

void ConsentStandin::update(const Request& request, Done done) {
    Call c = call("update",
                  {{"under_age", request.underAge},
                   {"debug_geography", request.debugGeography},
                   {"test_devices", request.testDevices}},
                  "", /*needsNetwork*/ true);
    std::optional<Error> error;
    if (!c.ok()) error = Error{c.code(), c.message()};
    // The status is learnt before `done` runs, so that an app asking for status() inside its
    // handler gets the new one. A failed update leaves the status as it was.
    answer(c, Callback{"updated", errorFields(c), [this, done, error] {
                           // A window run learns again whether an answer is stored (Restart wipes it).
                           if (followsSettings_ && !error) followSettings();
                           if (done) done(error);
                       }});
}

// Only the presence of a stored text counts, not its digits: eleven zeros are a refusal, which is
// still an answer, so the status is `obtained`. It is a snapshot: a store wiped elsewhere shows
// only when this runs again.
void ConsentStandin::followSettings() {
    followsSettings_ = true;
    status_ = engine().settings().getString(kPurposesKey) ? Status::Obtained : Status::Required;
}

void ConsentStandin::answered(const std::string& purposes) {
    engine().settings().setString(kPurposesKey, purposes);
    // Without following, only the store changes, and a status set by a steering line stays.
    if (followsSettings_) status_ = Status::Obtained;
}

bool ConsentStandin::formAvailable() {
    event("form_available", {{"answer", available_}});
    return available_;
}

platform::Consent::Status ConsentStandin::status() {
    event("status", {{"answer", statusName(status_)}});
    return status_;
}

void ConsentStandin::loadForm(FormLoaded done) {
    Call c = call("load_form");
    // A failed load hands out 0 and uses up no number: success, failure, success gives 1, 0, 2.
    const Form form = c.ok() ? nextForm_++ : 0;
    std::optional<Error> error;
    if (!c.ok()) error = Error{c.code(), c.message()};
    answer(c, Callback{"form_loaded", errorFields(c), [done, form, error] {
                           if (done) done(form, error);
                       }});
}

// The form number is not looked at, since there is a single form_. A failed call reports its error
// through `dismissed` and puts nothing up; otherwise the handler is parked in onDismissed_ until
// answerNow() takes it.
void ConsentStandin::showForm(Form, Done dismissed) {
    Call c = call("show_form");
    if (c.failed()) {
        const Error error{c.code(), c.message()};
        answer(c, Callback{"dismissed", errorFields(c), [dismissed, error] {
                               if (dismissed) dismissed(error);
                           }});
        return;
    }
    if (c.raised()) return;
    // A hung show puts the form up but its dismissal never comes.
    onDismissed_ = c.hangs() ? Done{} : std::move(dismissed);
    // Must come before redraw(), which draws the switches as they stand. A stored "101" puts
    // purposes 1 and 3 on and the other nine off.
    form_.reset(engine().settings().getString(kPurposesKey).value_or(""));
    if (waitingAnswer_) {
        // The outer optional says that an answer is waiting; the inner one is nullopt for a user
        // who stores nothing. The copy is taken before reset() destroys the value, and the reset
        // keeps the same answer from closing the next form too.
        std::optional<std::string> purposes = *waitingAnswer_;
        waitingAnswer_.reset();
        answerNow(purposes);
        return;
    }
    redraw();
}

void ConsentStandin::redraw() {
    engine::Overlay& overlay = engine::Overlay::of(engine());
    if (!followsResize_) {  // a resized window gets the form laid out for its new size
        followsResize_ = true;
        overlay.onResize([this, alive = std::weak_ptr<int>(alive_)](engine::Vec2) {
            // `alive` is tested first: once this object is gone, panel_ must not be read.
            if (!alive.expired() && panel_) redraw();
        });
    }
    engine::OverlayPanel p = form_.panel(overlay.screenSize());
    // A panel already up is changed in place under its id; with none up, or when update() returns
    // false, a new one is shown and its id kept.
    if (panel_ && overlay.update(panel_, p)) return;
    panel_ = overlay.show(std::move(p));
}

bool ConsentStandin::formUp() const {
    return panel_ != 0;
}

void ConsentStandin::userAnswer(std::optional<std::string> purposes) {
    if (!formUp()) {
        // At most one answer waits: a second one given before the form shows replaces the first.
        waitingAnswer_ = std::move(purposes);
        return;
    }
    answerNow(purposes);
}

// Buttons, `user` lines and an answer that waited all end here. With nullopt the stored text stays
// as it was, but the form still closes and the status still becomes `obtained`.
void ConsentStandin::answerNow(const std::optional<std::string>& purposes) {
    if (purposes) engine().settings().setString(kPurposesKey, *purposes);
    if (panel_) engine::Overlay::of(engine()).hide(panel_);
    panel_ = 0;
    status_ = Status::Obtained;
    // Taken out and cleared, so that one show is dismissed once and a later show can park its own
    // handler; a moved-from std::function is not sure to be empty.
    Done done = std::move(onDismissed_);
    onDismissed_ = {};
    if (!done) return;  // a show that hung never answers
    raiseSoon(Callback{"dismissed", {{"code", nullptr}, {"message", nullptr}}, [done] {
                           if (done) done(std::nullopt);
                       }});
}

ServiceSpec ConsentStandin::spec() {
    ServiceSpec s;
    s.name = "consent";
    for (const char* op : {"update", "load_form", "show_form"}) {
        OpSpec o(op);
        o.defaultCode = "error";
        s.ops.push_back(o);
    }
    s.lines.push_back(LineSpec::of<ConsentStandin>(
        "status", "status unknown|not_required|required|obtained|from-settings",
        [](LineArgs& a) -> std::function<void(ConsentStandin&)> {
            const std::string word = a.word(
                {"unknown", "not_required", "required", "obtained", "from-settings"}, "consent status");
            a.end();
            // Handled before the table lookup because it names a mode, not a status.
            if (word == "from-settings") return [](ConsentStandin& c) { c.followSettings(); };
            Status status = Status::Unknown;
            for (auto& [st, name] : kStatusNames)
                if (word == name) status = st;
            // setStatus() also ends following, so a later update leaves this status alone; an
            // answered form still replaces it.
            return [status](ConsentStandin& c) { c.setStatus(status); };
        }));
    s.lines.push_back(LineSpec::of<ConsentStandin>(
        "form", "form available|unavailable", [](LineArgs& a) -> std::function<void(ConsentStandin&)> {
            const bool available = a.word({"available", "unavailable"}, "form availability") == "available";
            a.end();
            return [available](ConsentStandin& c) { c.setAvailable(available); };
        }));
    s.lines.push_back(LineSpec::of<ConsentStandin>(
        "user", "user \"PURPOSES\"|none", [](LineArgs& a) -> std::function<void(ConsentStandin&)> {
            std::optional<std::string> purposes;
            // `none` leaves `purposes` nullopt, which stores nothing, unlike a text of zeros,
            // which stores a refusal.
            if (!a.accept("none")) {
                std::string text = a.text("PURPOSES (a \"quoted\" text of 0 and 1, or none)");
                if (text.find_first_not_of("01") != std::string::npos)
                    throw engine::Error("PURPOSES is a text of 0 and 1, one per purpose, got \"" + text +
                                        "\"");
                purposes = text;
            }
            a.end();
            return [purposes](ConsentStandin& c) { c.userAnswer(purposes); };
        }));
    s.lines.push_back(LineSpec::of<ConsentStandin>(
        "answered", "answered \"PURPOSES\"", [](LineArgs& a) -> std::function<void(ConsentStandin&)> {
            std::string purposes = a.text("PURPOSES (a \"quoted\" text of 0 and 1)");
            if (purposes.find_first_not_of("01") != std::string::npos)
                throw engine::Error("PURPOSES is a text of 0 and 1, one per purpose, got \"" + purposes +
                                    "\"");
            a.end();
            return [purposes](ConsentStandin& c) { c.answered(purposes); };
        }));
    return s;
}

}  // namespace standins
