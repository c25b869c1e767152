/*
 * Sends unsent records as JSON over HTTP from a background thread that repeats uploadOnce(). Each
 * pass checks consent, takes a batch, posts it and acknowledges its ids only after a 2xx answer,
 * so a failed send leaves the batch to be tried again. The outcome sets how long the loop then
 * waits. The loop, stop() and the record's change hook meet in a shared Signal, whose flags are
 * read and written under its mutex.
 */
#include "standins/Uploader.h"

#include <algorithm>

#include "standins/Http.h"
#include "standins/LocalRecords.h"

namespace standins {

Uploader::Uploader(std::shared_ptr<LocalRecords> records, std::string url)
    : records_(std::move(records)), url_(std::move(url)) {}

Uploader::~Uploader() {
    records_->setOnChange({});
    stop();
}

Uploader::Outcome Uploader::uploadOnce() {
    try {
        return tryUpload();
    } catch (const std::exception&) {
        // The record could not be read or marked (a full disk, a damaged file): like a failed
        // send, tried again after the back-off; an exception must not end the thread's process.
        return Outcome::Failed;
    }
}

Uploader::Outcome Uploader::tryUpload() {
    if (!records_->analyticsConsent()) return Outcome::NotAllowed;
    std::vector<LocalRecords::Record> batch = records_->unsent(kBatch);
    if (batch.empty()) return Outcome::Nothing;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    std::vector<std::string> ids;
    for (const auto& r : batch) {
        nlohmann::ordered_json j = LocalRecords::toJson(r);
        j.erase("sent");
        events.push_back(std::move(j));
        ids.push_back(r.id);
    }
    const nlohmann::ordered_json body = {{"events", events}};
    const HttpAnswer answer = httpPostJson(url_, body.dump(), kTimeout, cancel_.get());
    if (answer.status < 200 || answer.status >= 300) return Outcome::Failed;
    records_->acknowledge(ids);
    return Outcome::Sent;
}

void Uploader::start() {
    if (thread_.joinable()) return;
    {
        std::lock_guard lock(signal_->mutex);
        signal_->stop = false;
    }
    // The hook holds the Signal itself rather than this uploader, so a call that overlaps
    // destruction still touches live memory.
    records_->setOnChange([signal = signal_] {
        {
            std::lock_guard lock(signal->mutex);
            signal->nudged = true;
        }
        signal->wake.notify_all();
    });
    thread_ = std::thread([this] { loop(); });
}

void Uploader::stop() {
    {
        std::lock_guard lock(signal_->mutex);
        signal_->stop = true;
    }
    signal_->wake.notify_all();
    // Has to come before the join, which would otherwise wait for a send in flight to end by
    // itself.
    cancel_->cancel();
    if (thread_.joinable()) thread_.join();
    cancel_ = std::make_unique<HttpCancel>();  // for later sends (uploadOnce, a new start)
}

void Uploader::loop() {
    std::chrono::seconds backoff = kFirstBackoff;
    for (;;) {
        const Outcome outcome = uploadOnce();
        std::chrono::seconds wait = kIdle;
        bool wakes = true;  // whether a new record ends the wait early
        if (outcome == Outcome::Sent) {
            backoff = kFirstBackoff;
            wait = std::chrono::seconds(0);
        } else if (outcome == Outcome::Failed) {
            wait = backoff;
            wakes = false;
            backoff = std::min(backoff * 2, kMaxBackoff);
        }
        Signal& sig = *signal_;
        std::unique_lock lock(sig.mutex);
        // A nudge that came during the upload is already set, so an idle wait ends at once. During
        // a back-off it is ignored and then cleared, which loses nothing because the next pass
        // reads the record again.
        sig.wake.wait_for(lock, wait, [&] { return sig.stop || (wakes && sig.nudged); });
        if (sig.stop) return;
        sig.nudged = false;
    }
}

}  // namespace standins
