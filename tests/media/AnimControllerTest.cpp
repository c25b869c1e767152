// Animation controllers: states and bool parameters, sampled tracks, events once per loop,
// disabling, rebind, and the errors a broken animation file gives.
#include <gtest/gtest.h>

#include "engine/media/anim/AnimationData.h"
#include "engine/media/anim/AnimatorCodec.h"
#include "engine/media/render/Renderers.h"
#include "media/AnimFxWorld.h"

using engine::Animator;
using engine::GameObject;
using engine::Vec3;

namespace {

// Receives animation events; Halt disables the animator next to it.
class AnimProbe : public engine::Component {
public:
    // loadBar points this at AnimWorld::calls before the first frame plays. The operations below
    // dereference it unchecked, so a probe added elsewhere must set it before an event can fire.
    std::vector<std::string>* calls = nullptr;
    void Ping() { calls->push_back("Ping"); }
    void Count(int n) { calls->push_back("Count " + std::to_string(n)); }
    // std::to_string prints a float with six decimals, so a value of 2 is logged as "Level
    // 2.000000".
    void Level(float v) { calls->push_back("Level " + std::to_string(v)); }
    // Runs in the middle of the animator's own advance, since the animator is what calls it. It
    // needs an Animator on the same object.
    void Halt() { gameObject().getComponent<Animator>()->setEnabled(false); }
};

// The numbers are easy to follow: at 0.25 s the position is (0.5, 1), at 0.5 s it is (1, 2) and
// the sprite turns to "b". The events are listed out of time order, yet Ping at 0 has to fire
// before Count at 0.5.
const char* kRunClip = R"({
  "length": 1, "loop": true,
  "tracks": [
    {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 4]}]},
    {"path": "Glow", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
    {"path": "Glow", "property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.5, "value": "b"}]}
  ],
  "events": [{"time": 0.5, "op": "Count", "arg": 7}, {"time": 0, "op": "Ping"}]
})";

// The FxWorld base is built first, so the registry and the asset folder exist when the constructor
// below uses them. The three pointers stay null until loadBar has run.
struct AnimWorld : fxtest::FxWorld {
    std::vector<std::string> calls;
    GameObject* bar = nullptr;
    GameObject* glow = nullptr;
    Animator* animator = nullptr;

    AnimWorld() {
        // The names given here are what a clip's "op" refers to, so they must match the strings in
        // the JSON. The parameter type of each method decides which "arg" fits: Count takes an
        // int, Level a float.
        registry.add<AnimProbe>("AnimProbe")
            .op("Ping", &AnimProbe::Ping)
            .op("Count", &AnimProbe::Count)
            .op("Level", &AnimProbe::Level)
            .op("Halt", &AnimProbe::Halt);
        // Both sprites that kRunClip names need a file here, because loading a clip whose sprite
        // key names an unknown sprite fails with "no sprite".
        write("sprites/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        write("sprites/b.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"/>)");
        write("animations/run.anim.json", kRunClip);
        // Idle has no clip, so nothing is animated there. Go has no default and starts false,
        // which keeps the animator in Idle, while Fast starts true through its default.
        write("animations/bar.controller.json", R"({
          "parameters": [{"name": "Go"}, {"name": "Fast", "default": true}],
          "states": [{"name": "Idle"}, {"name": "Run", "clip": "run"}],
          "defaultState": "Idle",
          "transitions": [
            {"from": "Idle", "to": "Run", "conditions": [{"param": "Go", "value": true}]},
            {"from": "any", "to": "Idle", "conditions": [{"param": "Go", "value": false}]}]})");
        // With no "defaultState", the single state Run is the one that plays, from the first frame
        // on. Go is declared but drives no transition.
        write("animations/loop.controller.json", R"({
          "parameters": [{"name": "Go"}], "states": [{"name": "Run", "clip": "run"}]})");
    }

    // Bar (at 5, 5) with an animator and a probe; its child Glow has a half-transparent sprite.
    void loadBar(const std::string& controller, const std::string& clipFile = "",
                 const std::string& clip = "") {
        // The clip has to be on disk before load, because the scene builder reads the controller
        // and, through it, the clip. Passing "run" as clipFile replaces the clip the constructor
        // wrote.
        if (!clipFile.empty()) write("animations/" + clipFile + ".anim.json", clip);
        // The controller name is captured by copy because FxWorld::load stores this builder in the
        // scene table, where it can outlive the argument.
        load([this, controller](engine::Engine& e) {
            bar = &e.createObject("Bar");
            // No clip here has a position key at (5, 5), so finding the object there shows that
            // its position is not being animated. Position keys hold x and y, which leaves z at 1.
            bar->setLocalPosition({5, 5, 1});
            glow = &e.createObject("Glow", bar);
            auto& sr = glow->addComponent<engine::SpriteRenderer>();
            sr.setColor({1, 1, 1, 0.5f});
            sr.setSprite(engine::Sprite{"start"});
            bar->addComponent<AnimProbe>().calls = &calls;
            animator = &bar->addComponent<Animator>();
            // The loader throws FieldError for a bad file, so a test that mistypes its JSON fails
            // here, while the scene is being built.
            animator->controller = {controller, engine::loadAnimatorController(*assets, controller)};
        });
    }
    engine::SpriteRenderer& glowRenderer() const { return *glow->getComponent<engine::SpriteRenderer>(); }
    // Empties the log as it returns it, so each check sees just the calls made since the previous
    // take.
    std::vector<std::string> takeCalls() { return std::exchange(calls, {}); }
};

TEST(AnimController, BoolParametersActAtOnceAndTransitionsAtTheNextAdvance) {
    AnimWorld w;
    w.loadBar("bar");
    Animator& a = *w.animator;
    EXPECT_EQ(a.currentState(), "Idle");
    EXPECT_TRUE(a.getBool("Fast"));

    a.setBool("Go", true);
    EXPECT_TRUE(a.getBool("Go"));
    // The parameter already reads true, but the state is still Idle: transitions are looked at
    // when the animator advances, not inside setBool.
    EXPECT_EQ(a.currentState(), "Idle");
    w.frame(1, 0.25f);
    EXPECT_EQ(a.currentState(), "Run");
    // The frame that takes the transition also spends its whole time in the new state, so Run
    // stands at 0.25 and not at 0.
    EXPECT_EQ(a.stateTime(), 0.25f);

    a.setBool("Go", false);  // the "any" transition back
    w.frame(1, 0.25f);
    EXPECT_EQ(a.currentState(), "Idle");

    // An undeclared parameter gives a warning and no exception, so the test goes on to read the
    // message.
    a.setBool("Nope", true);
    ASSERT_EQ(w.warnings.size(), 1u);
    EXPECT_NE(w.warnings[0].find("no bool parameter \"Nope\""), std::string::npos) << w.warnings[0];
}

TEST(AnimController, AParameterSetBeforeTheAnimatorIsCreatedIsKept) {
    AnimWorld w;
    w.load([](engine::Engine&) {});
    GameObject& cap = w.engine->createObject("Cap");
    // The object is made inactive before the component is added, which puts off the animator's
    // create until setActive(true) below.
    cap.setActive(false);
    auto& a = cap.addComponent<Animator>();
    a.controller = {"bar", engine::loadAnimatorController(*w.assets, "bar")};
    // If create reset the parameters to their defaults, Go would be false again and the frame
    // below would leave the animator in Idle.
    a.setBool("Go", true);
    cap.setActive(true);  // create runs now
    EXPECT_TRUE(a.getBool("Go"));
    w.frame(1, 0.25f);
    EXPECT_EQ(a.currentState(), "Run");
}

TEST(AnimController, TracksInterpolateStepAndHoldTheirLastKeys) {
    AnimWorld w;
    w.write("animations/once.controller.json", R"({"states": [{"name": "Play", "clip": "once"}]})");
    w.loadBar("once", "once", R"({"length": 1, "tracks": [
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 4]}]},
        {"path": "Glow", "property": "color", "keys": [{"time": 0, "value": [1, 0, 0]}, {"time": 1, "value": [0, 0, 1, 0]}]},
        {"path": "Glow", "property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.5, "value": "b"}]},
        {"path": "Glow", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.75, "value": false}]}]})");
    w.frame(1, 0.25f);
    // At 0.25 s the sprite is still "a": a sprite track keeps its key until the next key's time
    // instead of blending.
    EXPECT_EQ(w.glowRenderer().sprite().name, "a");
    w.frame(1, 0.25f);
    EXPECT_EQ(w.bar->localPosition(), (Vec3{1, 2, 1}));  // z is not animated
    // Halfway between the keys red has gone from 1 to 0.5 and blue from 0 to 0.5.
    EXPECT_EQ(w.glowRenderer().color(), (engine::Color{0.5f, 0, 0.5f, 0.5f}));
    EXPECT_EQ(w.glowRenderer().sprite().name, "b");
    EXPECT_TRUE(w.glow->activeSelf());
    // Reaches 0.75 s, exactly the time of the second "active" key. A key counts from its own time
    // on, so Glow is switched off in this frame.
    w.frame(1, 0.25f);
    EXPECT_FALSE(w.glow->activeSelf());
    // Four more frames make 1.75 s in all, past the length of 1. The clip does not loop, so the
    // position holds its last key and the state time stops at 1.
    w.frame(4, 0.25f);
    EXPECT_EQ(w.bar->localPosition(), (Vec3{2, 4, 1}));
    EXPECT_EQ(w.animator->stateTime(), 1.0f);
}

TEST(AnimController, EventsFireOncePerLoop) {
    AnimWorld w;
    w.loadBar("loop");  // the first frame plays time 0
    EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Ping"}));
    // The advance passes 0.5, 1.0, 1.5, 2.0 and 2.5 s. Each wrap plays time 0 of the next loop,
    // which is why Ping comes between the Counts, and 2.5 s leaves 0.5 s in the third loop.
    w.frame(10, 0.25f);  // to 2.5 s
    EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Count 7", "Ping", "Count 7", "Ping", "Count 7"}));
    EXPECT_EQ(w.animator->stateTime(), 0.5f);
}

// Clip times are float seconds and frame times sums of 1/fps: an event at 0.5 s, a clip's end
// and a loop's wrap each fall on their own frame at every rate, never the frame after.
TEST(AnimController, EventsEndsAndWrapsFallOnTheirFrameAtEveryRate) {
    // Every rate is even, so half a second is a whole number of frames. A step of 1/64 is exact in
    // binary while the others are rounded, so their sums can land slightly beside 0.5.
    for (int fps : {30, 50, 60, 64, 100, 120}) {
        const double dt = 1.0 / fps;
        const int half = fps / 2;
        using Calls = std::vector<std::string>;
        {
            AnimWorld w;
            w.write("animations/once.controller.json", R"({"states": [{"name": "Play", "clip": "half"}]})");
            w.loadBar("once", "half", R"({"length": 0.5, "events": [{"time": 0.5, "op": "Ping"}],
                "tracks": [{"path": "", "property": "position",
                            "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [2, 4]}]}]})");
            // Stops one frame short of the end; at 30 fps that is 14 frames, or about 0.467 s. An
            // event or end pose seen here would be a frame early.
            w.frame(half - 1, dt);
            EXPECT_TRUE(w.takeCalls().empty()) << fps << " fps";
            EXPECT_NE(w.bar->localPosition(), (Vec3{2, 4, 1})) << fps << " fps";
            w.frame(1, dt);
            EXPECT_EQ(w.takeCalls(), (Calls{"Ping"})) << fps << " fps";
            EXPECT_EQ(w.bar->localPosition(), (Vec3{2, 4, 1})) << fps << " fps";
            // Another half second past the end of a clip that does not loop: the event sitting
            // exactly at the end must not fire again.
            w.frame(half, dt);
            EXPECT_TRUE(w.takeCalls().empty()) << fps << " fps: once";
        }
        {
            AnimWorld w;
            w.loadBar("loop");  // events at 0.5 s and at 0 of a 1 s loop
            EXPECT_EQ(w.takeCalls(), (Calls{"Ping"}));
            // The Ping of time 0 was already taken above, so the next call is Count at 0.5 s, then
            // Ping at the wrap. Two rounds of this cover 2 s, giving rounding errors time to add
            // up.
            for (const char* call : {"Count 7", "Ping", "Count 7", "Ping"}) {
                w.frame(half - 1, dt);
                EXPECT_TRUE(w.takeCalls().empty()) << fps << " fps, before " << call;
                w.frame(1, dt);
                EXPECT_EQ(w.takeCalls(), (Calls{call})) << fps << " fps";
            }
        }
    }
}

TEST(AnimController, AnAdvanceSpanningSeveralLoopsFiresEachLoopsEvents) {
    AnimWorld w;
    w.loadBar("loop", "run", R"({"length": 0.125, "loop": true,
        "events": [{"time": 0.0625, "op": "Level", "arg": 2}]})");
    // One step of 0.25 s covers two loops of 0.125 s, with the event due at 0.0625 and 0.1875 s.
    // The whole number 2 in the file is accepted for the float parameter of Level.
    w.frame(1, 0.25f);
    EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Level 2.000000", "Level 2.000000"}));
}

TEST(AnimController, EventArgumentsThatDoNotFitAreReportedOnceAndSkipped) {
    AnimWorld w;
    w.loadBar("loop", "run", R"({"length": 0.5, "loop": true,
        "events": [{"time": 0.25, "op": "Count", "arg": "seven"}, {"time": 0.25, "op": "Missing"}]})");
    // One second is two loops, so both events come due at 0.25 and again at 0.75 s, yet each is
    // reported a single time. An argument of the wrong type is an error, an operation nobody has
    // is a warning.
    w.frame(4, 0.25f);
    EXPECT_TRUE(w.calls.empty());
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_NE(w.errors[0].find("AnimProbe.Count takes int"), std::string::npos) << w.errors[0];
    ASSERT_EQ(w.warnings.size(), 1u);
    EXPECT_NE(w.warnings[0].find("no component there has the operation \"Missing\""), std::string::npos);
}

TEST(AnimController, DisablingFreezesTheValuesAndFiresNoEvents) {
    AnimWorld w;
    w.loadBar("loop");
    w.frame(1, 0.25f);
    w.animator->setEnabled(false);
    // Drops the Ping of the first frame, so that the empty log below speaks for the disabled time
    // alone.
    w.takeCalls();
    // These 2 s would have passed four events and two wraps had the animator been running.
    w.frame(8, 0.25f);
    EXPECT_EQ(w.bar->localPosition(), (Vec3{0.5f, 1, 1}));
    EXPECT_TRUE(w.calls.empty());

    w.animator->setEnabled(true);  // goes on from where it stopped
    // The state time goes from 0.25 to 0.5, which gives the position (1, 2) and reaches Count. Had
    // the disabled 2 s been counted, the animator would stand at 0.5 s of a later loop with other
    // calls in the log.
    w.frame(1, 0.25f);
    EXPECT_EQ(w.bar->localPosition(), (Vec3{1, 2, 1}));
    EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Count 7"}));
}

TEST(AnimController, AnEventThatDisablesTheAnimatorFreezesItThere) {
    AnimWorld w;
    // Both events share the time 0.5, so they fire in file order: Halt has to stand before Ping
    // for Ping to be the one that is dropped.
    w.loadBar("loop", "run", R"({"length": 1, "tracks": [
        {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 4]}]}],
        "events": [{"time": 0.5, "op": "Halt"}, {"time": 0.5, "op": "Ping"}]})");
    // Four frames would reach the end at (2, 4). Halt stops the animator at 0.5 s, so the pose of
    // that moment, (1, 2), is what stays.
    w.frame(4, 0.25f);
    EXPECT_FALSE(w.animator->enabled());
    EXPECT_EQ(w.bar->localPosition(), (Vec3{1, 2, 1}));
    EXPECT_TRUE(w.calls.empty());  // the rest of that advance's events are not fired
}

TEST(AnimController, RebindRestoresBoundValuesAndReplaysTheDefaultStateFromZero) {
    AnimWorld w;
    w.loadBar("loop");
    Animator& a = *w.animator;
    // Nothing in this controller reacts to Go. It is set so that the check after rebind can show
    // parameters going back to their defaults.
    a.setBool("Go", true);
    w.frame(3, 0.25f);
    EXPECT_EQ(w.glowRenderer().sprite().name, "b");
    w.takeCalls();

    // The values are restored inside the call itself; the checks that follow run before any frame
    // does.
    a.rebind();
    EXPECT_EQ(w.bar->localPosition(), (Vec3{5, 5, 1}));
    EXPECT_EQ(w.glowRenderer().color().a, 0.5f);
    EXPECT_EQ(w.glowRenderer().sprite().name, "start");
    EXPECT_FALSE(a.getBool("Go"));
    EXPECT_EQ(a.stateTime(), 0.0f);
    // Time runs from 0 to 0.25 again, so the event at 0 fires a second time, as it did after
    // loading.
    w.frame(1, 0.25f);
    EXPECT_EQ(w.bar->localPosition(), (Vec3{0.5f, 1, 1}));
    EXPECT_EQ(w.takeCalls(), (std::vector<std::string>{"Ping"}));

    // Disabled, then rebound: shows the unanimated values and stays there.
    a.setEnabled(false);
    a.rebind();
    w.frame(4, 0.25f);
    EXPECT_EQ(w.bar->localPosition(), (Vec3{5, 5, 1}));
    EXPECT_EQ(w.glowRenderer().color().a, 0.5f);
}

TEST(AnimController, ATrackOnAMissingChildIsSkippedWithAWarning) {
    AnimWorld w;
    // Both tracks are valid as far as the file goes, so loading succeeds. The faults show when the
    // tracks are bound to Bar: it has no child "Nowhere", and the empty path means Bar itself,
    // which has no Image to fill.
    w.loadBar("loop", "run", R"({"length": 1, "tracks": [
        {"path": "Nowhere", "property": "position", "keys": [{"time": 0, "value": [1, 1]}]},
        {"path": "", "property": "fillAmount", "keys": [{"time": 0, "value": 1}]}]})");
    w.frame(2, 0.25f);
    // Two frames have played, but each bad track has warned once.
    ASSERT_EQ(w.warnings.size(), 2u);
    EXPECT_NE(w.warnings[0].find("animates \"Nowhere\", which is not a child here"), std::string::npos);
    EXPECT_NE(w.warnings[1].find("which has no Image"), std::string::npos) << w.warnings[1];
    // The track for the missing child must not fall back to Bar, which would have moved to (1, 1).
    EXPECT_EQ(w.bar->localPosition(), (Vec3{5, 5, 1}));
}

// --- broken files

std::string loadError(AnimWorld& w, const std::string& controller) {
    // Catches FieldError alone, so an exception of another type escapes and fails the test.
    try {
        engine::loadAnimatorController(*w.assets, controller);
    } catch (const engine::FieldError& e) {
        return e.what();
    }
    // This text contains none of the expected fragments, so a broken file that loads after all
    // fails the checks and shows "(loaded)" as the reason.
    return "(loaded)";
}

TEST(AnimControllerFiles, MistakesNameTheFileThePlaceAndTheFix) {
    // The text before the repeated brackets is 25 characters long and opens two levels. The next
    // 98 brackets reach level 100 at column 123, so the one at column 124 is the first too deep.
    // The string must outlive the cases, which keep its c_str().
    const std::string deepTrack = R"({"length": 1, "tracks": [)" + std::string(60000, '[');
    struct Case {
        // When null, no controller file is written, which is how the missing file itself is
        // tested.
        const char* controller;
        const char* clip;  // written as animations/c.anim.json when not null
        // Fragments that must all occur in the message, in any order: where the mistake is, what
        // it is and, in some cases, how to mend it.
        std::vector<const char*> says;
    } cases[] = {
        {nullptr, nullptr, {"animations/c.controller.json", "no such file", "add it or fix the name"}},
        {R"({"states": [)", nullptr, {"animations/c.controller.json", "parse error", "fix the JSON"}},
        {R"({"states": []})", nullptr, {"states", "at least one state"}},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Ghost"}]})",
         nullptr,
         {"transitions[0].to", "no state \"Ghost\"", "declare it under \"states\""}},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A",
            "conditions": [{"param": "Go"}]}]})",
         nullptr,
         {"transitions[0].conditions[0].param", "no parameter \"Go\""}},
        {R"({"states": [{"name": "A"}], "defualtState": "A"})", nullptr, {"unknown key \"defualtState\""}},
        {R"({"states": [{"name": "A", "clip": "gone"}]})",
         nullptr,
         {"states[0].clip", "animations/gone.anim.json", "no such file"}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"lenght": 1})",
         {"animations/c.anim.json", "\"lenght\""}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"length": 1, "tracks": [{"property": "rot", "keys": [{"time": 0, "value": 1}]}]})",
         {"tracks[0].property", "unknown property \"rot\""}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"length": 1, "tracks": [{"property": "alpha",
             "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]}]})",
         {"tracks[0].keys[1].time", "keys must be in time order"}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": 3}]}]})",
         {"tracks[0].keys[0].value", "expected [x, y]"}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"length": 1, "tracks": [{"property": "sprite", "keys": [{"time": 0, "value": "nope"}]}]})",
         {"no sprite \"nope\""}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"length": 1, "events": [{"time": 2, "op": "X"}]})",
         {"events[0].time", "between 0 and the clip's length"}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         R"({"length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0, "value": -1e308}]}]})",
         {"tracks[0].keys[0].value", "out of range"}},
        {R"({"states": [{"name": "A", "clip": "c"}]})",
         deepTrack.c_str(),
         {"animations/c.anim.json", "line 1, column 124", "nested deeper than 100 levels"}},
    };
    for (const Case& c : cases) {
        // A new world for each case gives an empty asset folder, so no file left by one case can
        // hide a missing file in another.
        AnimWorld w;
        if (c.controller) w.write("animations/c.controller.json", c.controller);
        if (c.clip) w.write("animations/c.anim.json", c.clip);
        std::string error = loadError(w, "c");
        for (const char* part : c.says) EXPECT_NE(error.find(part), std::string::npos) << error;
    }
}

// Resolves nothing but assets: enough for the controller codec.
class AssetsOnly : public engine::ResolveContext {
public:
    // Keeps a reference, so the world must outlive the context.
    AssetsOnly(AnimWorld& w) : w_(w) {}
    engine::Registry& registry() override { return w_.registry; }
    engine::Engine* engine() override { return w_.engine.get(); }
    const engine::Assets& assets() override { return *w_.assets; }
    GameObject* object(const std::string&) override { return nullptr; }
    std::shared_ptr<const engine::ObjectTemplate> objectTemplate(const std::string&) override {
        return nullptr;
    }

private:
    AnimWorld& w_;
};

TEST(AnimControllerFiles, TheSceneFieldReadsANameOrNull) {
    AnimWorld w;
    AssetsOnly ctx(w);
    using Codec = engine::FieldCodec<engine::AnimatorControllerRef>;
    engine::AnimatorControllerRef ref;
    Codec::read(ref, "bar", ctx);
    ASSERT_TRUE(ref.valid());
    // The data is loaded along with the name: these are the Idle and Run states of the bar
    // controller.
    EXPECT_EQ(ref.data->states.size(), 2u);
    EXPECT_EQ(Codec::write(ref), "bar");
    // The reference still holds "bar" here, so this shows that null clears an earlier value and
    // does not merely leave an empty one alone.
    Codec::read(ref, nullptr, ctx);
    EXPECT_FALSE(ref.valid());
    // A value of the wrong type and a name without a file both end in the same exception type, so
    // a caller can handle them alike.
    EXPECT_THROW(Codec::read(ref, 5, ctx), engine::FieldError);
    EXPECT_THROW(Codec::read(ref, "missing", ctx), engine::FieldError);
}

}  // namespace
