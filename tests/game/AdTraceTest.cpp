// The ad networks as the app's trace shows them: the order and frames of their calls and answers
// at start-up, which view the large banner shows, the revenue reports' exact fields, and the
// devices whose memory gates one network off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTrace.h"

namespace gametest {

namespace {

using nlohmann::json;

// Both networks on, whatever the machine running the test has.
const char* const kBigDevice = "--device-memory-mb 4096";
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// "FRAME SERVICE OP [FORMAT]" of every ad network event in frames [from, to].
std::vector<std::string> adEvents(const AppTrace& run, int from, int to) {
    // Walks the sdk events in trace order, so the returned lines keep the order of the calls and
    // answers, also within one frame. The tests compare these lines with ElementsAre, where a
    // missing, extra or swapped event fails.
    std::vector<std::string> out;
    for (const json& e : run.ofKind("sdk")) {
        const int frame = e["frame"];
        // Both ends of the range count: adEvents(run, 100, 100) gives the events of frame 100
        // alone. Analytics and attribution share the "sdk" kind and are dropped here; reports()
        // picks those up.
        if (frame < from || frame > to || (e["service"] != "primary" && e["service"] != "mediation"))
            continue;
        std::string line =
            std::to_string(frame) + " " + e["service"].get<std::string>() + " " + e["op"].get<std::string>();
        // Events that concern no ad format, such as init or mute, end after the op. The type check
        // comes first because get<std::string>() throws on a value that is not a string.
        if (e.contains("format") && e["format"].is_string()) line += " " + e["format"].get<std::string>();
        out.push_back(line);
    }
    return out;
}

// Keeps whole events rather than text lines, since the revenue test compares their fields. The
// order is the trace's, which lets that test address reports by index.
std::vector<json> reports(const AppTrace& run) {
    std::vector<json> out;
    for (const json& e : run.ofKind("sdk"))
        // The revenue reports only: the analytics service also answers its own start-up calls.
        if ((e["service"] == "analytics" && e["op"] == "log_event") || e["service"] == "attribution")
            out.push_back(e);
    return out;
}

}  // namespace

// Steps are 60 frames a second and a network's answer takes 30 frames: the primary init of frame 1
// is done on 31, the mediation init of frame 2 on 32. Loads asked for on those frames are answered
// on 61 and 62. A change in start-up timing therefore shifts the numbers in each later window.
TEST(AdTrace, BothNetworksStartInOrderAndTheMediationBannerTakesTheSlot) {
    ScratchDir dir("ads-start");
    // The quit on frame 160 leaves room for the banner show on 151, which is 120 frames after the
    // primary banner request on 31.
    const AppTrace run = runApp(dir.path, "at 160f quit\n", dir.path / "data", kBigDevice);
    ASSERT_EQ(run.status, 0);
    EXPECT_THAT(adEvents(run, 1, 2), ElementsAre("1 primary pause_on_background", "1 primary init",
                                                 "2 mediation set_key", "2 mediation init"));
    // Each network asks for its ads in the frame its own init is answered, so the two groups stay
    // one frame apart. Within a group the order matters too, because the answers checked below
    // follow it.
    EXPECT_THAT(
        adEvents(run, 31, 32),
        ElementsAre("31 primary init_done", "31 primary create banner", "31 primary load banner",
                    "31 primary load interstitial", "31 primary load app_open", "31 primary create mrec",
                    "31 primary load mrec", "31 primary hide mrec", "31 primary load rewarded",
                    "32 mediation init_done", "32 mediation mute", "32 mediation load interstitial",
                    "32 mediation create banner", "32 mediation background banner",
                    "32 mediation create mrec", "32 mediation mute", "32 mediation load rewarded"));
    // Answers of both networks land in one frame in the order of the calls they answer.
    EXPECT_THAT(
        adEvents(run, 61, 62),
        ElementsAre("61 primary loaded banner", "61 primary loaded interstitial",
                    "61 primary loaded app_open", "61 primary loaded mrec", "61 primary loaded rewarded",
                    "62 mediation loaded interstitial", "62 mediation loaded banner",
                    "62 mediation show banner", "62 primary hide banner", "62 mediation loaded mrec",
                    "62 mediation loaded rewarded"));
    // 2 s after the banner request the banner in use is shown: the mediation one by now.
    EXPECT_THAT(adEvents(run, 63, 160), ElementsAre("151 mediation show banner"));
}

TEST(AdTrace, TheLargeBannerShowsTheMrecWhenLoadedElseItsOwnViewAndOverTheSplashOnReturn) {
    ScratchDir dir("ads-big");
    // The failure is steered on frame 1, before the mediation MREC is requested on 32. With the
    // usual half-second answer it fails around 62, is asked for again 1800 frames later around
    // 1862 and is loaded around 1892, just before the show on 1900. Moving that show earlier could
    // find the MREC still missing.
    const AppTrace run = runApp(dir.path,
                                "at 1f sdk mediation next load mrec fail\n"
                                "at 100f call BigBanner.bannerBigBannerShow\n"
                                "at 101f call BigBanner.bannerBigBannerHide\n"
                                "at 102f sdk mediation refresh 1s\n"
                                // the MREC reloads 30 s after its failure, then the show prefers it
                                "at 1900f call BigBanner.bannerBigBannerShow\n"
                                "at 1901f call BigBanner.bannerBigBannerHide\n"
                                "at 1902f call MainMenuManager.SelNum 0\n"
                                "call MainMenuManager.ChangeScene\n"
                                "at 1910f call UiGameplay.home\n"
                                "at 1920f expect scene 0\n"
                                "at 1921f quit\n",
                                dir.path / "data", kBigDevice);
    ASSERT_EQ(run.status, 0) << "scenario failed";
    // With no mediation MREC loaded, the show goes to the primary view. The hide goes to both
    // networks, whichever of them is showing.
    EXPECT_THAT(adEvents(run, 100, 101),
                ElementsAre("100 primary show mrec", "101 mediation hide mrec", "101 primary hide mrec"));
    // The same two calls as on frames 100 and 101, now with the MREC loaded: the show moves to
    // mediation and the hide still reaches both.
    EXPECT_THAT(adEvents(run, 1900, 1901), ElementsAre("1900 mediation show mrec", "1901 mediation hide mrec",
                                                       "1901 primary hide mrec"));
    // Home hides it; the menu's splash shows it again from the second load of the menu on.
    EXPECT_THAT(adEvents(run, 1905, 1921), ElementsAre("1910 mediation hide mrec", "1910 primary hide mrec",
                                                       "1911 mediation show mrec"));
}

TEST(AdTrace, RevenueReportsCarryTheExactValuesInTheirOrder) {
    ScratchDir dir("ads-revenue");
    // The four paid lines sit on separate frames, and each leads to two reports. The raise is
    // steered on 104 ahead of the paid line of the same frame, so it hits that line's attribution
    // call and not an earlier one.
    const AppTrace run = runApp(dir.path,
                                "at 100f sdk primary paid banner 1500 \"EUR\" estimated\n"
                                "at 102f sdk mediation paid interstitial 0.25 \"N\" \"INTER\" \"abc\"\n"
                                "at 104f sdk attribution next track raise\n"
                                "sdk primary paid interstitial 1000000\n"
                                "at 106f sdk mediation paid mrec 0\n"
                                "at 108f quit\n",
                                dir.path / "data", kBigDevice);
    ASSERT_EQ(run.status, 0);
    const json none = nullptr;
    const json usd = "USD";
    // The order within a pair depends on the network: a primary payment reports to attribution
    // first and then analytics, a mediation payment the other way round. So 0, 3, 4 and 7 are
    // attribution, and 1, 2, 5 and 6 are analytics.
    std::vector<json> got = reports(run);
    // Stops the test here on a wrong count, because the checks below index up to got[7] and
    // operator[] does no bounds check.
    ASSERT_EQ(got.size(), 8u);
    // Takes the event by value, so erasing leaves `got` untouched. Frame, time and kind belong to
    // the trace and not to the report; what is left is compared as a whole, so an unexpected extra
    // field also fails.
    auto fields = [](json e) {
        e.erase("frame");
        e.erase("time");
        e.erase("kind");
        return e;
    };
    // Primary amounts are given in millionths: 1500 becomes 0.0015. The expected digits are those
    // of 0.0015 held in a float and then widened to double, so computing the value in double
    // throughout would fail this check. Network and unit must be present as null, not absent.
    EXPECT_EQ(fields(got[0]), json({{"service", "attribution"},
                                    {"op", "track"},
                                    {"source", "admob_sdk"},
                                    {"revenue", 0.001500000013038516},
                                    {"currency", usd},
                                    {"network", none},
                                    {"unit", none}}));
    // The params are an array of name and value pairs, so their order is compared as well; the
    // order of keys in the surrounding object is not.
    EXPECT_EQ(fields(got[1]), json::parse(R"({"service":"analytics","op":"log_event","name":"ad_impression",
        "params":[["ad_platform","AdMob"],["value",0.001500000013038516],["currency","USD"]]})"));
    // Mediation amounts are taken as they are, with no division: 0.25 stays 0.25, a value that
    // float and double both hold exactly.
    EXPECT_EQ(fields(got[2]), json::parse(R"({"service":"analytics","op":"log_event","name":"ad_impression",
        "params":[["ad_platform","AppLovin"],["ad_source","N"],["ad_unit_name","abc"],["ad_format","INTER"],
                  ["value",0.25],["currency","USD"]]})"));
    // The unit is the format label and the ad unit name joined by an underscore: "INTER" and "abc"
    // give "INTER_abc".
    EXPECT_EQ(fields(got[3]), json({{"service", "attribution"},
                                    {"op", "track"},
                                    {"source", "applovin_max_sdk"},
                                    {"revenue", 0.25},
                                    {"currency", usd},
                                    {"network", "N"},
                                    {"unit", "INTER_abc"}}));
    // The attribution service raises: the analytics report of the same event is still made.
    EXPECT_EQ(got[4]["raised"], true);
    // 1000000 millionths make 1.0. This report comes after the raising attribution call in the
    // trace, so the error did not end the handling of the payment.
    EXPECT_EQ(got[5]["params"], json::parse(R"([["ad_platform","AdMob"],["value",1.0],["currency","USD"]])"));
    // The defaults of a mediation paid line: the unit in use, the format label, the network.
    EXPECT_EQ(got[6]["params"], json::parse(R"([["ad_platform","AppLovin"],["ad_source","standin"],
        ["ad_unit_name","house/mediation/mrec"],["ad_format","MREC"],["value",0.0],["currency","USD"]])"));
    // The joined unit is built from the defaults as well, and a payment of 0 is still reported to
    // both services.
    EXPECT_EQ(got[7]["unit"], "MREC_house/mediation/mrec");
}

TEST(AdTrace, SmallDevicesGateTheirNetworksAndAFailedInterstitialIsAskedForAgain) {
    {
        // With 1024 MB neither network may make a single call, even when an ad turn, a large
        // banner and a return to the app ask for one.
        ScratchDir dir("ads-1024");
        const AppTrace run = runApp(dir.path,
                                    "at 100f call AdCaller.callads\n"
                                    "at 101f call BigBanner.bannerBigBannerShow\n"
                                    "at 102f focus lost\nat 103f focus gained\nat 200f quit\n",
                                    dir.path / "data", "--device-memory-mb 1024");
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(adEvents(run, 1, 200).empty());
    }
    ScratchDir dir("ads-1536");
    // With 1536 MB the primary network runs alone. Its first interstitial fails, so the ad turn on
    // 100 holds nothing and can only request another, which is answered on 130. By 140 it is
    // ready; isShowAd is set back to true so that the second turn may show it. "Admob_int" in the
    // log tells the two turns apart: absent after the first, present after the second.
    const AppTrace run = runApp(dir.path,
                                "at 1f sdk primary next load interstitial fail network \"offline\"\n"
                                "at 100f call AdCaller.callads\n"
                                "expect log \"interstitial ad failed to load an ad with error : offline\"\n"
                                "expect no log \"Admob_int\"\n"
                                "at 140f expect log \"Interstitial ad loaded with response : standin primary "
                                "network: house ad \\\"gadget drawer\\\"\"\n"
                                "set AdCaller.isShowAd true\n"
                                "call AdCaller.callads\n"
                                "expect log \"Admob_int\"\n"
                                "at 141f quit\n",
                                dir.path / "data", "--device-memory-mb 1536");
    ASSERT_EQ(run.status, 0);
    // Guards the loop below, which would pass without checking anything if the run had no ad
    // events.
    EXPECT_TRUE(adEvents(run, 1, 141).size() > 0);
    for (const std::string& e : adEvents(run, 1, 141)) EXPECT_EQ(e.find("mediation"), std::string::npos) << e;
    EXPECT_THAT(adEvents(run, 100, 100), ElementsAre("100 primary load interstitial"));
    EXPECT_THAT(adEvents(run, 140, 140), ElementsAre("140 primary show interstitial"));
}

// A primary network that raises inside the pacer's call (its show, or the request a turn makes
// with no interstitial held) costs the user nothing: the presenter logs it, the cooldown starts,
// "show int ad" is logged and the menu tile's scene switch happens.
TEST(AdTrace, ANetworkRaisingInsideAnAdMomentStillSwitchesTheSceneAndStartsTheCooldown) {
    struct Case {
        const char* name;
        const char* steering;
        const char* call;  // the call that raises, as its trace event shows it
        const char* logged;
    };
    // The two cases reach the two places where the turn calls the network. In the first an
    // interstitial is held by frame 120, so the show raises. In the second the steered outcomes
    // are used up in order: the start-up load takes "fail", which leaves nothing held, and the
    // load made by the turn takes "raise".
    const Case cases[] = {
        {"ads-raise-show", "at 1f sdk primary next show interstitial raise\n", "show interstitial",
         "AdmobIntilization: showing the interstitial failed: primary show interstitial raised an error "
         "(steered by an sdk line)"},
        {"ads-raise-request",
         "at 1f sdk primary next load interstitial fail\nsdk primary next load interstitial raise\n",
         "load interstitial",
         "AdmobIntilization: loading an interstitial failed: primary load interstitial raised an error "
         "(steered by an sdk line)"},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure message, as both cases share the checks below.
        SCOPED_TRACE(c.name);
        ScratchDir dir(c.name);
        const AppTrace run = runApp(dir.path,
                                    std::string(c.steering) +
                                        "at 120f call MainMenuManager.LightScene\n"
                                        "expect log \"show int ad\"\n"
                                        "expect AdCaller.isShowAd == false\n"
                                        "at 122f expect scene 3\n"
                                        "quit\n",
                                    dir.path / "data", kBigDevice);
        // Not an ASSERT: if the scenario fails, the loop after it still runs and prints the text
        // of the expect line that did not hold.
        EXPECT_EQ(run.status, 0);
        for (const json& e : run.ofKind("expect")) EXPECT_TRUE(e["ok"].get<bool>()) << e["text"];
        // The raising call is the one ad call of the frame, so the error leads to no second
        // attempt and no fallback to mediation.
        EXPECT_THAT(adEvents(run, 120, 120), ElementsAre(std::string("120 primary ") + c.call));
        int raised = 0, logged = 0;
        // Most events carry no "raised" key, so value() supplies false for them; true adds 1 to
        // the count.
        for (const json& e : run.ofKind("sdk")) raised += e.value("raised", false);
        for (const json& e : run.ofKind("log")) {
            logged += e["text"] == c.logged;
            // The error must be handled before it reaches the menu event, whose failure would be
            // logged under this text.
            EXPECT_EQ(e["text"].get<std::string>().find("event LightScene failed"), std::string::npos);
        }
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(logged, 1);
    }
}

}  // namespace gametest

namespace gametest {

TEST(AdTrace, StandInsKeepTheirContract) {
    ScratchDir dir("ads-contract");
    // The scenario's lines matter here: the second close is its sixth, which the step error check
    // below relies on. Frame 300 ends the run before a third banner load, since a reload after 212
    // would start on 332.
    const AppTrace run = runApp(dir.path,
                                "at 1f sdk primary next load rewarded hang\n"
                                "sdk mediation refresh 2s\n"
                                "at 100f call AdCaller.callads\n"
                                "at 101f call AdmobIntilization.ShowInterstialAd\n"  // the same ad again
                                "at 140f sdk primary user close interstitial\n"
                                "at 141f sdk primary user close interstitial\n"  // none on screen any more
                                "at 300f quit\n",
                                dir.path / "data", kBigDevice);
    EXPECT_EQ(run.status, 1);  // the second close is a step error
    // One step error and no more, checked with ASSERT because the next line reads element 0. The
    // ad events expected after frame 141 show that the run goes on past the error.
    ASSERT_EQ(run.ofKind("step_error").size(), 1u);
    EXPECT_EQ(run.ofKind("step_error")[0]["line"], 6);
    std::vector<std::string> rewarded, banner, inter;
    for (const std::string& e : adEvents(run, 1, 300)) {
        // Both words are needed, because mediation loads rewarded ads and interstitials of its
        // own.
        if (e.find("primary") != std::string::npos && e.find("rewarded") != std::string::npos)
            rewarded.push_back(e);
        if (e.find("mediation loaded banner") != std::string::npos) banner.push_back(e);
        if (e.find("primary") != std::string::npos && e.find("interstitial") != std::string::npos)
            inter.push_back(e);
    }
    EXPECT_THAT(rewarded, ElementsAre("31 primary load rewarded"));  // hangs: never answered
    // Loaded at 62; 2 s after that answer it reloads, answered after the usual 0.5 s.
    EXPECT_THAT(banner, ElementsAre("62 mediation loaded banner", "212 mediation loaded banner"));
    // Two shows of one ad give two answers, 30 frames after each call: the show of 100 opens on
    // 130, the show of 101 fails on 131. The failure and the close each lead to a new load, on 131
    // and 141, answered on 161 and 171. The close steered on 140 appears on 141.
    EXPECT_THAT(inter, ElementsAre("31 primary load interstitial", "61 primary loaded interstitial",
                                   "100 primary show interstitial", "101 primary show interstitial",
                                   "130 primary opened interstitial", "131 primary show_failed interstitial",
                                   "131 primary destroy interstitial", "131 primary load interstitial",
                                   "141 primary closed interstitial", "141 primary load interstitial",
                                   "161 primary loaded interstitial", "171 primary loaded interstitial"));
    // Goes back to the raw events, because the lines made by adEvents() leave out the failure
    // code.
    const std::vector<json> failed = [&] {
        std::vector<json> out;
        for (const json& e : run.ofKind("sdk"))
            if (e["op"] == "show_failed") out.push_back(e);
        return out;
    }();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["code"], "already_shown");
}

TEST(AdTrace, BadAdLinesAreFoundBeforeTheRun) {
    ScratchDir dir("ads-bad");
    // Each bad line gets a run of its own, so one rejected line cannot hide that another was
    // accepted.
    for (const char* line :
         {"at 1f sdk primary user close banner\n", "at 1f sdk mediation paid banner lots\n",
          "at 1f sdk primary expire banner\n", "at 1f sdk mediation next show banner ok\n",
          "at 1f sdk primary paid mrec 10 \"USD\" roughly\n", "at 1f sdk mediation refresh soon\n"}) {
        const AppTrace run = runApp(dir.path, line, dir.path / "data", kBigDevice);
        // Status 2 is distinct from the 1 that a step failing during the run gives, as in the test
        // above.
        EXPECT_EQ(run.status, 2) << line;
    }
}

}  // namespace gametest
