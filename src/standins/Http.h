// Plain HTTP requests for the stand-ins (libcurl): a GET with a time limit, and a POST of a JSON
// body. Blocking: run them on a stand-in's worker or an uploader's thread, never on the main
// thread of a window run. A request given an HttpCancel ends as soon as that is cancelled (from
// any thread), so a quit never waits for a server that is slow to answer.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace standins {

struct HttpAnswer {
    int status = 0;  // 0 when no answer came (no network, time-out...)
    std::string body;
    std::optional<std::string> retryAfter;  // the Retry-After header, as sent
    std::string error;                      // why no answer came
    bool cancelled = false;                 // its HttpCancel ended it (or had already)
};

// Ends the requests made with it: those in flight at once, later ones before they start.
class HttpCancel {
public:
    HttpCancel() = default;
    HttpCancel(const HttpCancel&) = delete;
    HttpCancel& operator=(const HttpCancel&) = delete;

    void cancel();  // any thread
    bool cancelled() const;

    // The requests' side (Http.cpp): a transfer registers its handle while it runs; enter() is
    // false once cancelled.
    bool enter(void* multi);
    void leave(void* multi);

private:
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::set<void*> running_;
};

HttpAnswer httpGet(const std::string& url, std::chrono::milliseconds timeout, HttpCancel* cancel = nullptr);
HttpAnswer httpPostJson(const std::string& url, const std::string& body, std::chrono::milliseconds timeout,
                        HttpCancel* cancel = nullptr);

}  // namespace standins
