// What the app's SQLite files (the settings, the analytics record) share: telling a damaged file
// from one that is only locked or unreadable, checking a whole file, setting a damaged one aside.
#pragma once

#include <exception>
#include <filesystem>

namespace SQLite {
class Database;
}

namespace engine {

// Only a file that is not a database, or a damaged one: anything else (locked, unreadable, a
// full disk) may well hold good data, so it stays where it is for the next run.
bool isDamagedDatabase(const std::exception& e);

// Another connection holds the file locked (SQLITE_BUSY), past the wait the call allowed.
bool isLockedDatabase(const std::exception& e);

// A damaged file can open and read its first page fine; this walks it all and throws a
// SQLite::Exception with SQLITE_CORRUPT when it is not intact.
void checkDatabaseIntact(SQLite::Database& db);

// Renames the file and its write-ahead log to FILE.corrupt-<UTC time>[-N]; returns the new name.
// Throws std::filesystem::filesystem_error when it cannot.
std::filesystem::path moveDamagedAside(const std::filesystem::path& file);

}  // namespace engine
