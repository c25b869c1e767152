// Objects and services: rotation reads, transforms, hierarchy access, references, input
// sampling, the main-thread queue, the wall clock, assets and the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core/Assets.h"
#include "support/CoreFixtures.h"

using coretest::CoreWorld;

namespace {

TEST(CoreObjects, RotationReadsNormaliseOnceInSinglePrecision) {
    CoreWorld w;
    engine::GameObject& o = w.engine->createObject("O");
    // Reads land in [0, 360): -100 reads 260, and 725 reads 725 - 720 = 5. EXPECT_EQ compares
    // floats exactly, so a read that is off by the last bit fails.
    struct Case {
        float written, read;
    } cases[] = {{-100, 260}, {-110, 250}, {250, 250}, {0, 0},
                 {360, 0},    {725, 5},    {-360, 0},  {-0.0001f, 359.9999f}};
    for (auto c : cases) {
        o.setLocalEulerAngles({0, 0, c.written});
        EXPECT_EQ(o.localEulerAngles().z, c.read) << c.written;
        EXPECT_EQ(o.rotation(), c.read) << c.written;
    }
    o.setLocalEulerAngles({0, 0, -100});
    engine::GameObject& child = w.engine->createObject("C", &o);
    child.setLocalEulerAngles({0, 0, -110});
    // World rotation adds up along the parents: -100 + -110 = -210, which reads as 150. Setting
    // the world angle to 30 next means a local angle of 130.
    EXPECT_EQ(child.rotation(), 150.0f);
    child.setEulerAngles({0, 0, 30});
    EXPECT_EQ(child.rotation(), 30.0f);
}

TEST(CoreObjects, WorldTransformThroughTheParentChain) {
    CoreWorld w;
    engine::GameObject& p = w.engine->createObject("P");
    p.setLocalPosition({10, 0, 1});
    p.setLocalEulerAngles({0, 0, 90});
    p.setLocalScale({2, 2, 1});
    engine::GameObject& c = w.engine->createObject("C", &p);
    c.setLocalPosition({1, 0, 2});
    // The child's (1, 0) is scaled to (2, 0), turned 90 degrees to (0, 2), then moved by (10, 0)
    // to (10, 2). The turn leaves z alone: 1 + 2 = 3.
    EXPECT_EQ(c.position(), (engine::Vec3{10, 2, 3}));
    // The world position is converted back into the parent's space: (-10, 0) turned back is (0,
    // 10), halved is (0, 5), with z at -1.
    c.setPosition({0, 0, 0});
    EXPECT_EQ(c.position(), (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(c.lossyScale(), (engine::Vec3{2, 2, 1}));
    engine::Vec2 back = c.worldToLocal().apply(c.localToWorld().apply({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, 4, 1e-5);
    // Passing true keeps the world position. The local one has to change from (0, 5, -1) to zero,
    // since without a parent both are the same.
    c.setParent(nullptr, true);
    EXPECT_EQ(c.position(), (engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(c.isRoot());
}

TEST(CoreObjects, HierarchyAccessAndClearErrors) {
    CoreWorld w;
    engine::GameObject& canvas = w.engine->createObject("Canvas");
    engine::GameObject& panel = w.engine->createObject("MainPanel", &canvas);
    engine::GameObject& play = w.engine->createObject("Play", &panel);
    w.engine->createObject("Quit", &panel);
    EXPECT_EQ(play.path(), "Canvas/MainPanel/Play");
    EXPECT_EQ(w.engine->find("Canvas/MainPanel/Play"), &play);
    EXPECT_EQ(canvas.findChild("MainPanel/Quit"), &panel.child(1));
    EXPECT_EQ(w.engine->find("Canvas/Nope"), nullptr);
    // The message is checked as well as the type, so the exception is caught by hand, and FAIL()
    // covers the case that nothing is thrown. With two children the valid indices are 0 and 1.
    try {
        panel.child(2);
        FAIL();
    } catch (const engine::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Canvas/MainPanel has no child 2 (it has 2)");
    }
    play.setAsLastSibling();
    EXPECT_EQ(play.siblingIndex(), 1);
    play.setAsFirstSibling();
    EXPECT_EQ(panel.child(0).name(), "Play");
    // Play is a grandchild of Canvas, so this move would close a loop in the hierarchy; it is
    // refused with an exception.
    EXPECT_THROW(canvas.setParent(&play), engine::Error);

    engine::Ref<engine::GameObject> empty;
    try {
        empty->name();
        FAIL();
    } catch (const engine::RefError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "empty reference to a GameObject (the scene did not set it, or it was destroyed)");
    }
    engine::Ref<coretest::CoreRecorder> emptyComponent;
    EXPECT_THROW(emptyComponent->say("x"), engine::RefError);
}

TEST(CoreObjects, InputSamplesTheFramesEvents) {
    engine::Input in;
    using K = engine::PointerInput::Kind;
    // Press and release fall into the same sample. Both edges are reported, while held and the
    // position give the state after the last event.
    in.pushPointer({K::Down, {5, 6}});
    in.pushPointer({K::Up, {7, 8}});
    in.sample();
    EXPECT_TRUE(in.pointerWentDown());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), (engine::Vec2{7, 8}));
    EXPECT_EQ(in.frameEvents().size(), 2u);
    in.pushPointer({K::Down, {1, 1}});
    in.sample();
    // Held carries over from the sample before; the press edge does not, since this sample has
    // just a Move.
    in.pushPointer({K::Move, {2, 2}});
    in.sample();
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_FALSE(in.pointerWentDown());
    EXPECT_EQ(in.pointerPosition(), (engine::Vec2{2, 2}));
    in.sample();
    EXPECT_TRUE(in.frameEvents().empty());
}

TEST(Threads, MainThreadQueueKeepsPerThreadOrderAndRunsOnTheMainThread) {
    CoreWorld w;
    constexpr int kThreads = 6, kPosts = 500;
    // There is one list per posting thread, filled by the callbacks. No lock is needed as long as
    // the callbacks run on the main thread, which offMain checks.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> done{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
                w.engine->mainThread().post([&, t, i] {
                    if (std::this_thread::get_id() != mainId) ++offMain;
                    seen[t].push_back(i);
                });
        });
    // The joins run on a thread of their own so that the main thread can go on with frames while
    // the others are still posting. done is set after the last join, when the posting is over.
    std::thread joiner([&] {
        for (auto& p : posters) p.join();
        done = true;
    });
    while (!done) w.frame();
    joiner.join();
    // Posts can arrive after the last loop frame has emptied the queue and before done is seen;
    // this frame picks them up.
    w.frame();
    EXPECT_EQ(offMain, 0);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPosts));
        for (int i = 0; i < kPosts; ++i) ASSERT_EQ(seen[t][i], i);
    }

    // A callback that posts runs next frame; one that throws is logged and the rest run.
    std::vector<std::string> order;
    w.engine->mainThread().post([&] {
        order.push_back("first");
        w.engine->mainThread().post([&] { order.push_back("next frame"); });
    });
    w.engine->mainThread().post([] { throw std::runtime_error("service broke"); });
    w.engine->mainThread().post([&] { order.push_back("after throw"); });
    w.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "after throw"}));
    w.frame();
    EXPECT_EQ(order.back(), "next frame");
    // There is one error after two frames: the callback that threw is dropped and not tried again.
    ASSERT_EQ(w.errors.size(), 1u);
    EXPECT_EQ(w.errors[0], "main-thread callback failed: service broke");
}

TEST(TimeAndFrameDeltas, WallClockIsSeparateFromGameTime) {
    engine::WallClock clock;
    auto start = engine::WallClock::TimePoint{} + std::chrono::hours(24 * 365 * 50);
    clock.pin(start);
    // A pinned clock stands still between calls, or this exact comparison and the one after
    // advance() could fail.
    EXPECT_EQ(clock.now(), start);
    clock.advance(std::chrono::seconds(90));
    EXPECT_EQ(clock.now(), start + std::chrono::seconds(90));
}

TEST(CoreObjects, AssetsFindFilesAndReadSpriteSizes) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run side by side out of each other's
    // directory.
    fs::path root = fs::temp_directory_path() / ("core-assets-" + std::to_string(::getpid()));
    fs::create_directories(root / "sprites");
    fs::create_directories(root / "sounds");
    // An XML declaration comes before the svg element, and the width has a px unit where the
    // height has none. Neither may disturb the size that is read.
    std::ofstream(root / "sprites" / "ember.svg")
        << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "width=\"120px\" height=\"48\"><rect/></svg>";
    // There is no width or height here, so the size comes from the last two viewBox numbers.
    std::ofstream(root / "sprites" / "box.svg") << "<svg viewBox=\"0 0 64 32\"></svg>";
    {
        std::ofstream png(root / "sprites" / "dot.png", std::ios::binary);
        const unsigned char header[24] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13,
                                          'I',  'H', 'D', 'R', 0,  0,  1,  44, 0, 0, 0, 7};
        png.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    std::ofstream(root / "sounds" / "draw.wav") << "RIFF";
    engine::Assets assets(root);
    EXPECT_EQ(assets.sprite("ember")->size, (engine::Vec2{120, 48}));
    EXPECT_EQ(assets.sprite("box")->size, (engine::Vec2{64, 32}));
    // The file ends after its header, so the size has to be found without any image data.
    EXPECT_EQ(assets.sprite("dot")->size, (engine::Vec2{300, 7}));
    EXPECT_FALSE(assets.sprite("missing"));
    EXPECT_FALSE(assets.sprite(""));
    EXPECT_EQ(assets.audioClip("draw")->name, "draw");
    EXPECT_FALSE(assets.audioClip("silence"));
    EXPECT_TRUE(assets.file("sounds/draw.wav"));
    EXPECT_FALSE(assets.file("sounds/none.wav"));
    fs::remove_all(root);
}

TEST(CoreObjects, RegistryLookups) {
    CoreWorld w;
    const engine::TypeDesc* t = w.registry.find("CoreRecorder");
    ASSERT_NE(t, nullptr);
    // The name and the C++ type lead to the same descriptor object, not to equal copies; r.type()
    // below is compared with this pointer too.
    EXPECT_EQ(w.registry.find(typeid(coretest::CoreRecorder)), t);
    EXPECT_NE(t->op("Hide"), nullptr);
    EXPECT_EQ(t->op("Nope"), nullptr);
    EXPECT_NE(t->field("label"), nullptr);
    EXPECT_NE(w.registry.create("CoreRecorder"), nullptr);
    EXPECT_EQ(w.registry.create("Nope"), nullptr);
    EXPECT_THROW(w.registry.add<coretest::CoreRecorder>("CoreRecorder"), engine::Error);
    EXPECT_STREQ(engine::toString(engine::ArgKind::Float), "float");
    engine::GameObject& o = w.engine->createObject("O");
    auto& r = o.addComponent<coretest::CoreRecorder>();
    EXPECT_EQ(r.type(), t);
    EXPECT_EQ(o.getComponent("CoreRecorder"), &r);
    EXPECT_EQ(w.engine->findAll<coretest::CoreRecorder>().size(), 1u);
}

// A getter inherited from a plain base that sits before the component base (so at an offset
// inside the object) reads the right value, also under the sanitizers' type checks.
struct Tuning {
    float threshold = 2.5f;
    float read() const { return threshold; }

protected:
    ~Tuning() = default;
};
struct Tuned : Tuning, engine::Component {};

TEST(CoreObjects, ReadOnlyGetterFromAPlainBase) {
    engine::Registry registry;
    // &Tuned::read is a pointer to a member of Tuning, because read is declared there. The
    // registered getter has to go from the component to its Tuning part before the call, or it
    // would read the wrong bytes.
    registry.add<Tuned>("Tuned").readOnly<float>("threshold", &Tuned::read);
    Tuned probe;
    // This differs from the default of 2.5, so reading some other, fresh object could not pass for
    // the probe.
    probe.threshold = 0.25f;
    const engine::FieldDesc* f = registry.find("Tuned")->field("threshold");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->set) << "read-only";
    EXPECT_EQ(f->get(&probe).get<float>(), 0.25f);
}

}  // namespace

namespace {

struct LiveBase : engine::Component {};
struct LiveA : LiveBase {};
struct LiveB : LiveBase {};

// The element type of the vector picks the component type that the engine collects.
template <class T>
std::vector<T*> liveOf(engine::Engine& e) {
    std::vector<T*> out;
    e.liveOf(out);
    return out;
}

// The per-type live lists follow every way a component stops being live: disable, object
// deactivation, destruction and a scene unload, and answer for base types too.
TEST(CoreObjects, LiveListsByTypeFollowLiveness) {
    CoreWorld w;
    w.scenes.scenes[0] = [](engine::Engine&) {};
    w.scenes.scenes[1] = [](engine::Engine&) {};
    w.engine->loadScene(0);
    w.frame();
    // The objects are made after the load frame, so components added to them are live at once and
    // can be counted without another frame.
    auto& o1 = w.engine->createObject("O1");
    auto& o2 = w.engine->createObject("O2");
    auto& a1 = o1.addComponent<LiveA>();
    auto& a2 = o2.addComponent<LiveA>();
    auto& b = o2.addComponent<LiveB>();
    EXPECT_EQ(liveOf<LiveA>(*w.engine).size(), 2u);
    EXPECT_EQ(liveOf<LiveBase>(*w.engine).size(), 3u);
    EXPECT_EQ(w.engine->firstLive<LiveB>(), &b);

    a1.setEnabled(false);
    EXPECT_EQ(liveOf<LiveA>(*w.engine), std::vector<LiveA*>{&a2});
    // This takes a2 and b out together; a1 is already disabled, so nothing is left.
    o2.setActive(false);
    EXPECT_TRUE(liveOf<LiveBase>(*w.engine).empty());
    a1.setEnabled(true);
    o2.setActive(true);
    EXPECT_EQ(liveOf<LiveBase>(*w.engine).size(), 3u);
    // b leaves the lists inside the call, before the frame that deletes it.
    w.engine->destroy(b);
    EXPECT_EQ(w.engine->firstLive<LiveB>(), nullptr);
    w.frame();
    // a1 and a2 are still live here, so the empty list at the end is the work of the scene switch.
    w.engine->loadScene(1);
    w.frame();
    EXPECT_TRUE(liveOf<LiveBase>(*w.engine).empty());
}

}  // namespace
