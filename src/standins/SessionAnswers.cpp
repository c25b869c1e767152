// Writing the stand-ins' answers of a window session as `sdk` lines.
#include "standins/SessionAnswers.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/headless/Recording.h"
#include "engine/headless/Trace.h"
#include "engine/store/SettingsStore.h"
#include "standins/Hub.h"
#include "standins/Worker.h"

namespace standins {

namespace {

constexpr const char* kPurposesKey = "IABTCF_PurposeConsents";

std::string text(const Fields& f, const char* key) {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The RESULT of a `next` line that gives the answer `cb` to a call of `op`.
std::string resultOf(const std::string& op, const Callback& cb) {
    const Fields& f = cb.fields;
    auto failure = [&]() -> std::string {
        const std::string code = text(f, "code"), message = text(f, "message");
        if (code.empty()) return "fail";
        return "fail " + code + (message.empty() || message == code ? "" : " " + engine::quotedText(message));
    };
    if (cb.op == "dependencies") {
        const std::string status = text(f, "status");
        return status == "available" ? "ok" : "fail " + status;
    }
    if (cb.op == "fetched") {
        const std::string state = text(f, "state");
        return state == "completed" ? "ok" : state == "cancelled" ? "fail cancelled" : "fail error";
    }
    if (cb.op == "defaults_set" || cb.op == "activated") return f.value("ok", true) ? "ok" : "fail";
    if (f.contains("code") && !f["code"].is_null()) return failure();
    // A primary load that completed with no ad and no error.
    if (op == "load" && cb.op == "load_failed") return "fail";
    return "ok";
}

}  // namespace

SessionAnswers::SessionAnswers(Hub& hub, Out out) : hub_(hub), engine_(hub.engine()), out_(std::move(out)) {
    hub_.core()->handled = [this](const Call& call, const Callback& cb) { handled(call, cb); };
    if (engine::Trace* trace = hub_.core()->trace)
        observer_ = trace->addObserver([this](const engine::Trace::Fields& e) {
            if (finished_ || e.value("kind", "") != "sdk" || e.value("service", "") != "analytics" ||
                e.value("op", "") != "get_value")
                return;
            const std::string key = text(e, "key"), value = text(e, "text");
            if (!key.empty() && !value.empty()) remote_.emplace(key, value);  // the first value read
        });
}

SessionAnswers::~SessionAnswers() {
    hub_.core()->handled = nullptr;
    if (observer_ && hub_.core()->trace) hub_.core()->trace->removeObserver(observer_);
}

void SessionAnswers::startLines(const std::optional<std::string>& storedPurposes) {
    // A window's consent form is required until the data folder holds an answer. The stored
    // text itself is not written down: what the user chose is, as the form's answer, which the
    // replay's stand-in stores as the form would. Anything else stored there is not a form's
    // answer and stays out.
    if (storedPurposes && !storedPurposes->empty() &&
        storedPurposes->find_first_not_of("01") == std::string::npos)
        out_.early(0, "sdk consent answered " + engine::quotedText(*storedPurposes));
    else if (storedPurposes)
        out_.early(0,
                   "# this session began with a stored consent answer that no form gives, which a "
                   "recording does not hold");
    out_.early(0, "sdk consent status from-settings");
}

void SessionAnswers::finish() {
    if (finished_) return;
    finished_ = true;
    for (const auto& [key, value] : remote_)
        out_.early(0, "sdk analytics remote " + engine::quotedText(key) + " " + engine::quotedText(value));
}

void SessionAnswers::handled(const Call& call, const Callback& cb) {
    if (finished_ || cb.op.empty()) return;  // a stand-in's own timer
    const int64_t frame = engine_.time().frameCount;
    if (call.op.empty()) {
        userAction(call.service, cb, call.frame);
        return;
    }
    if (!answered_.insert(call.seq).second) return;  // a second callback of one answer
    const int64_t after = std::max<int64_t>(1, frame - call.frame);
    const std::string result = resultOf(call.op, cb);
    if (call.failed() && call.code() == "network") {
        // Refused for want of a network: a replay's call takes no queued answer either, but a
        // queued refusal's frames.
        out_.early(call.seq, "sdk " + call.service + " refused after " + std::to_string(after) + "f");
        return;
    }
    out_.early(call.seq, "sdk " + call.service + " next " + call.op +
                             (call.arg.empty() ? "" : " " + call.arg) + " " + result + " after " +
                             std::to_string(after) + "f");
}

// `frame` is the one the action was raised in (or after, between two frames): a replay's line
// there raises it in its update pass, to be handled in the next frame, as the window's was.
void SessionAnswers::userAction(const std::string& service, const Callback& cb, int64_t frame) {
    const Fields& f = cb.fields;
    const std::string format = text(f, "format");
    std::string line;
    if (service == "primary" || service == "mediation") {
        if (cb.op == "closed" || cb.op == "hidden") line = "user close " + format;
        if (cb.op == "reward") line = "user reward rewarded";
        if (cb.op == "clicked" || cb.op == "opened") line = "user click " + format;
        // Revenue comes with each impression, in the replay as in the window (the start line
        // `impressions-paid`): nothing to write.
        if (cb.op == "paid") return;
    } else if (service == "consent" && cb.op == "dismissed") {
        // The form's answer: which purposes the user switched on (no identifier, no stored text).
        const auto purposes = engine_.settings().getString(kPurposesKey);
        line = "user " + (purposes ? engine::quotedText(*purposes) : std::string("none"));
    }
    if (line.empty()) {
        out_.at(frame, "# frame " + std::to_string(frame) + ": " + service + " " + cb.op +
                           " came by itself, which a recording cannot give again");
        return;
    }
    out_.at(frame, "sdk " + service + " " + line);
}

}  // namespace standins
