#include "GadgetWorld.h"

#include <stdexcept>

#include "engine/media/ui/Ui.h"
#include "engine/store/SettingsStore.h"
#include "gadgets/CollectionViewsManager.h"
#include "gadgets/PreferenceManager.h"
#include "gadgets/ReferenceContainer.h"
#include "platform/Platform.h"

namespace gametest {

// The call is recorded before the failure check, so failed tries count too. A failure leaves `lit`
// as it was: a failed off keeps a lit torch lit.
bool FakeTorch::set(bool on, std::string& error) {
    calls.push_back({engine_.time().frameCount, on, !failing});
    if (failing) {
        error = "torch is busy";
        return false;
    }
    lit = on;
    return true;
}

std::vector<int64_t> FakeTorch::onFrames() const {
    std::vector<int64_t> out;
    for (const TorchCall& c : calls)
        if (c.on && c.ok) out.push_back(c.frame);
    return out;
}

void FakeHaptics::vibrate(float strength, float seconds) {
    calls.push_back("vibrate " + std::to_string(strength).substr(0, 4) + " " +
                    std::to_string(seconds).substr(0, 4));
}

GadgetWorld::GadgetWorld() {
    torch = &platform::attach<platform::Torch>(*engine, std::make_unique<FakeTorch>(*engine));
    haptics = &platform::attach<platform::Haptics>(*engine, std::make_unique<FakeHaptics>());
    // A strip of 8 texels: red, orange, yellow, green, cyan, blue, violet, white; the alpha of
    // each says which it is (0.1 for the first ... 0.8 for the last).
    engine::RenderBackend::Pixels strip{8, 1, {}};
    const uint8_t rgb[8][3] = {{255, 0, 0},   {255, 128, 0}, {255, 255, 0}, {0, 255, 0},
                               {0, 255, 255}, {0, 0, 255},   {128, 0, 255}, {255, 255, 255}};
    // Alpha goes up by 25 a texel, from 25 to 200, so green, the fourth, has 100.
    for (int i = 0; i < 8; ++i)
        strip.rgba.insert(strip.rgba.end(),
                          {rgb[i][0], rgb[i][1], rgb[i][2], static_cast<uint8_t>(25 * (i + 1))});
    renderer.pixels["hue_strip"] = strip;
    media->setRenderBackend(&renderer);
    load(3);
}

GadgetWorld::~GadgetWorld() {
    // The renderer is a member here and dies before the base class tears down the media systems,
    // so they must let go of it first.
    media->setRenderBackend(nullptr);
}

engine::GameObject& GadgetWorld::at(const std::string& path) const {
    engine::GameObject* o = engine->find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
}

void GadgetWorld::choose(int item) {
    auto& views = get<game::CollectionViewsManager>("Menu");
    // Indices 0 to 5 are the lighters; tasers and trimmers, from 6 on, skip this step.
    if (item < 6) views.SelectLighterTorot(item);
    views.SetObject(item);
}

void GadgetWorld::setFlash(int value) {
    engine->settings().setInt(game::PreferenceManager::flashStatus, value);
}
void GadgetWorld::setHaptics(int value) {
    engine->settings().setInt(game::PreferenceManager::hapticStatus, value);
}
void GadgetWorld::setPhotoSafe(int value) {
    engine->settings().setInt(game::PreferenceManager::photoSafeStatus, value);
}

float GadgetWorld::battery() const {
    return game::gadgetBattery();
}

void GadgetWorld::setBattery(float value) {
    game::setGadgetBattery(value);
}

int GadgetWorld::errors() const {
    int n = 0;
    for (const auto& line : logs)
        if (line.rfind("error", 0) == 0) ++n;
    return n;
}

}  // namespace gametest
