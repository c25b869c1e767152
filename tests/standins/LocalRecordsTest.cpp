// The local record of events and revenue: newest N kept, export and clear, and the upload queue:
// only with consent, in batches, retried until acknowledged, and whole after a SIGKILL between
// enqueue and acknowledgement (a record sent twice carries one event id, so the receiver drops
// the copy).
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "standins/LocalRecords.h"
#include "standins/Uploader.h"
#include "support/LocalHttpServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using standins::LocalRecords;
using standins::Uploader;
using Clock = std::chrono::system_clock;

struct Scratch {
    fs::path path =
        fs::temp_directory_path() / ("smoulder-records-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Scratch() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Scratch() { fs::remove_all(path); }
};

// A receiver that acknowledges every batch and counts each event id it was sent.
struct Receiver {
    testsupport::LocalHttpServer server;
    std::mutex mutex;
    std::map<std::string, int> seen;
    int batches = 0;
    int status = 200;

    Receiver() {
        server.post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            auto body = nlohmann::json::parse(req.body, nullptr, false);
            if (body.is_discarded() || !body.contains("events")) {
                res.status = 400;
                return;
            }
            res.status = status;
            if (status != 200) return;
            ++batches;
            for (auto& e : body["events"]) ++seen[e["id"].get<std::string>()];
        });
        server.start();
    }
    std::string url() const { return server.url("/upload"); }
    void answerWith(int s) {
        std::lock_guard lock(mutex);
        status = s;
    }
    int batchCount() {
        std::lock_guard lock(mutex);
        return batches;
    }
};

TEST(LocalRecords, KeepsTheNewestNWithUniqueIdsAcrossAReopen) {
    Scratch dir;
    {
        auto records = LocalRecords::openFile(dir.path, 5);
        for (int i = 0; i < 8; ++i) records->add("event", {{"n", i}}, Clock::now());
    }
    auto records = LocalRecords::openFile(dir.path, 5);
    const auto all = records->all();
    ASSERT_EQ(all.size(), 5u);
    std::set<std::string> ids;
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].body["n"], static_cast<int>(i) + 3);
        EXPECT_EQ(all[i].id.size(), 32u);
        EXPECT_EQ(all[i].id.find_first_not_of("0123456789abcdef"), std::string::npos);
        ids.insert(all[i].id);
    }
    EXPECT_EQ(ids.size(), 5u);
}

// A file written before records kept their consent opens with its records whole; having no
// answer for them, it never sends them, also under a grant.
TEST(LocalRecords, AnOlderFileKeepsItsRecordsAndSendsNoneOfThem) {
    Scratch dir;
    {
        SQLite::Database db((dir.path / LocalRecords::kFileName).string(),
                            SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(
            "CREATE TABLE records (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT UNIQUE NOT NULL, "
            "kind TEXT NOT NULL, time TEXT NOT NULL, body TEXT NOT NULL, sent INTEGER NOT NULL DEFAULT 0)");
        db.exec(
            "INSERT INTO records (id, kind, time, body) VALUES "
            "('0123456789abcdef0123456789abcdef', 'event', '2026-01-01 00:00:00', '{\"n\":1}')");
    }
    auto records = LocalRecords::openFile(dir.path);
    records->setAnalyticsConsent(true);
    records->add("event", {{"n", 2}}, Clock::now());
    const auto all = records->all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].body["n"], 1);
    const auto unsent = records->unsent(10);
    ASSERT_EQ(unsent.size(), 1u);
    EXPECT_EQ(unsent[0].body["n"], 2);
}

TEST(LocalRecords, ExportsJsonLinesAndClears) {
    Scratch dir;
    auto records = LocalRecords::openFile(dir.path);
    const auto when = std::chrono::sys_days{std::chrono::year{2025} / 3 / 14} + std::chrono::hours{10};
    setenv("TZ", "UTC", 1);
    tzset();
    records->add("event", {{"name", "ad_impression"}, {"params", {{"value", 0.5}}}}, when);
    records->add("revenue", {{"source", "admob_sdk"}, {"revenue", 0.001500000013038516}}, when);
    std::stringstream out;
    EXPECT_EQ(records->exportTo(out), 2u);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["kind"], "event");
    EXPECT_EQ(lines[0]["time"], "2025-03-14 10:00:00");
    EXPECT_EQ(lines[0]["body"]["name"], "ad_impression");
    EXPECT_EQ(lines[1]["body"]["revenue"].get<double>(), 0.001500000013038516);
    EXPECT_EQ(lines[1]["sent"], false);
    records->clear();
    EXPECT_EQ(records->count(), 0u);
}

// A damaged record is set aside once, with one line saying where, and a fresh one takes the
// records; a body that no longer parses is exported as its text, so every line stays JSON.
TEST(LocalRecords, ADamagedFileIsSetAsideAndEveryExportedLineIsJson) {
    Scratch dir;
    std::ofstream(dir.path / "analytics.db") << "not a database, but what a crash or a bad disk left";
    std::string notice;
    auto records = LocalRecords::openFile(dir.path, LocalRecords::kDefaultKeep, &notice);
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(dir.path))
        if (e.path().filename().string().rfind("analytics.db.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(notice, (dir.path / "analytics.db").string() +
                          " cannot be used (file is not a database); moved it to " + aside[0].string() +
                          " and started an empty record");
    records->add("event", {{"name", "kept"}}, Clock::now());
    records.reset();
    {
        SQLite::Database db((dir.path / "analytics.db").string(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE records SET body = '{\"name\": \"cut'");
    }
    notice.clear();
    records = LocalRecords::openFile(dir.path, LocalRecords::kDefaultKeep, &notice);
    EXPECT_EQ(notice, "") << "an intact file is used as it is";
    std::stringstream out;
    ASSERT_EQ(records->exportTo(out), 1u);
    nlohmann::json line = nlohmann::json::parse(out.str());
    EXPECT_EQ(line["body"], "{\"name\": \"cut");
}

// Another process holding the record locked: a call waits as long as it was told, then throws.
TEST(LocalRecords, ALockedFileIsWaitedForABoundedTime) {
    Scratch dir;
    LocalRecords::openFile(dir.path).reset();
    auto holder =
        std::make_unique<SQLite::Database>((dir.path / "analytics.db").string(), SQLite::OPEN_READWRITE);
    holder->exec("PRAGMA locking_mode=EXCLUSIVE");
    holder->exec("BEGIN EXCLUSIVE");
    holder->exec("INSERT INTO meta (key, value) VALUES ('held', '1')");
    EXPECT_THROW(
        LocalRecords::openFile(dir.path, LocalRecords::kDefaultKeep, nullptr, std::chrono::milliseconds(50)),
        LocalRecords::Locked);
    // The export command waits longer than a frame could: a lock let go within it is no failure.
    std::thread release([&holder] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        holder->exec("COMMIT");
        holder.reset();
    });
    const std::string cmd = std::string(SMOULDER_APP_BINARY) + " --export-analytics - --data-dir " +
                            dir.path.string() + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    int status = ::pclose(p);
    release.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the export waited for the lock to go";
    EXPECT_EQ(out, "");
}

TEST(Uploader, SendsNothingWithoutConsentThenBatchesUntilAcknowledged) {
    Scratch dir;
    Receiver receiver;
    auto records = LocalRecords::openFile(dir.path);
    // Made before any answer and while denied: kept for the user's export, never sent.
    for (int i = 0; i < 60; ++i) records->add("event", {{"n", -1}}, Clock::now());
    Uploader uploader(records, receiver.url());
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::NotAllowed);
    records->setAnalyticsConsent(false);
    for (int i = 0; i < 60; ++i) records->add("event", {{"n", -1}}, Clock::now());
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::NotAllowed);
    EXPECT_EQ(receiver.server.hits("/upload"), 0);

    records->setAnalyticsConsent(true);
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Nothing) << "a grant does not send the past";
    for (int i = 0; i < 120; ++i) records->add("event", {{"n", i}}, Clock::now());
    receiver.answerWith(503);
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Failed);
    EXPECT_EQ(records->unsent(1000).size(), 120u) << "an unacknowledged batch stays";
    receiver.answerWith(200);
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Sent);
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Sent);
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Sent);
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Nothing);
    {
        std::lock_guard lock(receiver.mutex);
        EXPECT_EQ(receiver.batches, 3);
        EXPECT_EQ(receiver.seen.size(), 120u);
        for (auto& [id, times] : receiver.seen) EXPECT_EQ(times, 1) << id;
    }
    EXPECT_EQ(records->all().size(), 240u) << "sent records stay for the user's export";

    // No receiver at all: a failure, nothing lost.
    records->add("event", {{"n", 120}}, Clock::now());
    Uploader nowhere(records, "http://127.0.0.1:1/upload");
    EXPECT_EQ(nowhere.uploadOnce(), Uploader::Outcome::Failed);
    EXPECT_EQ(records->unsent(10).size(), 1u);
}

TEST(LocalRecords, AStoreThatFailsReportsInsteadOfRaisingAndAWithdrawalStillStopsUploads) {
    Scratch dir;
    Receiver receiver;
    auto records = LocalRecords::openFile(dir.path);
    records->add("event", {{"n", 0}}, Clock::now());
    records->setAnalyticsConsent(true);
    {
        // Another hand damages the file under the open record.
        SQLite::Database other((dir.path / LocalRecords::kFileName).string(), SQLite::OPEN_READWRITE);
        other.exec("DROP TABLE records");
        other.exec("DROP TABLE meta");
    }
    EXPECT_ANY_THROW(records->add("event", {{"n", 1}}, Clock::now())) << "no one to tell: it raises";
    std::vector<std::string> told;
    records->setOnFailure([&](const std::string& why) { told.push_back(why); });
    records->add("event", {{"n", 2}}, Clock::now());
    records->setAnalyticsConsent(false);
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[0].find("records"), std::string::npos) << told[0];
    EXPECT_FALSE(records->analyticsConsent()) << "the withdrawal holds although it was not stored";
    // An uploader that cannot read the record fails its round instead of raising on its thread.
    records->setAnalyticsConsent(true);
    Uploader uploader(records, receiver.url());
    EXPECT_EQ(uploader.uploadOnce(), Uploader::Outcome::Failed);
    EXPECT_EQ(receiver.server.hits("/upload"), 0);
}

// The child of the kill test: adds records one by one, reporting each index on standard output
// once its add has returned, and uploads between adds, until it is killed.
TEST(UploadKillChild, Run) {
    const char* setup = std::getenv("SMOULDER_UPLOAD_CHILD");
    if (!setup) GTEST_SKIP() << "run by Uploader.SurvivesASigkillBetweenEnqueueAndAcknowledgement";
    const std::string s = setup;
    const size_t bar = s.find('|');
    auto records = LocalRecords::openFile(s.substr(0, bar));
    records->setAnalyticsConsent(true);
    Uploader uploader(records, s.substr(bar + 1));
    for (int i = 0; i < 100000; ++i) {
        records->add("event", {{"n", i}}, Clock::now());
        std::printf("%d\n", i);
        std::fflush(stdout);
        uploader.uploadOnce();
    }
}

TEST(Uploader, SurvivesASigkillBetweenEnqueueAndAcknowledgement) {
    Scratch dir;
    Receiver receiver;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("SMOULDER_UPLOAD_CHILD=" + dir.path.string() + "|" + receiver.url());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = fs::read_symlink("/proc/self/exe").string(),
                filter = "--gtest_filter=UploadKillChild.Run";
    char* argv[] = {exe.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // Read the child's reports until the receiver has taken a few batches, then kill it wherever
    // it is: inside an add, a send, or between a send and its acknowledgement.
    std::set<int> added;
    FILE* reports = fdopen(out[0], "r");
    char line[64];
    while (std::fgets(line, sizeof line, reports)) {
        if (line[0] >= '0' && line[0] <= '9') added.insert(std::atoi(line));
        if (receiver.batchCount() >= 5 && added.size() >= 20) break;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    std::fclose(reports);
    // Under a user-mode emulator (the arm64 check runs the tests through qemu) the program cannot
    // start itself again: the exec fails and the child says nothing.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && added.empty())
        GTEST_SKIP() << "this machine cannot start the test program again (an emulated run)";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

    auto records = LocalRecords::openFile(dir.path);
    std::set<int> kept;
    for (const auto& r : records->all()) kept.insert(r.body["n"].get<int>());
    for (int n : added) EXPECT_TRUE(kept.count(n)) << "record " << n << " was added and then lost";

    Uploader uploader(records, receiver.url());
    while (uploader.uploadOnce() == Uploader::Outcome::Sent) {
    }
    EXPECT_TRUE(records->unsent(10).empty());
    std::lock_guard lock(receiver.mutex);
    EXPECT_EQ(receiver.seen.size(), records->all().size()) << "every kept record reached the receiver";
    for (const auto& r : records->all()) {
        auto it = receiver.seen.find(r.id);
        ASSERT_NE(it, receiver.seen.end()) << r.id;
        EXPECT_LE(it->second, 2) << "sent again only when the kill came before its acknowledgement";
    }
}

}  // namespace
