// What only the app's trace shows of the services: the consent hand-off and Restart, one start
// of each app-wide service across a reload of the first scene, and remote configuration over
// HTTP from a server inside the test.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "AppTrace.h"
#include "standins/LocalRecords.h"
#include "support/LocalHttpServer.h"

namespace gametest {

namespace {

// Picks one operation of one service from the trace, in trace order. The events are const, so
// indexing needs the key to exist: every "sdk" event must carry both "service" and "op".
std::vector<nlohmann::json> sdk(const AppTrace& run, const std::string& service, const std::string& op) {
    std::vector<nlohmann::json> out;
    for (const auto& e : run.ofKind("sdk"))
        if (e["service"] == service && e["op"] == op) out.push_back(e);
    return out;
}

}  // namespace

// Restart at 3 s reloads the first scene in the same process, and quitting at 6 s leaves the
// second consent flow time to run. The counts below therefore cover both passes.
TEST(ServicesTrace, ConsentIsHandedOffAndRestartWipesTheSettingsAndRunsTheFlowAgain) {
    ScratchDir dir("consent");
    const AppTrace run = runApp(dir.path,
                                "sdk consent status required\n"
                                "sdk consent user \"11110010110\"\n"
                                "at 3s call UmpManager.Restart\n"
                                "at 6s quit\n",
                                dir.path / "data");
    ASSERT_EQ(run.status, 0);
    const auto read = sdk(run, "primary", "read_string");
    // One read for two passes: the second flow asks for an update again but does not read the
    // string again. The assertion also guards the indexing of read[0].
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]["key"], "IABTCF_PurposeConsents");
    EXPECT_EQ(read[0]["value"], "11110010110");
    const auto consent = sdk(run, "analytics", "set_consent");
    ASSERT_EQ(consent.size(), 1u);
    for (const char* type : {"analytics_storage", "ad_storage", "ad_user_data", "ad_personalization"})
        EXPECT_EQ(consent[0][type], "granted") << type;

    bool wiped = false;
    for (const auto& e : run.ofKind("settings")) wiped = wiped || e["op"] == "delete_all";
    EXPECT_TRUE(wiped);
    EXPECT_EQ(sdk(run, "consent", "update").size(), 2u) << "the reloaded scene's consent flow asks again";
    // Two scene loads but one initialization and one dependency check: the reload must not start
    // the app-wide services a second time.
    EXPECT_EQ(sdk(run, "gameanalytics", "init").size(), 1u);
    EXPECT_EQ(sdk(run, "analytics", "check_dependencies").size(), 1u);
    EXPECT_EQ(run.ofKind("scene").size(), 2u);
}

TEST(ServicesTrace, RemoteConfigurationOverHttpAndItsCommandLine) {
    testsupport::LocalHttpServer server;
    server.get("/config", {200, R"({"values": {"timer": "45"}})"});
    server.get("/limited", {429, "", {{"Retry-After", "30"}}});
    server.start();
    ScratchDir dir("remote");

    // The expect lines are checked inside the app, so the test learns of them only through the
    // exit status. The served text "45" has to arrive both in the log and as the number in
    // remoteTime.
    const AppTrace good = runApp(dir.path,
                                 "at 362f expect log \"Timer45\"\n"
                                 "expect log \"Firebase 2=45\"\n"
                                 "expect FirebaseManager.remoteTime == 45\n",
                                 dir.path / "data", "--remote-config-url " + server.url("/config"));
    EXPECT_EQ(good.status, 0);
    // A single request for the whole run; a retry or a second fetch would raise the count.
    EXPECT_EQ(server.hits("/config"), 1);
    const auto fetched = sdk(good, "analytics", "fetched");
    ASSERT_EQ(fetched.size(), 1u);
    // Pins the frame in which the answer is delivered. The throttled run below looks for its log
    // line at frame 332, just after it.
    EXPECT_EQ(fetched[0]["frame"], 331);

    // The 429 answer's Retry-After of 30 seconds has to surface as the end time in the log. Being
    // throttled is not a failure of the run, so the status is still 0.
    const AppTrace limited =
        runApp(dir.path, "at 332f expect log \"Fetch throttled until 2025-03-14 10:00:30\"\n",
               dir.path / "data", "--remote-config-url " + server.url("/limited"));
    EXPECT_EQ(limited.status, 0);

    // The built-in server's lines make no sense against a URL, and only http(s) URLs are taken.
    EXPECT_EQ(runApp(dir.path, "sdk analytics remote timer \"1\"\n", dir.path / "data",
                     "--remote-config-url " + server.url("/config"))
                  .status,
              2);
    EXPECT_EQ(
        runApp(dir.path, "at 2f quit\n", dir.path / "data", "--remote-config-url file:///etc/passwd").status,
        2);
}

}  // namespace gametest

namespace gametest {

namespace {

// Runs the app with `options`; its standard output, and its exit status in `status`.
std::string runForOutput(const std::string& options, int& status) {
    // The shell splits options into words, so a path in it must not contain spaces. Error output
    // is dropped to leave only what the app prints on standard output.
    const std::string cmd = std::string(SMOULDER_APP_BINARY) + " " + options + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    // If the pipe cannot be opened, status keeps the caller's value, which is why the first caller
    // starts it at -1.
    if (!pipe) return out;
    char buffer[4096];
    // Appends by length, so a short last block is taken exactly; a read of 0 bytes ends the loop.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose returns a wait status, not the exit code: on Linux an exit code of 2 comes back as
    // 512. Anything but a normal exit becomes -1, which no test here expects.
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

}  // namespace

TEST(ServicesTrace, TheLocalRecordIsExportedAsJsonLinesAndCleared) {
    ScratchDir dir("export");
    const std::filesystem::path data = dir.path / "data";
    {
        // The enclosing block destroys the record store before the app is run on the same
        // directory, so the two do not have it open together.
        auto records = standins::LocalRecords::openFile(data);
        records->add("event", {{"name", "ad_impression"}}, std::chrono::system_clock::now());
        records->add("revenue", {{"source", "admob_sdk"}}, std::chrono::system_clock::now());
    }
    int status = -1;
    const std::string out = runForOutput("--data-dir " + data.string() + " --export-analytics -", status);
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::vector<std::string> kinds;
    // A line that is not JSON makes parse throw and fails the test, so stray output cannot slip
    // through. The order of kinds is the order in which the records were added.
    for (std::string line; std::getline(lines, line);) kinds.push_back(nlohmann::json::parse(line)["kind"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"event", "revenue"})) << "standard output is the export only";

    const std::filesystem::path file = dir.path / "export.jsonl";
    // Exporting leaves the records in place: this second export still finds both.
    runForOutput("--data-dir " + data.string() + " --export-analytics " + file.string(), status);
    EXPECT_EQ(status, 0);
    std::ifstream written(file);
    // Counts newlines, so the last record must end with one too; without it the count would be 1.
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(written), {}, '\n'), 2);

    // From here on the record is empty. Clearing prints nothing, and the export after it yields no
    // lines at all.
    EXPECT_EQ(runForOutput("--data-dir " + data.string() + " --clear-analytics", status), "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(runForOutput("--data-dir " + data.string() + " --export-analytics -", status), "");
    // The parent directory does not exist. With the record already empty, the status of 1 comes
    // from the target path and not from the data.
    runForOutput(
        "--data-dir " + data.string() + " --export-analytics " + (dir.path / "no/such/dir/x").string(),
        status);
    EXPECT_EQ(status, 1);
}

}  // namespace gametest

namespace gametest {

TEST(ServicesTrace, MalformedServiceLinesAreBadLines) {
    ScratchDir dir("badlines");
    for (const char* line : {
             "sdk consent user \"1102\"",           // PURPOSES of 0 and 1 only
             "sdk consent user 1101",               // unquoted
             "sdk consent status maybe",            //
             "sdk consent form sometimes",          //
             "sdk analytics next fetch fail busy",  // not a fetch outcome
             "sdk analytics next check_dependencies fail gone",
             "sdk analytics remote timer",        // no TEXT
             "sdk gameanalytics next init hang",  // init answers inside the call
             "sdk attribution next track fail",   //
         }) {
        // One run per line: in a shared script a single bad line would be enough for status 2 and
        // would hide that another was accepted.
        EXPECT_EQ(runApp(dir.path, std::string(line) + "\n", dir.path / "data").status, 2) << line;
    }
    // The counterpart: an unquoted none is accepted where other unquoted text is refused, and the
    // same kind of script then ends with 0.
    EXPECT_EQ(runApp(dir.path, "sdk analytics remote timer none\nsdk consent user none\nat 2f quit\n",
                     dir.path / "data")
                  .status,
              0);
}

}  // namespace gametest
