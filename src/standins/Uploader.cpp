#include "standins/Uploader.h"

#include <algorithm>

#include "standins/Http.h"
#include "standins/LocalRecords.h"

namespace standins {

Uploader::Uploader(std::shared_ptr<LocalRecords> records, std::string url)
    : records_(std::move(records)), url_(std::move(url)) {}

Uploader::~Uploader() {
    stop();
}

Uploader::Outcome Uploader::uploadOnce() {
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
    const HttpAnswer answer = httpPostJson(url_, body.dump(), kTimeout);
    if (answer.status < 200 || answer.status >= 300) return Outcome::Failed;
    records_->acknowledge(ids);
    return Outcome::Sent;
}

void Uploader::start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return;
    stop_ = false;
    thread_ = std::thread([this] { loop(); });
}

void Uploader::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void Uploader::loop() {
    std::chrono::seconds backoff = kFirstBackoff;
    for (;;) {
        const Outcome outcome = uploadOnce();
        std::chrono::seconds wait = kIdle;
        if (outcome == Outcome::Sent) {
            backoff = kFirstBackoff;
            wait = std::chrono::seconds(0);
        } else if (outcome == Outcome::Failed) {
            wait = backoff;
            backoff = std::min(backoff * 2, kMaxBackoff);
        }
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, wait, [this] { return stop_; })) return;
    }
}

}  // namespace standins
