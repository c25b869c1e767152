// The remote-configuration answer parser over a fixed number of mutated answers: it never
// crashes, and every input is either exactly a {"values": {"KEY": "TEXT"}} object or a failure
// that says what is wrong.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "standins/RemoteAnswer.h"
#include "support/Mutator.h"

namespace {

using standins::RemoteAnswer;

// Most mutated bodies may fail; the loop only demands that a failure is explained and that an
// accepted answer matches a second, independent parse of the same body.
TEST(RemoteAnswerMutation, EveryInputIsValuesOrAClearFailure) {
    testsupport::Mutator mutator(
        {R"({"values": {"timer": "45"}})", R"({"values": {"timer": "45", "other": "x"}, "version": 3})",
         R"({"values": {}})", R"({"values": {"a": "\u00e9\n", "b": ""}})", R"([{"values": {"timer": "1"}}])",
         R"({"values": {"timer": 45}})"},
        {"{",
         "}",
         "[",
         "]",
         "\"",
         "\\",
         "\\u",
         "\\ud800",
         ":",
         ",",
         "null",
         "true",
         "1e999",
         "-0",
         "\"values\"",
         "\"timer\"",
         std::string(1, '\0'),
         "\xff",
         "\xc3\x28",
         std::string(40, '['),
         std::string(40, '{')});
    int values = 0;
    for (int i = 0; i < 50000; ++i) {
        const std::string body = mutator.next();
        // The order of the tests matters: i = 221 divides by both 17 and 13 and gets 429, while i
        // = 13 gets 500 and i = 1 gets 200.
        const int status = i % 17 == 0 ? 429 : i % 13 == 0 ? 500 : 200;
        const RemoteAnswer a = standins::readRemoteAnswer(status, body, std::nullopt);
        if (status == 429) {
            ASSERT_EQ(a.kind, RemoteAnswer::Kind::Throttled);
            continue;
        }
        // Each 500 has to end here whatever its body, since the check below lets only status 200
        // through as values.
        if (a.kind == RemoteAnswer::Kind::Error) {
            ASSERT_FALSE(a.why.empty()) << body;
            continue;
        }
        ASSERT_EQ(status, 200);
        ASSERT_EQ(a.kind, RemoteAnswer::Kind::Values);
        ++values;
        // What was taken is exactly what the body says.
        const auto doc = nlohmann::json::parse(body, nullptr, false);
        // With exceptions off, a failed parse gives a discarded value, which is no object, so a
        // body accepted despite bad JSON stops here.
        ASSERT_TRUE(doc.is_object()) << body;
        ASSERT_TRUE(doc["values"].is_object()) << body;
        // Equal sizes together with the lookup of each key rule out both a dropped entry and an
        // invented one.
        ASSERT_EQ(doc["values"].size(), a.values.size()) << body;
        for (auto& [key, text] : a.values) ASSERT_EQ(doc["values"][key], text) << body;
    }
    EXPECT_GT(values, 0) << "the loop should keep some answers well formed";
}

TEST(RemoteAnswerMutation, RetryAfterIsSecondsOrAnHour) {
    struct Case {
        std::optional<std::string> header;
        long long seconds;
    };
    // Whole seconds are kept, zero included, and 999999 is cut to a day (86400). Text that is not
    // a plain non-negative number falls back to 3600, and so does the fourteen-digit value, which
    // is not cut to a day.
    const Case cases[] = {{"120", 120},
                          {"0", 0},
                          {std::nullopt, 3600},
                          {"", 3600},
                          {"-5", 3600},
                          {"1.5", 3600},
                          {"99999999999999", 3600},
                          {"999999", 86400},
                          {"Fri, 14 Mar 2025 11:00:00 GMT", 3600}};
    for (const Case& c : cases)
        EXPECT_EQ(standins::readRemoteAnswer(429, "", c.header).retryAfter.count(), c.seconds)
            << c.header.value_or("(none)");
}

}  // namespace
