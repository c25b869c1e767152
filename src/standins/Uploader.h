// Sends the local record to the upload URL of the service settings, on its own thread: only
// once the user has granted consent for analytics storage, in batches of the oldest unsent
// records, each record with its event id so the receiver can drop one it already has. A batch
// is marked sent only when the server acknowledges it (any 2xx status); until then it stays in
// the record, across restarts too, and is sent again after a back-off that doubles from 2 s up
// to 5 minutes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace standins {

class LocalRecords;

class Uploader {
public:
    static constexpr size_t kBatch = 50;
    static constexpr std::chrono::seconds kTimeout{10};
    static constexpr std::chrono::seconds kFirstBackoff{2};
    static constexpr std::chrono::seconds kMaxBackoff{300};
    static constexpr std::chrono::seconds kIdle{15};  // between looks when nothing is to be sent

    enum class Outcome { Nothing, NotAllowed, Sent, Failed };

    Uploader(std::shared_ptr<LocalRecords> records, std::string url);
    ~Uploader();  // stops and joins the thread
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    // One batch, blocking (tests, and the thread's loop).
    Outcome uploadOnce();
    void start();
    void stop();

private:
    std::shared_ptr<LocalRecords> records_;
    std::string url_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;

    void loop();
};

}  // namespace standins
