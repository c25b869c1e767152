/*
 * Stores analytics records in a SQLite table and hands out those still to be uploaded, with one
 * mutex guarding the connection. An add stamps its row with the consent in force, trims the oldest
 * rows and commits, and only then tells the change listener. An uploader takes rows from unsent()
 * and passes their ids to acknowledge(), which drops them from the next batch. select(),
 * consentLocked() and newId() expect the caller to hold the mutex, while addLocked() takes it
 * itself. The listeners are copied under the mutex and called after it is released, so they may
 * call back into the records.
 */
#include "standins/LocalRecords.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <random>
#include <stdexcept>

#include "engine/store/SqliteFiles.h"
#include "platform/Analytics.h"

namespace standins {

// A keep of 0 is raised to 1, because a trim with 0 would delete the very row that was just added.
LocalRecords::LocalRecords(const std::string& file, size_t keep, std::chrono::milliseconds wait)
    : keep_(keep == 0 ? 1 : keep) {
    db_ = std::make_unique<SQLite::Database>(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Set before the first statement, so that the switch to WAL below also waits for another
    // process's lock.
    db_->setBusyTimeout(static_cast<int>(wait.count()));
    // Every add is its own commit in WAL mode: a record that was added survives the app being
    // killed, and an acknowledgement is never half written.
    db_->exec("PRAGMA journal_mode=WAL");
    // In WAL mode NORMAL leaves out the sync at each commit: a power cut may lose the latest
    // commits, but the file stays consistent.
    db_->exec("PRAGMA synchronous=NORMAL");
    if (file != ":memory:") engine::checkDatabaseIntact(*db_);
    // AUTOINCREMENT never hands out a seq again, even after clear(), so seq remains the order of
    // adding. `consented` is left out here, since the ALTER below adds it to new and old files
    // alike.
    db_->exec(
        "CREATE TABLE IF NOT EXISTS records (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL, "
        "kind TEXT NOT NULL, time TEXT NOT NULL, body TEXT NOT NULL, sent INTEGER NOT NULL DEFAULT 0)");
    db_->exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    // Whether analytics storage was granted when the record was made. A file from before this
    // column has no answer for its records, so they count as made without a grant.
    bool hasConsented = false;
    // Column 1 of a table_info row is the column's name.
    for (SQLite::Statement info(*db_, "PRAGMA table_info(records)"); info.executeStep();)
        hasConsented = hasConsented || info.getColumn(1).getString() == "consented";
    if (!hasConsented) db_->exec("ALTER TABLE records ADD COLUMN consented INTEGER NOT NULL DEFAULT 0");
    std::random_device device;
    // The clock is mixed in because random_device may yield the same sequence in each run on some
    // platforms.
    idState_ = (static_cast<uint64_t>(device()) << 32) ^ device() ^
               static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Defined here because the header only forward-declares SQLite::Database, and unique_ptr needs the
// full type to delete it.
LocalRecords::~LocalRecords() = default;

std::shared_ptr<LocalRecords> LocalRecords::openFile(const std::filesystem::path& dir, size_t keep,
                                                     std::string* setAside, std::chrono::milliseconds wait) {
    const std::filesystem::path file = dir / kFileName;
    try {
        std::filesystem::create_directories(dir);
        // The constructor is private, so make_shared could not reach it.
        return std::shared_ptr<LocalRecords>(new LocalRecords(file.string(), keep, wait));
    } catch (const std::exception& first) {
        // A damaged record would drop every later record and fail every export: like the
        // settings, it is set aside for whoever wants to look at it, and a fresh one is started.
        // A locked or unreadable one may be fine and stays where it is.
        if (engine::isLockedDatabase(first))
            throw Locked(file.string() + ": another process holds it locked (" + first.what() + ")");
        // Anything neither locked nor damaged leaves here with the file untouched; only damage
        // goes on to the move.
        if (!engine::isDamagedDatabase(first)) throw std::runtime_error(file.string() + ": " + first.what());
        std::filesystem::path aside;
        try {
            aside = engine::moveDamagedAside(file);
        } catch (const std::exception& e) {
            throw std::runtime_error(file.string() + ": " + first.what() +
                                     ", and it cannot be moved aside (" + e.what() + ")");
        }
        const std::string notice = file.string() + " cannot be used (" + first.what() + "); moved it to " +
                                   aside.string() + " and started an empty record";
        try {
            auto fresh = std::shared_ptr<LocalRecords>(new LocalRecords(file.string(), keep, wait));
            // Written only once the fresh file is open; if that fails too, the notice travels in
            // the exception instead.
            if (setAside) *setAside = notice;
            return fresh;
        } catch (const std::exception& e) {
            throw std::runtime_error(notice + ", which cannot be created either (" + e.what() + ")");
        }
    }
}

std::shared_ptr<LocalRecords> LocalRecords::inMemory(size_t keep) {
    return std::shared_ptr<LocalRecords>(new LocalRecords(":memory:", keep, kDefaultWait));
}

std::string LocalRecords::newId() {
    // splitmix64 twice: 128 random-looking bits from a seed no two runs share.
    auto next = [this] {
        // Each call advances the shared state, so the mutex must be held, or two threads could
        // draw the same id.
        uint64_t z = (idState_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    // 32 hex digits and the closing zero.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(next()),
                  static_cast<unsigned long long>(next()));
    return text;
}

void LocalRecords::setOnChange(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    onChange_ = std::move(fn);
}

void LocalRecords::setOnFailure(std::function<void(const std::string&)> fn) {
    std::lock_guard lock(mutex_);
    onFailure_ = std::move(fn);
}

// Must be called from inside a catch block: with no listener set, the bare throw passes on the
// exception being handled, and outside a handler it would end the program.
void LocalRecords::failed(const std::exception& e) {
    std::function<void(const std::string&)> fn;
    {
        std::lock_guard lock(mutex_);
        fn = onFailure_;
    }
    if (!fn) throw;
    fn(e.what());
}

void LocalRecords::changed() {
    std::function<void()> fn;
    {
        std::lock_guard lock(mutex_);
        fn = onChange_;
    }
    if (fn) fn();
}

void LocalRecords::add(const std::string& kind, const nlohmann::ordered_json& body,
                       std::chrono::system_clock::time_point when) {
    try {
        addLocked(kind, body, when);
    } catch (const std::exception& e) {
        failed(e);
        return;
    }
    // Outside the try block, so an exception from the listener is not reported as a failure to
    // store.
    changed();
}

void LocalRecords::addLocked(const std::string& kind, const nlohmann::ordered_json& body,
                             std::chrono::system_clock::time_point when) {
    std::lock_guard lock(mutex_);
    // The insert and the trim are one transaction; an exception before commit() rolls both back.
    SQLite::Transaction tx(*db_);
    const bool consented = consentLocked();
    SQLite::Statement insert(*db_,
                             "INSERT INTO records (id, kind, time, body, consented) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, newId());
    insert.bind(2, kind);
    insert.bind(3, platform::dateTimeText(when));
    // dump() throws on text that is not valid UTF-8; add() then reports it like a failed write.
    insert.bind(4, body.dump());
    insert.bind(5, consented ? 1 : 0);
    insert.exec();
    // Newest N kept: the oldest go, sent or not.
    SQLite::Statement trim(*db_, "DELETE FROM records WHERE seq <= (SELECT MAX(seq) FROM records) - ?");
    // With keep_ 3 and a newest seq of 10, rows up to 7 go and 8, 9 and 10 stay.
    trim.bind(1, static_cast<int64_t>(keep_));
    trim.exec();
    tx.commit();
}

// `where` is pasted into the SQL, so it must be fixed text without a placeholder of its own.
std::vector<LocalRecords::Record> LocalRecords::select(const std::string& where, size_t max) {
    std::vector<Record> out;
    SQLite::Statement q(
        *db_, "SELECT seq, id, kind, time, body, sent FROM records " + where + " ORDER BY seq LIMIT ?");
    q.bind(1, static_cast<int64_t>(max));
    while (q.executeStep()) {
        Record r;
        r.seq = q.getColumn(0).getInt64();
        r.id = q.getColumn(1).getString();
        r.kind = q.getColumn(2).getString();
        r.time = q.getColumn(3).getString();
        // A body that no longer parses (a damaged page, an outside edit) goes out as the text it
        // is: every exported or uploaded line stays JSON.
        const std::string body = q.getColumn(4).getString();
        // The false turns parse errors into a discarded value instead of an exception.
        r.body = nlohmann::ordered_json::parse(body, nullptr, false);
        if (r.body.is_discarded()) r.body = body;
        r.sent = q.getColumn(5).getInt() != 0;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<LocalRecords::Record> LocalRecords::all() {
    std::lock_guard lock(mutex_);
    return select("", keep_);
}

size_t LocalRecords::count() {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(db_->execAndGet("SELECT COUNT(*) FROM records").getInt64());
}

nlohmann::ordered_json LocalRecords::toJson(const Record& r) {
    return {{"id", r.id}, {"kind", r.kind}, {"time", r.time}, {"body", r.body}, {"sent", r.sent}};
}

size_t LocalRecords::exportTo(std::ostream& out) {
    // all() copies the rows under the mutex, so a slow stream does not hold up the threads that
    // add.
    std::vector<Record> records = all();
    for (const Record& r : records) out << toJson(r).dump() << "\n";
    return records.size();
}

// The consent in `meta` stays.
void LocalRecords::clear() {
    std::lock_guard lock(mutex_);
    db_->exec("DELETE FROM records");
}

// `consented` is the answer at the time of the add; the present consent is not checked here, so a
// caller asks analyticsConsent() for that.
std::vector<LocalRecords::Record> LocalRecords::unsent(size_t max) {
    std::lock_guard lock(mutex_);
    return select("WHERE sent = 0 AND consented = 1", max);
}

// An id whose row was trimmed or cleared meanwhile matches nothing and is passed over.
void LocalRecords::acknowledge(const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    SQLite::Transaction tx(*db_);
    SQLite::Statement mark(*db_, "UPDATE records SET sent = 1 WHERE id = ?");
    for (const std::string& id : ids) {
        mark.bind(1, id);
        mark.exec();
        // SQLite refuses to bind new values to a statement that has been stepped and not reset.
        mark.reset();
    }
    tx.commit();
}

void LocalRecords::setAnalyticsConsent(bool granted) {
    try {
        // This lock ends with the try block, before failed() or changed() takes the same
        // non-recursive mutex.
        std::lock_guard lock(mutex_);
        // Held in memory first: a withdrawal that cannot be written still stops the uploads.
        consentNow_ = granted;
        SQLite::Statement st(*db_,
                             "INSERT OR REPLACE INTO meta (key, value) VALUES ('analytics_storage', ?)");
        st.bind(1, granted ? "granted" : "denied");
        st.exec();
    } catch (const std::exception& e) {
        failed(e);
        return;
    }
    changed();
}

bool LocalRecords::analyticsConsent() {
    std::lock_guard lock(mutex_);
    return consentLocked();
}

// The answer set in this run wins over the stored one; with neither, consent counts as not
// granted.
bool LocalRecords::consentLocked() {
    if (consentNow_) return *consentNow_;
    SQLite::Statement q(*db_, "SELECT value FROM meta WHERE key = 'analytics_storage'");
    return q.executeStep() && q.getColumn(0).getString() == "granted";
}

}  // namespace standins
