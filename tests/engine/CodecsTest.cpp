// Field codecs: floats print short and read back exactly; each JSON form of a value reads as
// intended, and a wrong one says what was expected.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/Assets.h"
#include "engine/scene/Codecs.h"

namespace {

using namespace engine;

// Checks how field values are printed to JSON and read back, and the exact wording when a read is
// refused. Reading through FieldCodec needs a ResolveContext, so this stub supplies an empty
// registry, finds no objects or templates, and looks for assets in a folder that is not there. The
// tests go from single floats, to a round trip over random ones, to the accepted and refused forms
// of each type.
class NoContext : public ResolveContext {
public:
    Registry reg;
    // This path is part of the expected text when the sprite lookup fails at the end, so the two
    // must change together.
    Assets none{"/nonexistent"};
    Registry& registry() override { return reg; }
    Engine* engine() override { return nullptr; }
    const Assets& assets() override { return none; }
    GameObject* object(const std::string&) override { return nullptr; }
    std::shared_ptr<const ObjectTemplate> objectTemplate(const std::string&) override { return nullptr; }
};

TEST(Codecs, FloatsPrintAsTheShortestDecimalThatReadsBack) {
    const std::pair<float, const char*> cases[] = {
        {0.1f, "0.1"},     {0.25f, "0.25"},  {1.0f / 3.0f, "0.33333334"}, {3.0f, "3"},
        {-100.0f, "-100"}, {1e-8f, "1e-08"}, {16777216.0f, "16777216"},   {123456.79f, "123456.79"},
    };
    for (auto& [value, text] : cases) EXPECT_EQ(floatToJson(value).dump(), text) << value;
    // JSON has no literal for these values, so they are printed as strings.
    EXPECT_EQ(floatToJson(std::numeric_limits<float>::quiet_NaN()).dump(), "\"NaN\"");
    EXPECT_EQ(floatToJson(-std::numeric_limits<float>::infinity()).dump(), "\"-Infinity\"");
}

TEST(Codecs, EveryFloatSurvivesPrintAndRead) {
    NoContext ctx;
    // The fixed seed gives the same 20000 bit patterns in each run, so a failure can be repeated.
    std::mt19937 bits(7);
    for (int i = 0; i < 20000; ++i) {
        uint32_t b = bits();
        float v;
        // Copying raw bits reaches tiny, huge and negative floats alike.
        std::memcpy(&v, &b, sizeof v);
        // NaN and the infinities print as words, which the float codec refuses to read.
        if (!std::isfinite(v)) continue;
        float back = 0;
        FieldCodec<float>::read(back, Json::parse(floatToJson(v).dump()), ctx);
        ASSERT_EQ(back, v) << floatToJson(v).dump();
    }
}

TEST(Codecs, ValueFormsAndTheirMistakes) {
    NoContext ctx;
    Color c;
    FieldCodec<Color>::read(c, "#ff000080", ctx);
    // The last pair of digits, 80, is 128 in decimal, hence an alpha of 128/255.
    EXPECT_EQ(c, (Color{1, 0, 0, 128.0f / 255.0f}));
    // The colour still holds the alpha from the read above, so getting 1 shows that three numbers
    // set it anew.
    FieldCodec<Color>::read(c, Json::parse("[0.5, 0.5, 0.5]"), ctx);
    EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 1}));
    Vec3 v;
    FieldCodec<Vec3>::read(v, Json::parse("[1, 2]"), ctx);
    EXPECT_EQ(v, (Vec3{1, 2, 0}));
    int n = 0;
    FieldCodec<int>::read(n, Json::parse("4.0"), ctx);
    EXPECT_EQ(n, 4);

    // The target's own type picks the codec. A read that goes through returns "no error", so a
    // mistake that is wrongly accepted fails the comparison.
    auto message = [&](auto& target, const char* json) {
        try {
            FieldCodec<std::decay_t<decltype(target)>>::read(target, Json::parse(json), ctx);
        } catch (const FieldError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(c, "\"#ff00\""), "expected a colour [r, g, b, a] or \"#rrggbb\", got \"#ff00\"");
    EXPECT_EQ(message(v, "[1, \"x\"]"), "expected a vector [x, y, z], got \"x\"");
    // The largest 32-bit int is 2147483647.
    EXPECT_EQ(message(n, "3000000000"), "expected an integer, got 3000000000: out of range");
    EXPECT_EQ(message(n, "2.5"), "expected an integer, got 2.5");
    // Numbers that no 32-bit float holds, and the trace's words for non-finite ones, never
    // reach a field: they would be infinities and NaNs in layout and in whole-pixel rectangles.
    float f = 0;
    EXPECT_EQ(message(f, "-1e308"),
              "expected a number, got -1e+308: out of range (at most 3.4e38 either way)");
    EXPECT_EQ(message(v, "[1, 1e39]"),
              "expected a vector [x, y, z], got 1e+39: out of range (at most 3.4e38 either way)");
    EXPECT_EQ(message(f, "\"NaN\""), "expected a number, got \"NaN\"");
    EXPECT_EQ(message(c, "[1, 1, \"Infinity\"]"),
              "expected a colour [r, g, b, a] or \"#rrggbb\", got \"Infinity\"");
    std::vector<int> list;
    EXPECT_EQ(message(list, "[1, true]"), "[1]: expected an integer, got true");
    Sprite s;
    EXPECT_EQ(
        message(s, "\"ember\""),
        "expected a sprite name, got \"ember\": there is no sprites/ember.svg or .png under /nonexistent");
}

}  // namespace
