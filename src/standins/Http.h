// Plain HTTP requests for the stand-ins (libcurl): a GET with a time limit, and a POST of a JSON
// body. Blocking: run them on a stand-in's worker or an uploader's thread, never on the main
// thread of a window run.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace standins {

struct HttpAnswer {
    int status = 0;  // 0 when no answer came (no network, time-out...)
    std::string body;
    std::optional<std::string> retryAfter;  // the Retry-After header, as sent
    std::string error;                      // why no answer came
};

HttpAnswer httpGet(const std::string& url, std::chrono::milliseconds timeout);
HttpAnswer httpPostJson(const std::string& url, const std::string& body, std::chrono::milliseconds timeout);

}  // namespace standins
