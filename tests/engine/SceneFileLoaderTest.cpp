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
#include "engine/scene/NameSuggest.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "engine/store/SettingsStore.h"
#include "support/CoreFixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A component with one field of each kind the loader resolves.
class Probe : public Component {
public:
    // Starts at 0, so a non-zero value comes from a scene file, a template, a change to one, or
    // `Add`. The tests give different layers different numbers to tell which one won.
    int count = 0;
    // Written in scene files as an object path. `image` below takes the same kind of path but ends
    // up at the `Image` component on that object.
    Ref<GameObject> target;
    Ref<Image> image;
    // A `null` entry keeps its place in the list as a sprite for which `valid()` is false, so the
    // indices match the file.
    std::vector<Sprite> sprites;
    Event onFire;
    // Written as a template's name. Holding the template rather than an object lets a test pass
    // `*bit` to `engine.instantiate` as often as it likes.
    std::shared_ptr<const ObjectTemplate> bit;
    // Not registered as a field, so a scene file cannot set it. It moves only when `Fire` runs,
    // which makes it a plain count of delivered bindings.
    int fired = 0;
    void Fire() { ++fired; }
    // The operation that takes an argument, while `Fire` takes none; the missing and wrong
    // argument rows in `kMistakes` depend on this one.
    void Add(int n) { count += n; }
};

// Gives each test its own scene folder and registry. A test writes JSON with `write`, then either
// asks `check` for the problems or builds an `Engine` over the same root and loads the scene. The
// engine is made in the test and not here, because many tests need only the messages.
class SceneFilesTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time apart. Tests within one process
    // share this path, so one test must clear it before the next sets up.
    fs::path root = fs::temp_directory_path() / ("smoulder-scenes-" + std::to_string(::getpid()));
    Registry registry;
    MemorySettingsStore store;
    FixedDevice device;
    // Filled only by the log sink that a test installs itself; it stays empty otherwise.
    std::vector<std::string> warnings;

    void SetUp() override {
        registerMediaComponents(registry);
        // The strings are the names the JSON uses, and they also appear in the expected messages
        // and in the "did you mean" suggestions. Renaming one means changing the scene texts and
        // the tables below.
        registry.add<Probe>("Probe")
            .field("count", &Probe::count)
            .field("target", &Probe::target)
            .field("image", &Probe::image)
            .field("sprites", &Probe::sprites)
            .field("onFire", &Probe::onFire)
            .field("bit", &Probe::bit)
            .op("Fire", &Probe::Fire)
            .op("Add", &Probe::Add);
        // This also creates `root` itself, which has to exist before the copy: `fs::copy` makes
        // the `sprites` folder but not its parents. Without the recursive option it takes the
        // files directly in the folder and leaves subfolders out.
        fs::create_directories(root / "scenes");
        fs::copy(fs::path(SMOULDER_TEST_DATA_DIR) / "runner-assets" / "sprites", root / "sprites");
    }
    // Needed between tests as well as at the end: the copy in `SetUp` uses the default options,
    // which fail on a file that already exists.
    void TearDown() override { fs::remove_all(root); }

    // Names may contain a folder, as in `templates/ui.json`, hence the parent path. An existing
    // file of that name is replaced.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((root / "scenes" / name).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the loader reads it.
        std::ofstream(root / "scenes" / name) << text;
    }
    // The full path as a string, in the form the loader's messages begin with.
    std::string file(const std::string& name) { return (root / "scenes" / name).string(); }

    // The problems checkAll reports (empty when the files are fine).
    std::vector<std::string> check() { return coretest::sceneFileProblems(root, registry); }
};

// `Gun` comes first and points at `Panel/Fill`, which is written after it, so references can only
// be resolved once the later objects are known. `Panel` is inactive and the `Image` on `Fill` is
// disabled, which must not hide either of them from the lookup.
TEST_F(SceneFilesTest, GoodFileBuildsWithForwardReferencesTemplatesAndBindings) {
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
    // Checked before any engine exists, so a slip in the JSON shows up as a reported problem and
    // not as a null object further down.
    EXPECT_TRUE(check().empty());
    Assets assets(root);
    // The engine is given pointers to `assets` and `scenes`, so both are declared before it and
    // outlive it when the test ends.
    SceneFiles scenes(assets);
    Engine engine(registry, store, device);
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.loadScene(0);
    // One frame runs before anything is looked up, so the test does not depend on `loadScene`
    // having built the objects by the time it returns.
    engine.frame(1.0f / 60);
    ASSERT_EQ(engine.sceneIndex(), 0);
    GameObject* gun = engine.find("Gun");
    ASSERT_NE(gun, nullptr);
    auto* probe = gun->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 2);
    // Compared by address: the field must hold the very object in the scene, not one that merely
    // has the same name.
    EXPECT_EQ(probe->target.get(), engine.find("Panel/Fill"));
    // The same path as `target`, but the field's type is `Ref<Image>`, so it leads to the
    // component.
    EXPECT_EQ(probe->image.get(), engine.find("Panel/Fill")->getComponent<Image>());
    EXPECT_FALSE(probe->image->enabled());
    EXPECT_FALSE(engine.find("Panel")->activeSelf());
    ASSERT_EQ(probe->sprites.size(), 2u);
    EXPECT_EQ(probe->sprites[0].name, "dot");
    EXPECT_EQ(probe->sprites[0].size, (Vec2{16, 16}));
    EXPECT_FALSE(probe->sprites[1].valid());
    // Rotation is kept within one turn: -100 + 360 = 260.
    EXPECT_EQ(gun->rotation(), 260.0f);
    // Two numbers in the file leave z at 0.
    EXPECT_EQ(gun->localPosition(), (Vec3{1, 2, 0}));

    // Both bindings run from one call: `Add` with 5 takes the count from 2 to 7, and `Fire` raises
    // `fired` from 0 to 1.
    probe->onFire.invoke();
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->fired, 1);

    // A copy's own paths resolve inside the copy, not to another copy of the same template.
    ASSERT_NE(probe->bit, nullptr);
    GameObject& first = engine.instantiate(*probe->bit);
    GameObject& second = engine.instantiate(*probe->bit);
    // Child 0 is `Glow`, which the template's field calls `Bit/Glow`. The second copy is the
    // telling one, since by then another `Glow` made from the same template exists.
    EXPECT_EQ(second.getComponent<Probe>()->target.get(), &second.child(0));
    EXPECT_EQ(first.getComponent<Probe>()->target.get(), &first.child(0));
}

// Three layers meet in `Panel/A`: the shared `ui/Tile`, the scene's `Button` made from it, and the
// object's own changes. The numbers show the layer they come from: `sizeDelta` goes from [10, 10]
// to [20, 30] in `Button`, and the Probe's count from 3 in `Button` to 7 in `A`.
TEST_F(SceneFilesTest, ObjectsMadeFromTemplatesTakeTheirChanges) {
    // The file's name becomes the prefix by which others refer to its templates: `Tile` in
    // `templates/ui.json` is `ui/Tile`.
    write("templates/ui.json", R"({ "templates": [
  { "name": "Tile", "scale": 0.5,
    "components": [ { "type": "RectTransform", "sizeDelta": [10, 10] }, { "type": "Image", "sprite": "dot" } ],
    "children": [ { "name": "Label", "position": [0, -5], "components": [ { "type": "Probe", "count": 1 } ] } ] } ] })");
    // Under `components` and `children` an entry changes what the template already has, matched by
    // type or by name; `addComponents` and `addChildren` append new ones. The second object in
    // `Panel` gives no name and adds a second Probe beside the one `Button` brings.
    write("0-good.json", R"({ "index": 0, "objects": [
  { "name": "Panel", "children": [
    { "name": "A", "from": "Button", "position": [1, 2],
      "components": [ { "type": "Image", "enabled": false }, { "type": "Probe", "count": 7 } ],
      "children": [ { "name": "Label", "components": [ { "type": "Probe", "target": "Panel" } ] } ],
      "addChildren": [ { "name": "Extra", "from": "ui/Tile" } ] },
    { "from": "Button", "addComponents": [ { "type": "Probe", "count": 9 } ] } ] } ],
  "templates": [
    { "name": "Button", "from": "ui/Tile",
      "components": [ { "type": "RectTransform", "sizeDelta": [20, 30] } ],
      "addComponents": [ { "type": "Probe", "count": 3, "target": "Button/Label", "bit": "Button",
                           "onFire": [ { "target": "Button", "component": "Probe", "op": "Add", "arg": 2 } ] } ] } ]
})");
    // Compared with an empty list, not tested with `empty()`, so a failure prints the problems
    // themselves.
    EXPECT_EQ(check(), std::vector<std::string>{});
    Assets assets(root);
    SceneFiles scenes(assets);
    Engine engine(registry, store, device);
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.loadScene(0);
    engine.frame(1.0f / 60);
    GameObject* a = engine.find("Panel/A");
    ASSERT_NE(a, nullptr);
    // Written in the shared file, changed by the template, changed again by the object.
    EXPECT_EQ(a->localScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(a->localPosition(), (Vec3{1, 2, 0}));
    // `Button` replaced the shared [10, 10], and `A` leaves the field alone.
    EXPECT_EQ(a->getComponent<RectTransform>()->sizeDelta, (Vec2{20, 30}));
    EXPECT_FALSE(a->getComponent<Image>()->enabled());
    // `A` changed only `enabled` on this component, so the sprite written in the shared file is
    // still there.
    EXPECT_EQ(a->getComponent<Image>()->sprite().name, "dot");
    auto* probe = a->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    // `Button` wrote 3 and `A` wrote 7; the object's change is applied last.
    EXPECT_EQ(probe->count, 7);
    // The template's own name stands for the object made from it.
    EXPECT_EQ(probe->target.get(), engine.find("Panel/A/Label"));
    // The binding comes from `Button` and names `Button` as its target, yet it reaches this
    // object's own Probe: 7 + 2 = 9.
    probe->onFire.invoke();
    EXPECT_EQ(probe->count, 9);
    auto* label = engine.find("Panel/A/Label")->getComponent<Probe>();
    // The change to `Label` sets `target` alone, so the count of 1 from the shared file stays.
    EXPECT_EQ(label->count, 1);
    // This path was written by the scene's object and not by a template, so it is looked up in the
    // scene and may lead outside the copy.
    EXPECT_EQ(label->target.get(), engine.find("Panel"));
    EXPECT_EQ(engine.find("Panel/A/Label")->localPosition(), (Vec3{0, -5, 0}));
    // An added child may itself be made from a template, and it brings that template's children
    // along.
    ASSERT_NE(engine.find("Panel/A/Extra/Label"), nullptr);
    // `Label` from the template and the added `Extra`; changing `Label` must not create a second
    // one.
    EXPECT_EQ(a->childCount(), 2);

    // Named like its template when it says nothing else; added components come last.
    GameObject* b = engine.find("Panel/Button");
    ASSERT_NE(b, nullptr);
    // RectTransform and Image from `ui/Tile`, the Probe added by `Button`, and the Probe added
    // here make four. The assertion also guards the index used on the next line.
    ASSERT_EQ(b->components().size(), 4u);
    // The cast is unchecked and relies on the added Probe being the last component.
    EXPECT_EQ(static_cast<Probe*>(b->components()[3].get())->count, 9);
    // `getComponent` gives the earlier of the two Probes, the one from `Button`. The one added
    // here sets no target, so the wrong Probe would fail this line.
    EXPECT_EQ(b->getComponent<Probe>()->target.get(), engine.find("Panel/Button/Label"));

    // A template made from another is copied whole at run time as well.
    ASSERT_NE(probe->bit, nullptr);
    // `Button` names itself in `bit`, so a template can hold a reference to itself without being
    // made from itself. The copy shows `Button` as written, without the changes made by `A`.
    GameObject& copy = engine.instantiate(*probe->bit);
    EXPECT_EQ(copy.getComponent<RectTransform>()->sizeDelta, (Vec2{20, 30}));
    EXPECT_EQ(copy.getComponent<Probe>()->target.get(), &copy.child(0));
    // `Label` comes from `ui/Tile`, two templates back.
    EXPECT_EQ(copy.child(0).getComponent<Probe>()->count, 1);
}

// One row of the table below. `message` is matched as a beginning, so a row may stop just before
// text that varies, such as a path in the temporary folder; `count` is matched exactly.
struct TemplateMistake {
    const char* what;
    const char* scene;    // the file 0-test.json; line 1 holds its opening
    const char* shared;   // templates/ui.json when not null
    const char* file;     // the file the first message names
    const char* message;  // what the first message says after "FILE:"
    // Usually 1. The cycle gives 3: once for object `A`, and once each for `Tile` and `Frame` when
    // they are built on their own.
    size_t count;         // how many messages in all
};

// Each template below is also built on its own by the start-up check, so a mistake inside one
// is reported for the scene's copy first and for the template itself after.
const TemplateMistake kTemplateMistakes[] = {
    {"unknown template", R"({ "index": 0, "objects": [
  { "name": "A",
    "from": "Tiel" } ],
  "templates": [ { "name": "Tile" } ] })",
     nullptr, "0-test.json",
     "3: object \"A\", \"from\": there is no template \"Tiel\" in this file's \"templates\"; did you mean "
     "\"Tile\"?",
     1},
    {"unknown template in a shared file", R"({ "index": 0, "objects": [
  { "name": "A", "from": "ui/Tiel" } ] })",
     R"({ "templates": [ { "name": "Tile" } ] })", "0-test.json",
     "2: object \"A\", \"from\": there is no template \"Tiel\" in ", 1},
    {"missing shared file", R"({ "index": 0, "objects": [
  { "name": "A", "from": "iu/Tile" } ] })",
     R"({ "templates": [ { "name": "Tile" } ] })", "0-test.json",
     "2: object \"A\", \"from\": there is no shared template file ", 1},
    {"template name that is not a string", R"({ "index": 0, "objects": [
  { "name": "A", "from": 3 } ] })",
     nullptr, "0-test.json", "2: object \"A\", \"from\": expected a template name, got 3", 1},
    {"override of a field the component lacks", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile", "components": [
    { "type": "Image",
      "sprit": "dot" } ] } ],
  "templates": [ { "name": "Tile", "components": [ { "type": "Image" } ] } ] })",
     nullptr, "0-test.json",
     "4: object \"A\", component Image, field \"sprit\": Image has no such field; did you mean \"sprite\"?",
     1},
    {"override of a component the template lacks", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile", "components": [
    { "type": "Probe" } ] } ],
  "templates": [ { "name": "Tile", "components": [ { "type": "Image" } ] } ] })",
     nullptr, "0-test.json",
     "3: object \"A\", component Probe: the template \"Tile\" has no Probe component to change (new "
     "components go under \"addComponents\")",
     1},
    {"more overrides of a type than the template has", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile", "components": [ { "type": "Image" },
    { "type": "Image" } ] } ],
  "templates": [ { "name": "Tile", "components": [ { "type": "Image" } ] } ] })",
     nullptr, "0-test.json",
     "3: object \"A\", component Image: the template \"Tile\" has only 1 Image component to change", 1},
    {"cycle of templates", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile" } ],
  "templates": [
    { "name": "Tile", "from": "Frame" },
    { "name": "Frame",
      "from": "Tile" } ] })",
     nullptr, "0-test.json",
     "6: object \"A\", \"from\": the templates are made from each other (Tile -> Frame -> Tile): a template "
     "cannot be made from itself; remove one of the \"from\"s",
     3},
    {"override of a child the template lacks", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile", "children": [
    { "name": "Lable", "position": [0, 1] } ] } ],
  "templates": [ { "name": "Tile", "children": [ { "name": "Label" } ] } ] })",
     nullptr, "0-test.json",
     "3: object \"A\", \"children\": the template \"Tile\" has no child \"Lable\" to change (new children "
     "go under \"addChildren\"); did you mean \"Label\"?",
     1},
    {"child override without a name", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile", "children": [
    { "position": [0, 1] } ] } ],
  "templates": [ { "name": "Tile", "children": [ { "name": "Label" } ] } ] })",
     nullptr, "0-test.json",
     "3: object \"A\", \"children\": a change to a child names the child it changes: expected {\"name\": "
     "CHILD, "
     "...}, got {\"position\":[0,1]}",
     1},
    {"child override made from another template", R"({ "index": 0, "objects": [
  { "name": "A", "from": "Tile", "children": [
    { "name": "Label", "from": "Tile" } ] } ],
  "templates": [ { "name": "Tile", "children": [ { "name": "Label" } ] } ] })",
     nullptr, "0-test.json",
     "3: object \"A/Label\", \"from\": a change cannot remake a template's child from another template", 1},
    {"additions to a written-out object", R"({ "index": 0, "objects": [
  { "name": "A",
    "addChildren": [] } ] })",
     nullptr, "0-test.json",
     "3: object \"A\", \"addChildren\" adds to an object made \"from\" a template; this one is written out: "
     "list them under \"children\"",
     1},
    {"mistake inside a shared template", R"({ "index": 0, "objects": [
  { "name": "A", "from": "ui/Tile" } ] })",
     R"({ "templates": [ { "name": "Tile", "components": [
  { "type": "Probe", "count": "three" } ] } ] })",
     "templates/ui.json",
     "2: object \"A\", component Probe, field \"count\": expected an integer, got \"three\"", 1},
    // Listed once, at the first object made from it, however many objects, scenes and templates
    // use it (each use listed it again: thousands of copies of one mistake).
    {"mistake inside a shared template used many times", R"({ "index": 0, "objects": [
  { "name": "A", "from": "ui/Tile" }, { "name": "B", "from": "ui/Tile" },
  { "name": "C", "children": [ { "name": "D", "from": "ui/Tile" } ] } ],
  "templates": [ { "name": "Row", "from": "ui/Tile" } ] })",
     R"({ "templates": [ { "name": "Tile", "components": [
  { "type": "Probe", "count": "three" } ] } ] })",
     "templates/ui.json",
     "2: object \"A\", component Probe, field \"count\": expected an integer, got \"three\"", 1},
    {"broken shared file", R"({ "index": 0, "objects": [
  { "name": "A", "from": "ui/Tile" } ] })",
     "{ \"templates\": [\n  { \"name\": \"Tile\" } ] ", "templates/ui.json", "2:", 1},
    {"shared file with a scene's keys", R"({ "index": 0, "objects": [] })",
     R"({ "templates": [],
  "objects": [] })",
     "templates/ui.json", "2: unknown key \"objects\" (a shared file holds only \"templates\")", 1},
};

// Runs the table row by row through `check`. What matters is the place named: a mistake in a
// shared template is reported in `templates/ui.json` at its own line, although the object that
// uses it is in the scene file.
TEST_F(SceneFilesTest, TemplateMistakesNameTheLineWhereTheyWereWritten) {
    for (const TemplateMistake& m : kTemplateMistakes) {
        // Clears the last row's files. Otherwise a shared file would stay behind for a row that
        // has none and add problems of its own.
        fs::remove_all(root / "scenes");
        write("0-test.json", m.scene);
        if (m.shared) write("templates/ui.json", m.shared);
        std::vector<std::string> problems = check();
        // Must stop the test when it fails, because the next check reads the first element and the
        // list could be empty. `what` tells which row it was.
        ASSERT_EQ(problems.size(), m.count)
            << m.what << "\n  first: " << (problems.empty() ? "" : problems[0]);
        // `rfind` with position 0 can match only at the start, so this asks whether the problem
        // begins with the expected text.
        EXPECT_EQ(problems[0].rfind(file(m.file) + ":" + m.message, 0), 0u)
            << m.what << "\n  got: " << problems[0] << "\n  want: " << m.message;
    }
}

// A name of any length is compared for "did you mean" and shown in the message only in part.
TEST_F(SceneFilesTest, AnUnknownNameIsShownInPart) {
    // A million bytes, far beyond a normal key, so a message that quoted it whole would be obvious
    // from its size.
    const std::string key(1000000, 'x');
    write("0-long.json", R"({ "index": 0, "objects": [ { "name": "A", ")" + key + R"(": 1 } ] })");
    std::vector<std::string> problems = check();
    ASSERT_EQ(problems.size(), 1u);
    // The limit covers the whole problem, including the path of the file at its start.
    EXPECT_LT(problems[0].size(), 300u);
    EXPECT_NE(problems[0].find("unknown key \"xxxxxxxxxx"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("...\" (1000000 bytes)"), std::string::npos) << problems[0];
    // Past the longest name compared, even a near match is no suggestion.
    const std::string near(kLongestSuggestedName + 1, 'a');
    // The candidate differs by a single added letter and would be an obvious suggestion for a
    // shorter name; the length alone rules it out.
    EXPECT_EQ(closestName(near, {near + "b"}), "");
    // The counterpart: within the limit, two swapped letters still find `sprite`, and the other
    // candidate is passed over.
    EXPECT_EQ(closestName("spirte", {"sprite", "position"}), "sprite");
}

// The binding to `Gone` is listed first on purpose: skipping it must not keep the one after it
// from running.
TEST_F(SceneFilesTest, BindingToADestroyedTargetIsSkippedWithAWarning) {
    write("0-s.json", R"({ "index": 0, "objects": [
  { "name": "Gun", "components": [ { "type": "Probe",
      "onFire": [ { "target": "Gone", "component": "Probe", "op": "Fire" },
                  { "target": "Gun", "component": "Probe", "op": "Fire" } ] } ] },
  { "name": "Gone", "components": [ { "type": "Probe" } ] } ] })");
    Assets assets(root);
    SceneFiles scenes(assets);
    Engine engine(registry, store, device);
    engine.log().setStderr(false);
    // Installed before the scene loads, so a warning from loading would be collected too and break
    // the count of one at the end.
    engine.log().addSink([this](LogLevel l, const std::string& t) {
        if (l == LogLevel::Warning) warnings.push_back(t);
    });
    engine.setAssets(&assets);
    engine.setSceneProvider(&scenes);
    engine.loadScene(0);
    engine.frame(1.0f / 60);
    engine.destroy(*engine.find("Gone"));
    // A frame passes between the destroy request and the event, so the test does not rely on
    // `destroy` taking effect at once.
    engine.frame(1.0f / 60);
    auto* probe = engine.find("Gun")->getComponent<Probe>();
    probe->onFire.invoke();
    // Only the binding to `Gun` itself got through.
    EXPECT_EQ(probe->fired, 1);
    ASSERT_EQ(warnings.size(), 1u);
    // The text still names the component, the object and the operation, although the object has
    // been destroyed by then.
    EXPECT_EQ(warnings[0], "event binding skipped: its target Probe on Gone is gone (operation Fire)");
}

// One row of `kMistakes`: a single scene file with a single mistake, expected to give exactly one
// problem.
struct Mistake {
    const char* what;
    const char* objects;  // the "objects" list of a scene file; line 1 holds the file's opening
    // Matched as a beginning, which lets the sprite row end at "under", where the folder's path
    // would follow.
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
    {"key written twice", R"([
  { "name": "A", "components": [ { "type": "Probe" } ],
    "components": [] } ])",
     "3: \"components\" is written twice in one object, and only the later one would count"},
};

TEST_F(SceneFilesTest, EachKindOfMistakeNamesLineObjectComponentAndField) {
    for (const Mistake& m : kMistakes) {
        // The same name is used for all rows and `write` replaces the file, so nothing has to be
        // cleared between them.
        write("0-test.json", std::string("{ \"index\": 0, \"objects\": ") + m.objects + " }");
        std::vector<std::string> problems = check();
        ASSERT_EQ(problems.size(), 1u) << m.what;
        EXPECT_EQ(problems[0].rfind(file("0-test.json") + ":" + m.message, 0), 0u)
            << m.what << "\n  got: " << problems[0] << "\n  want: " << m.message;
    }
}

// Puts several bad files in one folder and checks them together, so a file that cannot even be
// parsed must not hide the problems of the others.
TEST_F(SceneFilesTest, FileLevelMistakes) {
    write("0-a.json",
          "{\n  \"index\": 0,\n  \"objects\": [\n    { \"name\": \"A\" \"components\": [] }\n  ]\n}\n");
    write("1-b.json", "{ \"objects\": [] }");
    write("2-c.json", "{ \"index\": 3,\n  \"objets\": [] }");
    // `4-d` and `04-e` both read as scene 4 and both agree with their own `index`, so the clash
    // between them is what is left to report.
    write("4-d.json", "{ \"index\": 4 }");
    write("04-e.json", "{ \"index\": 4 }");
    // The name has no index in front, so the complaint is about the file as a whole and carries no
    // line number.
    write("extra.json", "{}");
    std::vector<std::string> problems = check();
    // Searches the whole list, so the test does not fix the order in which files are reported.
    auto has = [&](const std::string& text) {
        for (const std::string& p : problems)
            if (p.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has(file("0-a.json") + ":4:19: JSON syntax error: syntax error while parsing object"));
    EXPECT_TRUE(has(file("1-b.json") + ":1: the scene has no \"index\": add \"index\": 1"));
    EXPECT_TRUE(has(file("2-c.json") + ":1: \"index\" is 3 but the file name says 2: make them agree"));
    EXPECT_TRUE(has(file("2-c.json") + ":2: unknown key \"objets\"; did you mean \"objects\"?"));
    EXPECT_TRUE(has("index 4 is also used by"));
    EXPECT_TRUE(has(file("extra.json") + ": a scene file is named <index>-<name>.json"));
    // Goes over the full list, including problems not looked for above: each must start with the
    // path of the scene folder's root.
    for (const std::string& p : problems) EXPECT_EQ(p.rfind(root.string(), 0), 0u) << p;
}

// The same bad file is seen two ways: `check` returns its mistakes one by one, while a running
// engine logs the failed load and stays in the scene it had.
TEST_F(SceneFilesTest, EveryMistakeOfAFileIsListedAndAFailedLoadKeepsTheScene) {
    write("0-ok.json", R"({ "index": 0, "objects": [ { "name": "Keep" } ] })");
    write("1-bad.json", R"({ "index": 1, "objects": [
  { "name": "A", "components": [ { "type": "Probe", "count": 1.5, "target": "B" } ] },
  { "name": "C", "components": [ { "type": "Nothing" } ] } ] })");
    // The count that is not an integer, the target `B` that does not exist, and the unknown type
    // `Nothing`. The first two are in the same component, so one bad field does not end the
    // search.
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
    // Asks for the bad scene while scene 0 is running. The frame after it gives the load its
    // chance to fail before the state is checked.
    engine.loadScene(1);
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.sceneIndex(), 0);
    EXPECT_NE(engine.find("Keep"), nullptr);
    // `A` is the first object of the bad file, so finding it would mean the scene had been left
    // half built.
    EXPECT_EQ(engine.find("A"), nullptr);
    // One log entry for the failed load, although the file has three mistakes.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field \"count\": expected an integer, got 1.5"), std::string::npos)
        << errors[0];
}

}  // namespace
