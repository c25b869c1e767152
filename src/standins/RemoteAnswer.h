// Reading the remote-configuration server's answer to a fetch: status 200 with
// {"values": {"KEY": "TEXT", ...}} is the fetched values; 429 is throttled for Retry-After
// seconds (3600 when it gives none it can read); anything else, no answer at all, or a body of
// another shape is a failure that changes nothing. Pure: safe on any thread.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace standins {

struct RemoteAnswer {
    enum class Kind { Values, Throttled, Error };
    Kind kind = Kind::Error;
    std::map<std::string, std::string> values;  // Values
    std::chrono::seconds retryAfter{0};         // Throttled
    std::string why;                            // Error: what was wrong, for the log
};

// `status` 0 means no answer came (`transportError` says why).
RemoteAnswer readRemoteAnswer(int status, const std::string& body,
                              const std::optional<std::string>& retryAfter,
                              const std::string& transportError = {});

// The body alone: the values, or why it is not `{"values": {"KEY": "TEXT", ...}}`.
std::optional<std::map<std::string, std::string>> readRemoteValues(const std::string& body, std::string& why);

}  // namespace standins
