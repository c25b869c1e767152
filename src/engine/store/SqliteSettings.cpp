// The settings store in one SQLite file. Every write is its own committed transaction in WAL
// mode with synchronous=NORMAL: once a call returns having stored it, its write survives the
// process being killed (not a power cut, which a toy's settings can afford). Values are
// mirrored in memory, so reads never fail and a write that the file refuses is still seen for
// the rest of the run.
//
// No write waits for the file. While another process holds it locked (or the disk refuses),
// what could not be stored waits in memory, newest value per key, and goes in with the next
// write, from a background retry every fraction of a second, or when the store closes: the
// frame never stalls on the lock, and nothing acknowledged is lost once the lock goes.
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/SqliteFiles.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
// Opening (a second copy of the app holding the file for a moment) may wait this long: it is
// start-up, not a frame.
constexpr int kOpenBusyTimeoutMs = 500;
// Closing tries once more to save what is waiting, and may wait this long for the file.
constexpr int kCloseBusyTimeoutMs = 1000;
constexpr auto kRetryEvery = std::chrono::milliseconds(200);

// The writes the file has not taken yet: the newest value of each key, after an optional
// delete-all that comes first.
struct Pending {
    bool deleteAll = false;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    bool empty() const { return !deleteAll && ints.empty() && strings.empty(); }
    size_t size() const { return (deleteAll ? 1 : 0) + ints.size() + strings.size(); }
};

class SqliteSettingsStore : public SettingsStore {
public:
    SqliteSettingsStore(const fs::path& file, Log& log)
        : log_(log), db_(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        db_.setBusyTimeout(kOpenBusyTimeoutMs);
        db_.exec("PRAGMA journal_mode=WAL");
        db_.exec("PRAGMA synchronous=NORMAL");
        checkDatabaseIntact(db_);
        db_.exec("CREATE TABLE IF NOT EXISTS ints (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        db_.exec("CREATE TABLE IF NOT EXISTS strings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        load();
        db_.setBusyTimeout(0);  // from here on a locked file answers at once
    }

    ~SqliteSettingsStore() override {
        if (retry_.joinable()) {
            {
                std::lock_guard lock(mutex_);
                stop_ = true;
            }
            wake_.notify_all();
            retry_.join();
        }
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        size_t waiting = pending_.size();
        try {
            db_.setBusyTimeout(kCloseBusyTimeoutMs);
        } catch (const std::exception&) {
        }
        if (!flushLocked())
            log_.error("settings: " + std::to_string(waiting) + " change(s) could not be saved to " +
                       db_.getFilename() + " (" + lastError_ + ") and are lost");
    }

    int getInt(const std::string& key, int defaultValue) const override {
        auto it = ints_.find(key);
        return it == ints_.end() ? defaultValue : it->second;
    }
    bool hasKey(const std::string& key) const override { return ints_.count(key) > 0; }
    std::optional<std::string> getString(const std::string& key) const override {
        auto it = strings_.find(key);
        if (it == strings_.end()) return std::nullopt;
        return it->second;
    }
    std::map<std::string, int> ints() const override { return ints_; }
    std::map<std::string, std::string> strings() const override { return strings_; }

    void setInt(const std::string& key, int value) override {
        ints_[key] = value;
        bool stored = write([&](Pending& p) { p.ints[key] = value; });
        notify("set", key, std::to_string(value), false, stored);
    }
    void setString(const std::string& key, const std::string& value) override {
        strings_[key] = value;
        bool stored = write([&](Pending& p) { p.strings[key] = value; });
        notify("set", key, value, true, stored);
    }
    void deleteAll() override {
        ints_.clear();
        strings_.clear();
        bool stored = write([](Pending& p) { p = Pending{true, {}, {}}; });
        notify("delete_all", "", "", false, stored);
    }

private:
    void load() {
        SQLite::Statement ints(db_, "SELECT key, value FROM ints");
        while (ints.executeStep()) ints_[ints.getColumn(0).getString()] = ints.getColumn(1).getInt();
        SQLite::Statement strings(db_, "SELECT key, value FROM strings");
        while (strings.executeStep())
            strings_[strings.getColumn(0).getString()] = strings.getColumn(1).getString();
    }

    // Adds the change to what waits and tries to store all of it; true when it is in the file.
    // The outage is reported once, when it starts, and its end once, in the log of the main
    // thread (the retry thread writes no log).
    template <class Change>
    bool write(Change&& change) {
        bool stored;
        std::string why;
        {
            std::lock_guard lock(mutex_);
            change(pending_);
            stored = flushLocked();
            why = lastError_;
            if (!stored && !retry_.joinable()) retry_ = std::thread([this] { retryLoop(); });
        }
        if (!stored && !outage_) {
            outage_ = true;
            log_.error("settings: cannot save to " + db_.getFilename() + " (" + why +
                       "); changes are kept in memory and saved as soon as the file takes them");
        } else if (stored && outage_) {
            outage_ = false;
            log_.info("settings: " + db_.getFilename() + " takes writes again; every kept change is saved");
        }
        return stored;
    }

    // One transaction with everything that waits; never waits for a lock. Holds mutex_.
    bool flushLocked() {
        if (pending_.empty()) return true;
        try {
            db_.exec("BEGIN IMMEDIATE");
            try {
                if (pending_.deleteAll) {
                    db_.exec("DELETE FROM ints");
                    db_.exec("DELETE FROM strings");
                }
                SQLite::Statement ints(db_, "INSERT OR REPLACE INTO ints (key, value) VALUES (?, ?)");
                for (const auto& [key, value] : pending_.ints) {
                    ints.bind(1, key);
                    ints.bind(2, static_cast<int64_t>(value));
                    ints.exec();
                    ints.reset();
                }
                SQLite::Statement strings(db_, "INSERT OR REPLACE INTO strings (key, value) VALUES (?, ?)");
                for (const auto& [key, value] : pending_.strings) {
                    strings.bind(1, key);
                    strings.bind(2, value);
                    strings.exec();
                    strings.reset();
                }
                db_.exec("COMMIT");
            } catch (const std::exception&) {
                try {
                    db_.exec("ROLLBACK");
                } catch (const std::exception&) {  // nothing open to roll back
                }
                throw;
            }
        } catch (const std::exception& e) {
            lastError_ = e.what();
            return false;
        }
        pending_ = Pending{};
        return true;
    }

    void retryLoop() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            wake_.wait_for(lock, kRetryEvery, [this] { return stop_; });
            if (!stop_ && !pending_.empty()) flushLocked();
        }
    }

    Log& log_;
    std::map<std::string, int> ints_;  // what the game reads: main thread only
    std::map<std::string, std::string> strings_;
    bool outage_ = false;  // main thread only

    std::mutex mutex_;  // guards everything below, and every use of db_ after the constructor
    SQLite::Database db_;
    Pending pending_;
    std::string lastError_;
    bool stop_ = false;
    std::condition_variable wake_;
    std::thread retry_;
};

std::unique_ptr<SettingsStore> memoryFallback(Log& log, const std::string& why) {
    log.error("settings: " + why + "; settings are kept in memory only for this run");
    return makeMemorySettings();
}

// "file:" URI of a path, with the characters a URI gives a meaning escaped.
std::string fileUri(const fs::path& file) {
    std::string out = "file:";
    for (char c : fs::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// The settings of a file that cannot take writes (a read-only or full data folder), read
// read-only into memory; nullptr when they cannot be read either. Without this such a run
// would start as a fresh install (the consent form again, the first-run splash).
std::unique_ptr<SettingsStore> storedSettingsInMemory(const fs::path& file, const std::exception& why) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return nullptr;
    const auto* sql = dynamic_cast<const SQLite::Exception*>(&why);
    const bool locked = sql && (sql->getErrorCode() & 0xff) == SQLITE_BUSY;
    // A plain read-only open needs the write-ahead log's index beside the file, which a read-only
    // folder may lack and cannot be given; then the file is read as it stands ("immutable"),
    // which is right unless another process writes it, which is why a locked file is not.
    for (bool immutable : {false, true}) {
        if (immutable && locked) break;
        try {
            SQLite::Database db(immutable ? fileUri(file) + "?immutable=1" : file.string(),
                                SQLite::OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0));
            db.setBusyTimeout(kOpenBusyTimeoutMs);
            auto store = std::make_unique<MemorySettingsStore>();
            for (SQLite::Statement q(db, "SELECT key, value FROM ints"); q.executeStep();)
                store->setInt(q.getColumn(0).getString(), q.getColumn(1).getInt());
            for (SQLite::Statement q(db, "SELECT key, value FROM strings"); q.executeStep();)
                store->setString(q.getColumn(0).getString(), q.getColumn(1).getString());
            return store;
        } catch (const std::exception&) {
        }
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<SettingsStore> openSqliteSettings(const std::filesystem::path& dataDir, Log& log) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec)
        return memoryFallback(log, "cannot create the data folder " + dataDir.string() + ": " + ec.message());
    fs::path file = dataDir / kFileName;
    try {
        return std::make_unique<SqliteSettingsStore>(file, log);
    } catch (const std::exception& first) {
        if (!isDamagedDatabase(first)) {
            std::string why = "cannot open " + file.string() + " (" + first.what() +
                              "); the file is left as it is and will be tried again next run";
            if (auto stored = storedSettingsInMemory(file, first)) {
                log.error("settings: " + why +
                          "; the stored settings were read from it, and changes are kept in memory only for "
                          "this run");
                return stored;
            }
            return memoryFallback(log, why);
        }
        fs::path aside;
        try {
            aside = moveDamagedAside(file);
        } catch (const std::exception& e) {
            return memoryFallback(log, "cannot open " + file.string() + " (" + first.what() +
                                           ") nor move it aside (" + e.what() + ")");
        }
        log.error("settings: " + file.string() + " cannot be used (" + first.what() + "); moved it to " +
                  aside.string() + " and started with empty settings");
        try {
            return std::make_unique<SqliteSettingsStore>(file, log);
        } catch (const std::exception& e) {
            return memoryFallback(log, "cannot create a fresh " + file.string() + ": " + e.what());
        }
    }
}

}  // namespace engine
