// The scene-file loader: a good file builds with its references, templates and bindings; each
// kind of mistake is reported with the file, the line, the object, the component and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/Media.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A component with one field of each kind the loader resolves.
class Probe : public Component {
public:
    // Read from JSON and later raised by Add, so one number shows both that the field was loaded
    // and that a binding's argument arrived.
    int count = 0;
    Ref<GameObject> target;
    Ref<Image> image;
    std::vector<Sprite> sprites;
    Event onFire;
    std::shared_ptr<const ObjectTemplate> bit;
    // Not registered below, so a scene file cannot set it; it counts the Fire calls that got
    // through.
    int fired = 0;
    void Fire() { ++fired; }
    void Add(int n) { count += n; }
};

// Each test writes its scene files into a temporary folder and loads them through Assets and
// SceneFiles built on that folder. The registry set up here serves both check() and the engines
// that some tests build.
class SceneFilesTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Tests in one process
    // share the path, so TearDown must remove it: the copy in SetUp does not overwrite and would
    // throw on sprite files left behind.
    fs::path root = fs::temp_directory_path() / ("smoulder-scenes-" + std::to_string(::getpid()));
    Registry registry;
    MemorySettingsStore store;
    FixedDevice device;
    std::vector<std::string> warnings;

    void SetUp() override {
        registerMediaComponents(registry);
        // These strings are the names that the JSON must use. The suggestions in the reports come
        // from them too: "Fir" is answered with "Fire".
        registry.add<Probe>("Probe")
            .field("count", &Probe::count)
            .field("target", &Probe::target)
            .field("image", &Probe::image)
            .field("sprites", &Probe::sprites)
            .field("onFire", &Probe::onFire)
            .field("bit", &Probe::bit)
            .op("Fire", &Probe::Fire)
            .op("Add", &Probe::Add);
        fs::create_directories(root / "scenes");
        // With no copy options given, this takes the files directly inside the folder and leaves
        // out any subfolders.
        fs::copy(fs::path(SMOULDER_TEST_DATA_DIR) / "runner-assets" / "sprites", root / "sprites");
    }
    void TearDown() override { fs::remove_all(root); }

    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the text is flushed and the file closed before write
        // returns. An existing file of that name is replaced, which the loop over kMistakes relies
        // on to have one scene in the folder at a time.
        std::ofstream(root / "scenes" / name) << text;
    }
    std::string file(const std::string& name) { return (root / "scenes" / name).string(); }

    // The problems checkAll reports (empty when the files are fine).
    std::vector<std::string> check() {
        // Built anew on each call, so the files are read as they are now and not as an earlier
        // call found them.
        Assets assets(root);
        SceneFiles scenes(assets);
        try {
            scenes.checkAll(registry);
        } catch (const SceneLoadError& e) {
            return e.problems();
        }
        // Reached when checkAll did not throw. Its exception carries the whole list of problems,
        // so an empty list here means there were none.
        return {};
    }
};

TEST_F(SceneFilesTest, GoodFileBuildsWithForwardReferencesTemplatesAndBindings) {
    // Gun is listed before Panel, so "Panel/Fill" points forward in the file. The same path serves
    // two kinds of field: `target` takes the object itself, `image` takes the Image component on
    // it.
    write("0-good.json", R"({
  "index": 0, "name": "good",
  "objects": [
    { "name": "Gun", "rotation": -100, "position": [1, 2],
      "components": [ { "type": "Probe", "count": 2, "target": "Panel/Fill", "image": "Panel/Fill",
                        "sprites": ["dot", null], "bit": "Bit",
                        "onFire": [ { "target": "Gun", "component": "Probe", "op": "Add", "arg": 5 },
                                    { "target": "Gun", "component": "Probe", "op": "Fire" } ] } ] },
    { "name": "Panel", "active": false, "children": [
      { "name": "Fill", "components": [ { "type": "RectTransform" }, { "type": "Image", "sprite": "dot", "enabled": false } ] } ] }
  ],
  "templates": [
    { "name": "Bit", "children": [ { "name": "Glow" } ],
      "components": [ { "type": "Probe", "target": "Bit/Glow" } ] }
  ]
})");
    EXPECT_TRUE(check().empty());
    Assets assets(root);
    SceneFiles scenes(assets);
    Engine engine(registry, store, device);
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.loadScene(0);
    engine.frame(1.0f / 60);
    ASSERT_EQ(engine.sceneIndex(), 0);
    GameObject* gun = engine.find("Gun");
    ASSERT_NE(gun, nullptr);
    auto* probe = gun->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 2);
    // Panel is inactive and the Image on Fill is disabled, yet find and both references must still
    // reach them.
    EXPECT_EQ(probe->target.get(), engine.find("Panel/Fill"));
    EXPECT_EQ(probe->image.get(), engine.find("Panel/Fill")->getComponent<Image>());
    EXPECT_FALSE(probe->image->enabled());
    EXPECT_FALSE(engine.find("Panel")->activeSelf());
    // The null in the list keeps its place as a sprite that is not valid, so two entries are
    // expected and not one.
    ASSERT_EQ(probe->sprites.size(), 2u);
    EXPECT_EQ(probe->sprites[0].name, "dot");
    EXPECT_EQ(probe->sprites[0].size, (Vec2{16, 16}));
    EXPECT_FALSE(probe->sprites[1].valid());
    // Angles read back in positive degrees: -100 + 360 = 260. The position has two numbers in the
    // file, and its z becomes 0.
    EXPECT_EQ(gun->rotation(), 260.0f);
    EXPECT_EQ(gun->localPosition(), (Vec3{1, 2, 0}));

    // One invoke runs both bindings: Add with its argument 5 takes count from 2 to 7, and Fire,
    // which has no argument, raises fired to 1.
    probe->onFire.invoke();
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->fired, 1);

    // A copy's own paths resolve inside the copy, not to another copy of the same template.
    ASSERT_NE(probe->bit, nullptr);
    GameObject& first = engine.instantiate(*probe->bit);
    GameObject& second = engine.instantiate(*probe->bit);
    // Child 0 is Glow, the template's one child. `first` is examined after `second` has been made,
    // so this also shows that a later copy does not redirect the reference of an earlier one.
    EXPECT_EQ(second.getComponent<Probe>()->target.get(), &second.child(0));
    EXPECT_EQ(first.getComponent<Probe>()->target.get(), &first.child(0));
}

TEST_F(SceneFilesTest, BindingToADestroyedTargetIsSkippedWithAWarning) {
    // The binding to Gone stands first in the list, so fired reaching 1 later shows that a skipped
    // binding does not stop the one after it.
    write("0-s.json", R"({ "index": 0, "objects": [
  { "name": "Gun", "components": [ { "type": "Probe",
      "onFire": [ { "target": "Gone", "component": "Probe", "op": "Fire" },
                  { "target": "Gun", "component": "Probe", "op": "Fire" } ] } ] },
  { "name": "Gone", "components": [ { "type": "Probe" } ] } ] })");
    Assets assets(root);
    SceneFiles scenes(assets);
    Engine engine(registry, store, device);
    engine.log().setStderr(false);
    engine.log().addSink([this](LogLevel l, const std::string& t) {
        // Other levels are dropped, so ordinary log lines cannot upset the count of warnings
        // checked below.
        if (l == LogLevel::Warning) warnings.push_back(t);
    });
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.loadScene(0);
    engine.frame(1.0f / 60);
    // Gone exists while the scene loads, so its path resolves without a problem. The target is
    // lost afterwards, and another frame runs before the event is invoked.
    engine.destroy(*engine.find("Gone"));
    engine.frame(1.0f / 60);
    auto* probe = engine.find("Gun")->getComponent<Probe>();
    probe->onFire.invoke();
    EXPECT_EQ(probe->fired, 1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "event binding skipped: its target Probe on Gone is gone (operation Fire)");
}

// One row of the table below. The test wraps `objects` into a complete scene file and compares
// `message` with the single problem reported for it.
struct Mistake {
    const char* what;
    const char* objects;  // the "objects" list of a scene file; line 1 holds the file's opening
    // A prefix, not the whole line: the sprite case can stop at "under" and the template case
    // right after the rejected value.
    const char* message;  // what the report says after "FILE:"
};

const Mistake kMistakes[] = {
    {"unknown component type", R"([
  { "name": "A", "components": [ { "type": "Imag" } ] } ])",
     "2: object \"A\", component Imag: unknown component type; did you mean Image?"},
    {"unknown field", R"([
  { "name": "A", "components": [
    { "type": "Image", "sprit": "dot" } ] } ])",
     "3: object \"A\", component Image, field \"sprit\": Image has no such field; did you mean \"sprite\"?"},
    {"wrong value type", R"([
  { "name": "A", "children": [ { "name": "B", "components": [
    { "type": "Probe",
      "count": "three" } ] } ] } ])",
     "4: object \"A/B\", component Probe, field \"count\": expected an integer, got \"three\""},
    {"unresolved object", R"([
  { "name": "A", "components": [ { "type": "Probe", "target": "Nowhere" } ] } ])",
     "2: object \"A\", component Probe, field \"target\": expected an object path or null, got \"Nowhere\": "
     "there is no object at that path"},
    {"object without the component", R"([
  { "name": "A", "components": [ { "type": "Probe", "image": "A" } ] } ])",
     "2: object \"A\", component Probe, field \"image\": expected a component path"},
    {"unresolved sprite in a list", R"([
  { "name": "A", "components": [ { "type": "Probe", "sprites": [
    "dot",
    "nope" ] } ] } ])",
     "4: object \"A\", component Probe, field \"sprites[1]\": expected a sprite name, got \"nope\": there is "
     "no "
     "sprites/nope.svg or .png under"},
    {"unresolved template", R"([
  { "name": "A", "components": [ { "type": "Probe", "bit": "Nope" } ] } ])",
     "2: object \"A\", component Probe, field \"bit\": expected a template name, got \"Nope\""},
    {"unknown operation in a binding", R"([
  { "name": "A", "components": [ { "type": "Probe", "onFire": [
    { "target": "A", "component": "Probe",
      "op": "Fir" } ] } ] } ])",
     "4: object \"A\", component Probe, field \"onFire[0]\": \"op\": Probe has no operation \"Fir\"; did you "
     "mean "
     "\"Fire\"?"},
    {"wrong argument in a binding", R"([
  { "name": "A", "components": [ { "type": "Probe", "onFire": [
    { "target": "A", "component": "Probe", "op": "Add", "arg": "x" } ] } ] } ])",
     "3: object \"A\", component Probe, field \"onFire[0]\": \"arg\": operation Add takes an integer, got "
     "\"x\""},
    {"missing argument in a binding", R"([
  { "name": "A", "components": [ { "type": "Probe", "onFire": [
    { "target": "A", "component": "Probe", "op": "Add" } ] } ] } ])",
     "3: object \"A\", component Probe, field \"onFire[0]\": \"arg\": operation Add takes an integer, got "
     "none"},
    {"binding to a missing component", R"([
  { "name": "A", "components": [ { "type": "Probe", "onFire": [
    { "target": "A", "component": "Image", "op": "Fire" } ] } ] } ])",
     "3: object \"A\", component Probe, field \"onFire[0]\": \"component\": the object \"A\" has no Image "
     "component"},
    {"misspelt object key", R"([
  { "name": "A",
    "compnents": [] } ])",
     "3: object \"A\", unknown key \"compnents\"; did you mean \"components\"?"},
    {"object without a name", R"([
  { "components": [] } ])",
     "2: an object has no \"name\": add \"name\": \"...\""},
    {"bad rotation", R"([
  { "name": "A", "rotation": "up" } ])",
     "2: object \"A\", \"rotation\": expected z degrees or [x, y, z] degrees, got \"up\""},
};

TEST_F(SceneFilesTest, EachKindOfMistakeNamesLineObjectComponentAndField) {
    for (const Mistake& m : kMistakes) {
        write("0-test.json", std::string("{ \"index\": 0, \"objects\": ") + m.objects + " }");
        std::vector<std::string> problems = check();
        // One mistake must give one problem, with no follow-up reports. The assertion also ends
        // the test before problems[0] could be read from an empty list.
        ASSERT_EQ(problems.size(), 1u) << m.what;
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the problem begins with this text.
        EXPECT_EQ(problems[0].rfind(file("0-test.json") + ":" + m.message, 0), 0u)
            << m.what << "\n  got: " << problems[0] << "\n  want: " << m.message;
    }
}

TEST_F(SceneFilesTest, FileLevelMistakes) {
    // All six files are checked in one go, so the syntax error in this one must not keep the
    // others from being reported.
    write("0-a.json",
          "{\n  \"index\": 0,\n  \"objects\": [\n    { \"name\": \"A\" \"components\": [] }\n  ]\n}\n");
    write("1-b.json", "{ \"objects\": [] }");
    write("2-c.json", "{ \"index\": 3,\n  \"objets\": [] }");
    // This name and the next differ as text but both give the number 4. Each file agrees with its
    // own name, so what is left to report is the clash between them.
    write("4-d.json", "{ \"index\": 4 }");
    write("04-e.json", "{ \"index\": 4 }");
    write("extra.json", "{}");
    std::vector<std::string> problems = check();
    // Searches all problems, so the test depends neither on their order nor on their total number.
    auto has = [&](const std::string& text) {
        for (const std::string& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    // Column 19 is the opening quote of "components", where a comma was due: four spaces, then 14
    // characters up to and including the space after "A".
    EXPECT_TRUE(has(file("0-a.json") + ":4:19: JSON syntax error: syntax error while parsing object"));
    EXPECT_TRUE(has(file("1-b.json") + ":1: the scene has no \"index\": add \"index\": 1"));
    EXPECT_TRUE(has(file("2-c.json") + ":1: \"index\" is 3 but the file name says 2: make them agree"));
    EXPECT_TRUE(has(file("2-c.json") + ":2: unknown key \"objets\"; did you mean \"objects\"?"));
    // No file path here, so the test leaves open which of the two files the problem is reported
    // for.
    EXPECT_TRUE(has("index 4 is also used by"));
    EXPECT_TRUE(has(file("extra.json") + ": a scene file is named <index>-<name>.json"));
    // Covers the problems not looked for above as well: whatever is reported has to start with a
    // path in the test's folder.
    for (const std::string& p : problems) EXPECT_EQ(p.rfind(root.string(), 0), 0u) << p;
}

TEST_F(SceneFilesTest, EveryMistakeOfAFileIsListedAndAFailedLoadKeepsTheScene) {
    write("0-ok.json", R"({ "index": 0, "objects": [ { "name": "Keep" } ] })");
    // Three mistakes in two objects: 1.5 for an integer, a path "B" that no object has, and the
    // unknown type Nothing. None may hide another, hence the 3 below.
    write("1-bad.json", R"({ "index": 1, "objects": [
  { "name": "A", "components": [ { "type": "Probe", "count": 1.5, "target": "B" } ] },
  { "name": "C", "components": [ { "type": "Nothing" } ] } ] })");
    EXPECT_EQ(check().size(), 3u);
    Assets assets(root);
    SceneFiles scenes(assets);
    Engine engine(registry, store, device);
    std::vector<std::string> errors;
    engine.log().setStderr(false);
    engine.log().addSink([&](LogLevel l, const std::string& t) {
        if (l == LogLevel::Error) errors.push_back(t);
    });
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.loadScene(0);
    engine.frame(1.0f / 60);
    engine.loadScene(1);
    engine.frame(1.0f / 60);
    // The load of scene 1 fails as a whole: scene 0 stays current with Keep in it, and A, whose
    // own entry has two of the mistakes, was not added.
    EXPECT_EQ(engine.sceneIndex(), 0);
    EXPECT_NE(engine.find("Keep"), nullptr);
    EXPECT_EQ(engine.find("A"), nullptr);
    // The failed load makes one error entry, although the file has three mistakes.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field \"count\": expected an integer, got 1.5"), std::string::npos)
        << errors[0];
}

}  // namespace
