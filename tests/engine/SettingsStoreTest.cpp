// The SQLite settings store: values survive a reopen and a SIGKILL in the middle of writing;
// a file that is not a database is moved aside with one error line, and nothing crashes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

class SettingsStoreTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("smoulder-settings-" + std::to_string(::getpid()));
    Log log;
    std::vector<std::string> errors;

    void SetUp() override {
        fs::remove_all(dir);
        log.setStderr(false);
        log.addSink([this](LogLevel l, const std::string& t) {
            if (l == LogLevel::Error) errors.push_back(t);
        });
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<fs::path> asideFiles() {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.db.corrupt-", 0) == 0) out.push_back(e.path());
        return out;
    }
};

TEST_F(SettingsStoreTest, ValuesSurviveAReopenAndDeleteAllEmptiesBoth) {
    std::vector<std::string> writes;
    {
        auto store = openSqliteSettings(dir, log);
        store->setObserver(
            [&](const std::string& op, const std::string& key, const std::string& value, bool, bool stored) {
                writes.push_back(op + " " + key + " " + value + (stored ? "" : " (not stored)"));
            });
        EXPECT_EQ(store->getInt("soundStatus", 1), 1);
        EXPECT_FALSE(store->hasKey("soundStatus"));
        store->setInt("soundStatus", 0);
        store->setInt("currentItem", -7);
        store->setString("IABTCF_PurposeConsents", "1101");
    }
    auto store = openSqliteSettings(dir, log);
    EXPECT_EQ(store->getInt("soundStatus", 1), 0);
    EXPECT_EQ(store->getInt("currentItem", 0), -7);
    EXPECT_EQ(store->getString("IABTCF_PurposeConsents"), "1101");
    store->deleteAll();
    store = openSqliteSettings(dir, log);
    EXPECT_FALSE(store->hasKey("soundStatus"));
    EXPECT_EQ(store->getString("IABTCF_PurposeConsents"), std::nullopt);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(writes, (std::vector<std::string>{"set soundStatus 0", "set currentItem -7",
                                                "set IABTCF_PurposeConsents 1101"}));
}

// The child writes key i = i and reports i through a pipe once setInt has returned; it is
// killed mid-burst. Every reported write must be there after a reopen.
TEST_F(SettingsStoreTest, EveryAcknowledgedWriteSurvivesSigkill) {
    fs::create_directories(dir);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        Log quiet;
        quiet.setStderr(false);
        auto store = openSqliteSettings(dir, quiet);
        for (int i = 0;; ++i) {
            store->setInt("k" + std::to_string(i), i);
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
    }
    ::close(fds[1]);
    int last = -1, got = 0;
    while (last < 2000 && ::read(fds[0], &got, sizeof got) == sizeof got) last = got;
    ::kill(child, SIGKILL);
    while (::read(fds[0], &got, sizeof got) == sizeof got) last = got;  // acknowledged before the kill
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 2000);

    auto store = openSqliteSettings(dir, log);
    EXPECT_TRUE(errors.empty());
    int missing = 0;
    for (int i = 0; i <= last; ++i) missing += store->getInt("k" + std::to_string(i), -1) != i;
    EXPECT_EQ(missing, 0) << "of " << last + 1 << " acknowledged writes";
}

TEST_F(SettingsStoreTest, GarbageFileIsMovedAsideAndAFreshStoreIsUsed) {
    fs::create_directories(dir);
    std::ofstream(dir / "settings.db", std::ios::binary) << std::string(4096, 'x');
    auto store = openSqliteSettings(dir, log);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("FirstCallBan", 0), 0);
    store->setInt("FirstCallBan", 1);
    std::vector<fs::path> aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), 4096u);  // kept as it was, for whoever wants to look
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("moved it to " + aside[0].string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("file is not a database"), std::string::npos) << errors[0];
    EXPECT_EQ(openSqliteSettings(dir, log)->getInt("FirstCallBan", 0), 1);
}

TEST_F(SettingsStoreTest, DamagedDatabaseIsMovedAsideToo) {
    {
        auto store = openSqliteSettings(dir, log);
        for (int i = 0; i < 2000; ++i) store->setInt("key number " + std::to_string(i), i);
    }
    fs::remove(dir / "settings.db-wal");
    fs::remove(dir / "settings.db-shm");
    {
        std::fstream f(dir / "settings.db", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 100);  // inside the table's pages, past the header
        f << std::string(8192, '\x5a');
    }
    auto store = openSqliteSettings(dir, log);
    EXPECT_EQ(store->getInt("key number 5", -1), -1);
    EXPECT_EQ(asideFiles().size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("malformed"), std::string::npos) << errors[0];
}

// A sound file that another process holds locked is not damaged: it must not be moved aside
// (its settings would be gone from the next run on).
TEST_F(SettingsStoreTest, ALockedFileIsLeftInPlaceAndTheRunKeepsSettingsInMemory) {
    fs::create_directories(dir);
    {
        SQLite::Database db((dir / "settings.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE ints (key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
        db.exec("INSERT INTO ints VALUES ('NoAds', 1)");
    }
    {
        SQLite::Database holder((dir / "settings.db").string(), SQLite::OPEN_READWRITE);
        holder.exec("BEGIN EXCLUSIVE");
        auto store = openSqliteSettings(dir, log);
        ASSERT_NE(store, nullptr);
        store->setInt("Level", 3);
        EXPECT_EQ(store->getInt("Level", 0), 3);
        EXPECT_TRUE(asideFiles().empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("left as it is"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
        holder.exec("ROLLBACK");
    }
    errors.clear();
    EXPECT_EQ(openSqliteSettings(dir, log)->getInt("NoAds", 0), 1) << "the stored value is still there";
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsStoreTest, UnusableFolderFallsBackToMemoryWithAnErrorLine) {
    fs::create_directories(dir.parent_path());
    std::ofstream(dir) << "a file where the folder should be";
    auto store = openSqliteSettings(dir, log);
    ASSERT_NE(store, nullptr);
    store->setInt("NoAds", 1);
    EXPECT_EQ(store->getInt("NoAds", 0), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kept in memory only"), std::string::npos) << errors[0];
    fs::remove(dir);
}

// A data folder the app cannot write (read-only, or full: the write-ahead log cannot be made)
// still holds the user's settings: they are read, and changes are kept in memory, so the run is
// not a fresh install. Run in a child that cannot write the folder (as nobody when root).
TEST_F(SettingsStoreTest, AFolderThatTakesNoWritesStillGivesItsStoredSettings) {
    {
        auto store = openSqliteSettings(dir, log);
        store->setInt("NoAds", 1);
        store->setString("IABTCF_PurposeConsents", "1101");
    }
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
        auto store = openSqliteSettings(dir, log);
        int wrong = 0;
        auto check = [&wrong](bool ok, const char* what) {
            if (!ok) std::fprintf(stderr, "child: %s\n", what), ++wrong;
        };
        check(store->getInt("NoAds", 0) == 1, "the stored int is read");
        check(store->getString("IABTCF_PurposeConsents") == "1101", "the stored string is read");
        store->setInt("NoAds", 0);
        check(store->getInt("NoAds", 1) == 0, "a change holds for the run");
        check(errors.size() == 1 && errors[0].find("read from it") != std::string::npos &&
                  errors[0].find("kept in memory only") != std::string::npos,
              "one error line says the settings were read and changes stay in memory");
        for (const std::string& e : errors) std::fprintf(stderr, "child: error line: %s\n", e.c_str());
        ::_exit(wrong);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 99) << "cannot become an unprivileged user";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's lines above";
    EXPECT_EQ(openSqliteSettings(dir, log)->getInt("NoAds", 0), 1) << "the file is left as it was";
}

// Another process holds the file's write lock: no write waits for it, each is kept in memory
// and marked as not stored, the outage is reported once, and every kept change reaches the
// file once the lock goes, newest value per key.
TEST_F(SettingsStoreTest, ALockHeldByAnotherProcessNeitherStallsNorLosesWrites) {
    auto store = openSqliteSettings(dir, log);
    store->setInt("Level", 1);
    std::vector<bool> stored;
    store->setObserver([&](const std::string&, const std::string&, const std::string&, bool, bool ok) {
        stored.push_back(ok);
    });
    auto holder = std::make_unique<SQLite::Database>((dir / "settings.db").string(), SQLite::OPEN_READWRITE);
    holder->exec("BEGIN EXCLUSIVE");
    holder->exec("INSERT OR REPLACE INTO ints VALUES ('Other', 9)");  // takes the write lock
    for (int i = 0; i < 20; ++i) store->setInt("Level", 2 + i);
    store->setString("IABTCF_PurposeConsents", "10");
    EXPECT_EQ(store->getInt("Level", 0), 21);
    EXPECT_EQ(stored, std::vector<bool>(21, false));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("kept in memory"), std::string::npos) << errors[0];
    holder->exec("COMMIT");
    holder.reset();

    store->deleteAll();
    store->setInt("Level", 30);
    EXPECT_EQ(stored.back(), true);
    EXPECT_EQ(errors.size(), 1u);
    store.reset();
    auto reopened = openSqliteSettings(dir, log);
    EXPECT_EQ(reopened->getInt("Level", 0), 30);
    EXPECT_FALSE(reopened->hasKey("Other")) << "the delete-all came after the other process's write";
    EXPECT_EQ(reopened->getString("IABTCF_PurposeConsents"), std::nullopt);
}

// With no write after the lock goes, the background retry saves what waits; and what still
// waits when the store closes is saved then.
TEST_F(SettingsStoreTest, KeptWritesAreSavedWithoutAnotherWrite) {
    auto store = openSqliteSettings(dir, log);
    auto holder = std::make_unique<SQLite::Database>((dir / "settings.db").string(), SQLite::OPEN_READWRITE);
    holder->exec("BEGIN IMMEDIATE");
    store->setInt("NoAds", 1);
    holder->exec("ROLLBACK");
    auto inFile = [&](const std::string& key) {
        return holder->execAndGet("SELECT count(*) FROM ints WHERE key = '" + key + "'").getInt() == 1;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!inFile("NoAds") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(inFile("NoAds"));

    holder->exec("BEGIN IMMEDIATE");
    store->setInt("Sound", 0);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        holder->exec("ROLLBACK");
    });
    store.reset();  // waits a moment for the file when closing
    release.join();
    EXPECT_TRUE(inFile("Sound"));
    EXPECT_EQ(errors.size(), 1u) << "one outage, one line";
}

}  // namespace
