// The analytics and attribution stand-ins' local record: every event and revenue record, newest
// N kept, in one SQLite file of the data folder (analytics.db), or in memory. The user can
// export it as JSON lines and clear it. Each record has an event id, so that a receiver of
// uploads can drop a record it has seen; a record is unsent until an upload is acknowledged.
// The consent for analytics storage is kept with the records: uploads need it, and a record
// made while it was not granted stays on the device for good (a later grant does not send it).
//
// Thread-safe: the main thread adds, an uploader thread reads and acknowledges.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace SQLite {
class Database;
}

namespace standins {

class LocalRecords {
public:
    static constexpr size_t kDefaultKeep = 10000;
    static constexpr const char* kFileName = "analytics.db";

    struct Record {
        int64_t seq = 0;   // order of adding
        std::string id;    // event id: 32 hex digits, unique
        std::string kind;  // "event" or "revenue"
        std::string time;  // "YYYY-MM-DD HH:MM:SS" local time
        nlohmann::ordered_json body;
        bool sent = false;  // an upload was acknowledged
    };

    // The file in `dir` (made when missing). A damaged file is moved aside and a fresh one
    // started; `setAside` then gets the line that says so (the caller says it once). Throws
    // std::runtime_error naming the file and the reason when it cannot be used (unreadable), and
    // Locked when another process held it locked for longer than `wait`.
    static std::shared_ptr<LocalRecords> openFile(const std::filesystem::path& dir,
                                                  size_t keep = kDefaultKeep, std::string* setAside = nullptr,
                                                  std::chrono::milliseconds wait = kDefaultWait);
    static constexpr std::chrono::milliseconds kDefaultWait{500};
    class Locked : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };
    // Every call waits at most `wait` for a file another process has locked, then throws Locked.
    static std::shared_ptr<LocalRecords> inMemory(size_t keep = kDefaultKeep);
    ~LocalRecords();

    void add(const std::string& kind, const nlohmann::ordered_json& body,
             std::chrono::system_clock::time_point when);
    std::vector<Record> all();
    size_t count();
    // Every record as one JSON object a line, oldest first; returns how many.
    size_t exportTo(std::ostream& out);
    void clear();

    // The oldest unsent records made under a grant, at most `max`.
    std::vector<Record> unsent(size_t max);
    void acknowledge(const std::vector<std::string>& ids);

    void setAnalyticsConsent(bool granted);
    bool analyticsConsent();

    // Told (on the adding thread, outside the lock) after every add and consent change: an
    // uploader waiting for something to send.
    void setOnChange(std::function<void()> fn);
    // Told, in place of an exception, when an add or a consent change cannot be stored (a full
    // disk, a damaged file): the service call that keeps the record must not fail because of it.
    // Unset, add and setAnalyticsConsent throw.
    void setOnFailure(std::function<void(const std::string& why)> fn);

    static nlohmann::ordered_json toJson(const Record& r);

private:
    LocalRecords(const std::string& file, size_t keep, std::chrono::milliseconds wait);
    std::mutex mutex_;
    std::unique_ptr<SQLite::Database> db_;
    size_t keep_;
    uint64_t idState_;
    std::function<void()> onChange_;                     // guarded by mutex_
    std::function<void(const std::string&)> onFailure_;  // guarded by mutex_
    std::optional<bool> consentNow_;                     // set this run; guarded by mutex_

    void changed();
    void failed(const std::exception& e);
    void addLocked(const std::string& kind, const nlohmann::ordered_json& body,
                   std::chrono::system_clock::time_point when);

    std::string newId();
    std::vector<Record> select(const std::string& where, size_t max);
    bool consentLocked();
};

}  // namespace standins
