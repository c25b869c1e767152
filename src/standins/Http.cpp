/*
 * Makes blocking HTTP requests with libcurl that another thread can cut short. Both public calls
 * go through perform(), which sets up an easy handle whose callbacks write straight into the
 * HttpAnswer, and run(), which drives it in a multi handle of its own. That multi handle is
 * registered with the HttpCancel before the transfer starts and taken out before it is cleaned up,
 * all under the cancel's mutex. Failures come back as text in `error` with status 0.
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

// Requests may start on several threads at once; call_once lets one do the set-up while the others
// wait for it to finish.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this once per piece received. A body of exactly 1,048,576 bytes still passes; one
// byte more returns a short count, which libcurl treats as a write error, and perform() then drops
// what was collected.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::string*>(user);
    const size_t n = size * count;
    if (out->size() + n > kMaxBody) return 0;  // aborts the transfer
    out->append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::optional<std::string>*>(user);
    const size_t n = size * count;
    std::string line(data, n);
    const std::string name = "retry-after:";
    // "Retry-After: 120\r\n" matches in any letter case, leaves " 120\r\n" after the 12 characters
    // of the name, and is trimmed at both ends to "120". If the header is repeated, the last one
    // wins.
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
    // Anything but the full count would abort the transfer, so headers of no interest return it
    // too.
    return n;
}

// Waits for the transfer in the multi interface, so that a cancel from another thread can
// wake the wait (curl_multi_wakeup) instead of the request running to its time limit.
CURLcode run(CURL* h, HttpCancel* cancel, bool& cancelled) {
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
    if (!multi) return CURLE_OUT_OF_MEMORY;
    if (cancel && !cancel->enter(multi.get())) {
        cancelled = true;
        return CURLE_ABORTED_BY_CALLBACK;
    }
    curl_multi_add_handle(multi.get(), h);
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_RECV_ERROR;
            break;
        }
        // Checked before the cancel, so that a transfer already finished keeps its result.
        if (running == 0) {
            int left = 0;
            CURLMsg* msg = curl_multi_info_read(multi.get(), &left);
            // CURLM_OK speaks only for the multi handle; the transfer's own outcome, such as a
            // time-out, is in this message.
            result = msg && msg->msg == CURLMSG_DONE ? msg->data.result : CURLE_RECV_ERROR;
            break;
        }
        if (cancel && cancel->cancelled()) {
            cancelled = true;
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // A wakeup sent between the check above and this call is not lost: libcurl makes the next
        // poll return at once. The 1000 ms only bounds one wait.
        curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    // Before the handle goes, so that a cancel never wakes a multi handle already cleaned up.
    if (cancel) cancel->leave(multi.get());
    // The easy handle outlives the multi handle, so it is detached before `multi` is cleaned up on
    // return.
    curl_multi_remove_handle(multi.get(), h);
    return result;
}

HttpAnswer perform(const std::string& url, const std::string* postBody, std::chrono::milliseconds timeout,
                   HttpCancel* cancel) {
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
    // A redirect is not followed: its 3xx status comes back as the answer.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &answer.retryAfter);
    // libcurl keeps only pointers to this list and to the POST body, so both must live until run()
    // returns.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
    if (postBody) {
        headers.reset(curl_slist_append(nullptr, "Content-Type: application/json"));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, postBody->c_str());
        // With the size given, libcurl does not look for a terminating zero, so a body holding a
        // zero byte is sent whole.
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody->size()));
    }
    const CURLcode rc = run(h, cancel, answer.cancelled);
    // Tested before `rc`, which is an error as well after a cancel.
    if (answer.cancelled) {
        answer.error = "cancelled";
        answer.body.clear();
        return answer;
    }
    if (rc != CURLE_OK) {
        answer.error = curl_easy_strerror(rc);
        answer.body.clear();
        return answer;
    }
    // Any HTTP status counts as an answer: a 503 arrives with its body and an empty `error`.
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
    return answer;
}

}  // namespace

// Final: nothing clears the flag. Waking under the lock makes leave() wait, so the handles in
// running_ still exist here.
void HttpCancel::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (void* multi : running_) curl_multi_wakeup(static_cast<CURLM*>(multi));
}

bool HttpCancel::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

// Test and insert share one lock: either the cancel came first and the request is refused, or
// cancel() finds the handle and wakes it.
bool HttpCancel::enter(void* multi) {
    std::lock_guard lock(mutex_);
    if (cancelled_) return false;
    running_.insert(multi);
    return true;
}

void HttpCancel::leave(void* multi) {
    std::lock_guard lock(mutex_);
    running_.erase(multi);
}

HttpAnswer httpGet(const std::string& url, std::chrono::milliseconds timeout, HttpCancel* cancel) {
    return perform(url, nullptr, timeout, cancel);
}

HttpAnswer httpPostJson(const std::string& url, const std::string& body, std::chrono::milliseconds timeout,
                        HttpCancel* cancel) {
    // The pointer is never null, so even an empty body is sent as a POST.
    return perform(url, &body, timeout, cancel);
}

}  // namespace standins
