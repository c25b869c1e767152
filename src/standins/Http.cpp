/*
 * Turns a URL, and for a post a JSON body, into an HttpAnswer by one blocking libcurl transfer on
 * the calling thread. Both public functions go through perform, which makes a POST when it is
 * given a body and a GET otherwise. While the transfer runs, libcurl feeds two callbacks that
 * write straight into the answer. A failed transfer leaves status 0 and an error text, whereas an
 * HTTP error such as 404 is a finished transfer with its status. Each request has its own handle,
 * so threads share only the one-time library set-up.
 */
#include "standins/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace standins {

namespace {

// Bodies larger than this are not the small answers we expect; the request fails.
constexpr size_t kMaxBody = 1 << 20;

// Requests may start on several threads at once; call_once makes the later ones wait until the
// first has finished the set-up.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t n = size * count;
    // A body of exactly 1048576 bytes still passes. Returning less than `n` is how a callback
    // tells libcurl to fail the transfer.
    if (out->size() + n > kMaxBody) return 0;  // aborts the transfer
    out->append(data, n);
    return n;
}

// Called once per header line, which is not null-terminated, hence the explicit length.
// "Retry-After: 120\r\n" matches in any letter case and stores "120".
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::optional<std::string>*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    const std::string name = "retry-after:";
    if (line.size() > name.size()) {
        std::string head = line.substr(0, name.size());
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (head == name) {
            std::string value = line.substr(name.size());
            const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
            value.erase(value.begin(), std::find_if(value.begin(), value.end(), notSpace));
            value.erase(std::find_if(value.rbegin(), value.rend(), notSpace).base(), value.end());
            *out = value;
        }
    }
    return n;
}

HttpAnswer perform(const std::string& url, const std::string* postBody, std::chrono::milliseconds timeout) {
    globalInit();
    HttpAnswer answer;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        answer.error = "could not start a request";
        return answer;
    }
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer.retryAfter);
    // Declared outside the `if` because libcurl keeps only the pointer: the list must live until
    // the transfer is over.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (postBody) {
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        // libcurl does not copy the body either, so the caller's string must stay unchanged until
        // curl_easy_perform returns.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postBody->c_str());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        answer.error = curl_easy_strerror(rc);
        // Drops a partial body, so a cut-off answer cannot be taken for a whole one.
        answer.body.clear();
        return answer;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace

HttpAnswer httpGet(const std::string& url, std::chrono::milliseconds timeout) {
    return perform(url, nullptr, timeout);
}

HttpAnswer httpPostJson(const std::string& url, const std::string& body, std::chrono::milliseconds timeout) {
    return perform(url, &body, timeout);
}

}  // namespace standins
