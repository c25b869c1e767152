// The settings store in one SQLite file. Every write is its own committed transaction in WAL
// mode with synchronous=NORMAL: once a call returns, its write survives the process being
// killed (not a power cut, which a toy's settings can afford). Values are mirrored in memory,
// so reads never fail and a write that the disk refuses is still seen for the rest of the run.
#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <map>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "settings.db";
constexpr int kBusyTimeoutMs = 500;

// Only a file that is not a database, or a damaged one, is moved aside. Anything else (locked,
// unreadable) may well hold good settings, so it stays where it is for the next run.
bool isDamaged(const std::exception& e) {
    const auto* sql = dynamic_cast<const SQLite::Exception*>(&e);
    if (!sql) return false;
    int code = sql->getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

class SqliteSettingsStore : public SettingsStore {
public:
    SqliteSettingsStore(const fs::path& file, Log& log)
        : log_(log), db_(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
        // Another process holding the file for a moment (a second copy of the app) is waited
        // for rather than failing the open or a write.
        db_.setBusyTimeout(kBusyTimeoutMs);
        db_.exec("PRAGMA journal_mode=WAL");
        db_.exec("PRAGMA synchronous=NORMAL");
        checkIntact();
        db_.exec("CREATE TABLE IF NOT EXISTS ints (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        db_.exec("CREATE TABLE IF NOT EXISTS strings (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        load();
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

    void setInt(const std::string& key, int value) override {
        ints_[key] = value;
        write("set " + key, [&] {
            SQLite::Statement st(db_, "INSERT OR REPLACE INTO ints (key, value) VALUES (?, ?)");
            st.bind(1, key);
            st.bind(2, static_cast<int64_t>(value));
            st.exec();
        });
        notify("set", key, std::to_string(value), false);
    }
    void setString(const std::string& key, const std::string& value) override {
        strings_[key] = value;
        write("set " + key, [&] {
            SQLite::Statement st(db_, "INSERT OR REPLACE INTO strings (key, value) VALUES (?, ?)");
            st.bind(1, key);
            st.bind(2, value);
            st.exec();
        });
        notify("set", key, value, true);
    }
    void deleteAll() override {
        ints_.clear();
        strings_.clear();
        write("delete all", [&] {
            SQLite::Transaction t(db_);
            db_.exec("DELETE FROM ints");
            db_.exec("DELETE FROM strings");
            t.commit();
        });
        notify("delete_all", "", "", false);
    }

private:
    // A damaged file can open and read its first page fine; the check walks it all.
    void checkIntact() {
        std::string result = db_.execAndGet("PRAGMA quick_check").getString();
        if (result != "ok")
            throw SQLite::Exception("database disk image is malformed (" + result + ")", SQLITE_CORRUPT);
    }
    void load() {
        SQLite::Statement ints(db_, "SELECT key, value FROM ints");
        while (ints.executeStep()) ints_[ints.getColumn(0).getString()] = ints.getColumn(1).getInt();
        SQLite::Statement strings(db_, "SELECT key, value FROM strings");
        while (strings.executeStep())
            strings_[strings.getColumn(0).getString()] = strings.getColumn(1).getString();
    }
    template <class Fn>
    void write(const std::string& what, Fn&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            log_.error("settings: could not save (" + what + ") to " + db_.getFilename() + ": " + e.what() +
                       "; the value holds until the app closes");
        }
    }

    Log& log_;
    SQLite::Database db_;
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Moves the file and its write-ahead log aside; returns where the file went.
fs::path moveAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".corrupt-" + utcStamp();
    for (int n = 2; fs::exists(aside); ++n) {
        aside = file;
        aside += ".corrupt-" + utcStamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside);
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path side = file;
        side += suffix;
        std::error_code ec;
        if (fs::exists(side, ec)) {
            fs::path sideAside = aside;
            sideAside += suffix;
            fs::rename(side, sideAside, ec);
        }
    }
    return aside;
}

std::unique_ptr<SettingsStore> memoryFallback(Log& log, const std::string& why) {
    log.error("settings: " + why + "; settings are kept in memory only for this run");
    return makeMemorySettings();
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
        if (!isDamaged(first))
            return memoryFallback(log, "cannot open " + file.string() + " (" + first.what() +
                                           "); the file is left as it is and will be tried again next run");
        fs::path aside;
        try {
            aside = moveAside(file);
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
