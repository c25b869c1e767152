// Outside input that is broken in size rather than in form: nesting without end, a folder
// where a file should be. Each is refused with its place, in memory and stack that stay small.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/JsonLines.h"
#include "engine/scene/JsonRead.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "support/CoreFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// "[[[...]]]" `depth` deep, each level on its own line.
std::string nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

TEST(JsonNesting, TheLimitIsFoundInTheRawTextWithItsPlace) {
    EXPECT_FALSE(jsonTooDeepAt(nested(kMaxJsonDepth)));
    EXPECT_EQ(jsonTooDeepAt(nested(kMaxJsonDepth + 1)), static_cast<size_t>(kMaxJsonDepth));
    // Brackets inside strings, escaped quotes included, are text.
    EXPECT_FALSE(jsonTooDeepAt("{\"a\\\"" + std::string(500, '[') + "\": 1}"));
    EXPECT_FALSE(jsonTooDeepAt(std::string(500, ']')));  // broken text: no depth to exceed
    try {
        parseJson("{\"a\":\n" + nested(70000) + "}");
        ADD_FAILURE() << "parsed";
    } catch (const JsonReadError& e) {
        EXPECT_EQ(lineColumn("{\"a\":\n" + nested(70000), e.offset()), (std::pair<int, int>{2, 100}));
        EXPECT_NE(std::string(e.what()).find("nested deeper than 100 levels"), std::string::npos);
    }
    try {
        parseJson("[1,\n 2,,]");
        ADD_FAILURE() << "parsed";
    } catch (const JsonReadError& e) {
        EXPECT_EQ(lineColumn("[1,\n 2,,]", e.offset()).first, 2);
        EXPECT_EQ(std::string(e.what()).find("[json.exception"), std::string::npos) << e.what();
    }
    // A number no double holds is the library's range error, not a parse error: still ours.
    try {
        parseJson("{\"a\": \"1e999\",\n \"b\": [1, -2.5e999]}");
        ADD_FAILURE() << "parsed";
    } catch (const JsonReadError& e) {
        EXPECT_EQ(lineColumn("{\"a\": \"1e999\",\n \"b\": [1, -2.5e999]}", e.offset()),
                  (std::pair<int, int>{2, 11}));
        EXPECT_NE(std::string(e.what()).find("\"b\" (/b/1): the number -2.5e999 is too large"),
                  std::string::npos)
            << e.what();
    }
}

// The line table walks without recursion and keeps one key a value: a deep text whose
// pointers would be gigabytes written out costs a few megabytes.
TEST(JsonNesting, TheLineTableHandlesAnyDepth) {
    const int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i) text += "{\"k\":\n";
    text += "1";
    for (int i = 0; i < depth; ++i) text += "}";
    JsonLines lines(text);
    std::string pointer;
    for (int i = 0; i < depth; ++i) pointer += "/k";
    EXPECT_EQ(lines.line(""), 1);
    EXPECT_EQ(lines.line(pointer), depth + 1);
    EXPECT_EQ(lines.line(pointer.substr(0, 2 * 1000)), 1001);
    EXPECT_EQ(lines.line(pointer.substr(0, 2 * 1000) + "/nothing/here"), 1001);
}

// Describing a value for a message stops at the message's length, however the value is built.
TEST(JsonNesting, DescribingADeepValueDoesNotRecurse) {
    Json root = Json::array();
    Json* at = &root;
    for (int i = 0; i < 500000; ++i) {
        at->push_back(Json::array());
        at = &at->back();
    }
    std::string d = describeJson(root);
    EXPECT_EQ(d, std::string(57, '[') + "...");
    EXPECT_EQ(describeJson(Json::parse(R"({"a":[1,2.5,"x"],"b":null})")), R"({"a":[1,2.5,"x"],"b":null})");
}

class BadSceneFiles : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("smoulder-bad-scenes-" + std::to_string(::getpid()));
    Registry registry;
    void SetUp() override { fs::create_directories(root / "scenes"); }
    void TearDown() override { fs::remove_all(root); }
    std::vector<std::string> check() { return coretest::sceneFileProblems(root, registry); }
};

TEST_F(BadSceneFiles, ADeepFileIsRefusedAtTheBracketThatGoesTooFar) {
    std::ofstream(root / "scenes" / "0-deep.json") << "{\"index\": 0, \"objects\":\n" << nested(70000) << "}";
    std::vector<std::string> problems = check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (root / "scenes" / "0-deep.json").string() +
                               ":2:100: nested deeper than 100 levels of [ ] and { }: flatten it (nothing "
                               "this app reads nests that deep)");
}

TEST_F(BadSceneFiles, AFolderNamedLikeASceneFileIsNotASyntaxError) {
    fs::create_directories(root / "scenes" / "0-menu.json");
    std::vector<std::string> problems = check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], (root / "scenes" / "0-menu.json").string() +
                               ": is a folder, not a scene file: move it out of the scenes folder");
}

// A number no double holds stops the parse; the message still names the line and the field.
TEST_F(BadSceneFiles, ANumberBeyondADoubleNamesItsLineAndField) {
    std::ofstream(root / "scenes" / "0-huge.json") << R"({"index": 0, "objects": [
        {"name": "A", "scale": 1e300, "components": [{"type": "Camera"}]},
        {"name": "B",
         "position": [0, -1e309]}
    ]})";
    std::vector<std::string> problems = check();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              (root / "scenes" / "0-huge.json").string() +
                  ":4:26: \"position\" (/objects/1/position/1): the number -1e309 is too large (the "
                  "largest is about 1.8e308)");
}

// Numbers no float holds are refused where a scene file places an object, not cast.
TEST_F(BadSceneFiles, PlacementsOutOfFloatRangeAreMistakes) {
    std::ofstream(root / "scenes" / "0-far.json") << R"({"index": 0, "objects": [
        {"name": "A", "position": [-1e308, 0]},
        {"name": "B", "rotation": 1e300},
        {"name": "C", "scale": 1e39},
        {"name": "D", "position": [1, 2], "rotation": [0, 0, 90], "scale": 2}
    ]})";
    std::vector<std::string> problems = check();
    ASSERT_EQ(problems.size(), 3u) << ::testing::PrintToString(problems);
    EXPECT_NE(
        problems[0].find(":2: object \"A\", \"position\": expected [x, y] or [x, y, z], got [-1e+308,0]"),
        std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find(":3: object \"B\", \"rotation\""), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find(":4: object \"C\", \"scale\""), std::string::npos) << problems[2];
}

}  // namespace
