/*
 * Builds the benchmark's layout as engine objects, renders them offscreen and measures where a
 * frame's time goes. The constructor sets up the engine and media systems, puts TimedBackend
 * between the media systems and the offscreen renderer, and then creates the objects. Draw lists
 * pass through that wrapper, whose running total split() resets and reads to tell drawing from the
 * rest. Without an offscreen renderer there is no wrapper and no scene, so ready() must hold
 * before split() or lastCommandCount() is called.
 */
#include "BenchScene.h"

#include <chrono>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/media/fx/ParticleSystem.h"
#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Keeps integers and strings in maps; the benchmark writes no settings.
class MemoryStore : public engine::SettingsStore {
public:
    int getInt(const std::string& key, int fallback) const override {
        auto it = ints_.find(key);
        return it == ints_.end() ? fallback : it->second;
    }
    void setInt(const std::string& key, int value) override { ints_[key] = value; }
    bool hasKey(const std::string& key) const override { return ints_.count(key) > 0; }
    void deleteAll() override {
        ints_.clear();
        strings_.clear();
    }
    std::optional<std::string> getString(const std::string& key) const override {
        auto it = strings_.find(key);
        return it == strings_.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    void setString(const std::string& key, const std::string& value) override { strings_[key] = value; }
    std::map<std::string, int> ints() const override { return ints_; }
    std::map<std::string, std::string> strings() const override { return strings_; }

private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

// A name the assets do not know still yields a 64 by 64 sprite, so the scene keeps as many objects
// as the layout lists.
engine::Sprite spriteOf(const engine::Assets& assets, const std::string& name) {
    return assets.sprite(name).value_or(engine::Sprite{name, {64, 64}, 100});
}

}  // namespace

void TimedBackend::draw(const std::vector<engine::DrawCommand>& commands, engine::Color clearColor) {
    const auto start = Clock::now();
    inner_.draw(commands, clearColor);
    // Adds up over calls, so a run of frames can be averaged; the command count below is that of
    // the latest draw alone.
    drawSeconds += secondsSince(start);
    lastCommands = static_cast<int>(commands.size());
}

BenchScene::BenchScene(const std::filesystem::path& assets, const Layout& layout)
    : assets_(assets), store_(std::make_unique<MemoryStore>()) {
    device_.screen = {kWidth, kHeight};
    engine::registerMediaComponents(registry_);
    engine_ = std::make_unique<engine::Engine>(registry_, *store_, device_);
    engine_->setAssets(&assets_);
    media_ = std::make_unique<engine::MediaSystems>(*engine_);
    offscreen_ = engine::sdl::makeOffscreenRenderer(assets_, engine_->log(), {kWidth, kHeight});
    if (!offscreen_) return;
    timed_ = std::make_unique<TimedBackend>(*offscreen_);
    media_->setRenderBackend(timed_.get());
    buildCamera();
    buildSprites(layout);
    buildCanvas(layout);
    buildEmitters(layout);
}

BenchScene::~BenchScene() {
    // Members are destroyed in reverse order of declaration, so timed_ and offscreen_ go before
    // media_. Detaching here keeps media_ from holding a pointer to a destroyed backend.
    if (media_) media_->setRenderBackend(nullptr);
}

void BenchScene::buildCamera() {
    engine::GameObject& o = engine_->createObject("Main Camera");
    o.setLocalPosition({0, 0, -10});
    // Half the visible height: 9.6 world units span 960 pixels, which gives the 100 pixels per
    // unit of kPixelsPerUnit.
    o.addComponent<engine::Camera>().orthographicSize = kOrthoSize;
}

void BenchScene::buildSprites(const Layout& layout) {
    for (const SpritePlacement& s : layout.sprites) {
        engine::GameObject& o = engine_->createObject("Sprite");
        o.setLocalPosition({s.position.x, s.position.y, 0});
        o.setLocalEulerAngles({0, 0, s.degrees});
        o.setLocalScale({s.scale, s.scale, 1});
        o.addComponent<engine::SpriteRenderer>().setSprite(spriteOf(assets_, s.sprite));
    }
}

// A canvas the size of the screen at scale 1, so canvas units are screen pixels.
void BenchScene::buildCanvas(const Layout& layout) {
    engine::GameObject& canvas = engine_->createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    for (const ImagePlacement& i : layout.images) {
        engine::GameObject& o = engine_->createObject("Image", &canvas);
        auto& rect = o.addComponent<engine::RectTransform>();
        // Both anchors sit on the canvas's bottom-left corner, the origin that
        // ImagePlacement::center counts from. As they coincide, sizeDelta is the image's full
        // size.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.sizeDelta = i.size;
        rect.setAnchoredPosition(i.center);
        o.addComponent<engine::Image>().setSprite(spriteOf(assets_, i.sprite));
    }
}

// Built inactive so the settings are in place before the pool is made and play starts.
void BenchScene::buildEmitters(const Layout& layout) {
    for (size_t e = 0; e < layout.emitters.size(); ++e) {
        engine::GameObject& o = engine_->createObject("Emitter");
        o.setActive(false);
        o.setLocalPosition({layout.emitters[e].x, layout.emitters[e].y, 0});
        auto& p = o.addComponent<engine::ParticleSystem>();
        p.maxParticles = kParticlesPerEmitter;
        // 500 particles over 2 seconds is 250 a second, the rate at which births match deaths just
        // as the pool is full.
        p.emissionRate = kParticlesPerEmitter / kParticleLifetime;
        p.startLifetime = kParticleLifetime;
        p.startSpeed = kParticleSpeed;
        p.directionSpread = 180;
        p.startSize = kParticleStartSize;
        p.endSize = kParticleEndSize;
        // Emitters 1 and 3 are additive, 0 and 2 are not, so both kinds of blending are in the
        // scene.
        p.additive = e % 2 == 1;
        p.sortingOrder = 1;
        o.setActive(true);
    }
}

int BenchScene::liveParticles() const {
    int n = 0;
    for (auto* p : engine_->findAll<engine::ParticleSystem>()) n += p->aliveCount();
    return n;
}

void BenchScene::warmUp() {
    // 150 frames are 2.5 seconds of scene time, longer than the 2-second particle lifetime, so the
    // count has levelled off by the end.
    for (int i = 0; i < 150; ++i) frame();
}

// Times one pass of frames without rendering and one with it, then gets the draw list's share by
// subtraction. If an update takes 1 ms, a full frame 4 ms and the backend 2 ms, the list is 1 ms.
// Noise between the passes lands in that share. The scene moves on by twice `frames`, which must
// be above zero because it is the divisor.
BenchScene::Split BenchScene::split(int frames) {
    auto start = Clock::now();
    for (int i = 0; i < frames; ++i) engine_->frame(kFrameSeconds, false);
    const double update = secondsSince(start) / frames;
    // Clears what warm-up and earlier measured frames have added, so the total covers the second
    // pass alone.
    timed_->drawSeconds = 0;
    start = Clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const double total = secondsSince(start) / frames;
    const double draw = timed_->drawSeconds / frames;
    return {update * 1e3, (total - update - draw) * 1e3, draw * 1e3};
}

}  // namespace bench
