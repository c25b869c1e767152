// Sends the local record to the upload URL of the service settings, on its own thread: only
// once the user has granted consent for analytics storage, in batches of the oldest unsent
// records, each record with its event id so the receiver can drop one it already has. A batch
// is marked sent only when the server acknowledges it (any 2xx status); until then it stays in
// the record, across restarts too, and is sent again after a back-off that doubles from 2 s up
// to 5 minutes. A new record or consent wakes an idle uploader at once; a backing-off one waits
// its time out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "standins/Http.h"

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

    // One batch, blocking (tests, and the thread's loop). A record that cannot be read or
    // marked counts as a failed send.
    Outcome uploadOnce();
    void start();
    void stop();

private:
    std::shared_ptr<LocalRecords> records_;
    std::string url_;
    // Shared with the record's change hook, which may run on another thread while this goes.
    struct Signal {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
        bool nudged = false;  // something was added since the last look
    };
    std::shared_ptr<Signal> signal_ = std::make_shared<Signal>();
    // Ends a send in flight when the uploader stops (a quit does not wait for the server).
    std::unique_ptr<HttpCancel> cancel_ = std::make_unique<HttpCancel>();
    std::thread thread_;

    void loop();
    Outcome tryUpload();  // uploadOnce, letting a failure of the record through
};

}  // namespace standins
