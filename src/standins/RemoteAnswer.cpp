/*
 * Turns one HTTP exchange into a single RemoteAnswer. The status is judged first, and only a 200
 * has its body parsed. The result starts as an error, so a failing path needs to fill in only the
 * reason, and a body is accepted whole or not at all.
 */
#include "standins/RemoteAnswer.h"

#include <nlohmann/json.hpp>

#include "engine/scene/JsonRead.h"

namespace standins {

namespace {

// Used when the header is absent, empty, longer than 12 characters or holds anything but digits.
constexpr std::chrono::seconds kDefaultRetryAfter{3600};
// No honest answer nests this deep; deeper input is refused before it can exhaust the stack.
constexpr int kMaxDepth = 16;
// A day at most: a server asking for longer is treated as asking for a day.
constexpr long long kMaxRetryAfter = 86400;

// Twelve digits at most keep the sum far inside a long long, so the cap can be applied after the
// loop. "120" builds up as 1, 12, 120; "100000" is cut to 86400; "0" stays zero; "-5" or " 120"
// fails on its first character and gives 3600.
std::chrono::seconds retrySeconds(const std::optional<std::string>& header) {
    if (!header || header->empty() || header->size() > 12) return kDefaultRetryAfter;
    long long s = 0;
    for (char c : *header) {
        if (c < '0' || c > '9') return kDefaultRetryAfter;  // an HTTP date or junk
        s = s * 10 + (c - '0');
    }
    return std::chrono::seconds(std::min(s, kMaxRetryAfter));
}

}  // namespace

// `why` is written only on failure. An empty "values" object is a success with an empty map, and
// other members of the body are ignored.
std::optional<std::map<std::string, std::string>> readRemoteValues(const std::string& body,
                                                                   std::string& why) {
    nlohmann::json doc;
    try {
        doc = engine::parseJson(body, kMaxDepth);
    } catch (const engine::JsonReadError& e) {
        why = std::string("the body is not JSON (at byte ") + std::to_string(e.offset()) + "): " + e.what();
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "the body is not a JSON object";
        return std::nullopt;
    }
    auto values = doc.find("values");
    if (values == doc.end() || !values->is_object()) {
        why = "the body has no \"values\" object";
        return std::nullopt;
    }
    // Filled locally, so one value that is not a string discards those read before it.
    std::map<std::string, std::string> out;
    for (auto& [key, value] : values->items()) {
        if (!value.is_string()) {
            why = "the value of \"" + key + "\" is not a string";
            return std::nullopt;
        }
        out[key] = value.get<std::string>();
    }
    return out;
}

RemoteAnswer readRemoteAnswer(int status, const std::string& body,
                              const std::optional<std::string>& retryAfter,
                              const std::string& transportError) {
    RemoteAnswer a;
    if (status == 0) {
        a.why = transportError.empty() ? "no answer" : transportError;
        return a;
    }
    if (status == 429) {
        a.kind = RemoteAnswer::Kind::Throttled;
        a.retryAfter = retrySeconds(retryAfter);
        return a;
    }
    if (status != 200) {
        a.why = "the server answered with status " + std::to_string(status);
        return a;
    }
    // The reader writes its reason straight into the answer; when it returns nothing, the kind
    // simply stays Error.
    if (auto values = readRemoteValues(body, a.why)) {
        a.kind = RemoteAnswer::Kind::Values;
        a.values = std::move(*values);
    }
    return a;
}

}  // namespace standins
