/*
 * Sorts SQLite failures by their primary result code, and renames a damaged database with its side
 * files so a fresh one can take the old path.
 */
#include "engine/store/SqliteFiles.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <string>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string utcStamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

bool isDamagedDatabase(const std::exception& e) {
    const auto* sql = dynamic_cast<const SQLite::Exception*>(&e);
    if (!sql) return false;
    // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB, 267, gives 11,
    // SQLITE_CORRUPT.
    int code = sql->getErrorCode() & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool isLockedDatabase(const std::exception& e) {
    const auto* sql = dynamic_cast<const SQLite::Exception*>(&e);
    return sql && (sql->getErrorCode() & 0xff) == SQLITE_BUSY;
}

void checkDatabaseIntact(SQLite::Database& db) {
    std::string result = db.execAndGet("PRAGMA quick_check").getString();
    // Otherwise the first row describes a problem; the code thrown is one isDamagedDatabase
    // accepts.
    if (result != "ok")
        throw SQLite::Exception("database disk image is malformed (" + result + ")", SQLITE_CORRUPT);
}

fs::path moveDamagedAside(const fs::path& file) {
    fs::path aside = file;
    aside += ".corrupt-" + utcStamp();
    // A second file set aside within the same second finds the name taken and gets "-2".
    for (int n = 2; fs::exists(aside); ++n) {
        aside = file;
        aside += ".corrupt-" + utcStamp() + "-" + std::to_string(n);
    }
    fs::rename(file, aside);
    // SQLite finds these by the database's name, so they must follow it; a failure here leaves the
    // main rename standing.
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

}  // namespace engine
