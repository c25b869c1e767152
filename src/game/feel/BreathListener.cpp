/*
 * Turns microphone levels into breath events and applies them to lit lighters and the exhaled
 * cloud. Enabling, disabling, destruction and focus changes all go through listen(), the one place
 * that changes open_ and resets the detector. Each frame update() feeds the waiting blocks to the
 * detector, lets its events call began() or ended(), then runs blowing() once if a breath is still
 * going. began() saves the cloud's settings in shape_, blowing() scales from that copy, and
 * restore() puts it back.
 */
#include "game/feel/BreathListener.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/media/fx/ParticleSystem.h"
#include "gadgets/AcclerometerLighter.h"
#include "gadgets/Lighter.h"
#include "gadgets/LighterController.h"
#include "game/feel/FeelSettings.h"
#include "game/feel/FlameLean.h"
#include "platform/Platform.h"
#include "smoking/GamePlayManager.h"
#include "vape/VapeGameManager.h"

namespace game::feel {

// An already open microphone returns at once and leaves `unavailable` as it was. A failure stores
// the option as 0, so later listen(true) calls stop at the micOn check instead of trying and
// logging again.
bool BreathListener::tryOpen(engine::Engine& engine, const char* who) {
    platform::Microphone& mic = platform::service<platform::Microphone>(engine);
    if (mic.isOpen()) return true;
    std::string error;
    if (mic.open(error)) {
        unavailable = false;
        return true;
    }
    unavailable = true;
    engine.settings().setInt(kMicKey, 0);
    engine.log().warning(std::string(who) + ": the microphone cannot be used (" + error +
                         "); breath control is switched off");
    return false;
}

void BreathListener::listen(bool on) {
    platform::Microphone& mic = platform::service<platform::Microphone>(engine());
    // open_ makes repeated calls harmless: onDisable followed by onDestroy closes the microphone
    // once.
    if (on && !open_) {
        if (!micOn(engine().settings())) return;
        open_ = tryOpen(engine(), "Breath");
        detector_ = BreathDetector{};
    } else if (!on && open_) {
        mic.close();
        open_ = false;
        // No Ended event can come from a closed microphone, so the cloud is restored here, before
        // the detector is replaced.
        if (detector_.breathing()) ended();
        detector_ = BreathDetector{};
    }
}

void BreathListener::onEnable() {
    listen(engine().hasFocus());
}
void BreathListener::onDisable() {
    listen(false);
}
void BreathListener::onDestroy() {
    listen(false);
}
void BreathListener::onApplicationFocus(bool focused) {
    // Focus can return while this component is not live; the microphone must then stay closed.
    listen(focused && isLive());
}

void BreathListener::update() {
    if (!open_) return;
    blocks_.clear();
    platform::service<platform::Microphone>(engine()).take(blocks_);
    for (const platform::MicBlock& b : blocks_) {
        switch (detector_.feed(b.level, b.seconds)) {
            case BreathDetector::Event::Began:
                began();
                break;
            case BreathDetector::Event::Ended:
                ended();
                break;
            case BreathDetector::Event::None:
                break;
        }
    }
    if (detector_.breathing()) blowing(engine().time().deltaTime);
}

engine::ParticleSystem* BreathListener::exhaleCloud() {
    // A live GamePlayManager decides alone: if its smoke2 is empty the result is null and no vape
    // manager is searched.
    if (GamePlayManager* g = GamePlayManager::instance.get(); g && g->isLive()) return g->smoke2.get();
    for (VapeGameManager* v : engine().findAll<VapeGameManager>())
        if (v->isLive()) return v->smoke.get();
    return nullptr;
}

void BreathListener::began() {
    ++breaths_;
    const float strength = detector_.strength();
    for (LighterController* c : engine().findAll<LighterController>()) {
        if (!c->isLive() || !c->isTapped || !c->flame || !c->flame->activeSelf()) continue;
        Lighter* lighter = c->gameObject().getComponent<Lighter>();
        // Only a lighter whose CloseCap returns true is counted and given a gust, from 0.6 for the
        // weakest breath to 1 for the strongest.
        if (!lighter || !AcclerometerLighter::CloseCap(*lighter)) continue;
        ++blownOut_;
        if (FlameLean* look = c->flame->getComponentInChildren<FlameLean>())
            look->gust(0.6f + 0.4f * strength);
    }
    // A breath while the release's cloud is still coming out is the player exhaling into it.
    engine::ParticleSystem* cloud = exhaleCloud();
    if (!cloud || !cloud->isEmitting()) return;
    shape_ = {cloud, cloud->startSize, cloud->endSize, cloud->startSpeed, cloud->startLifetime};
    shaping_ = true;
    ++shaped_;
}

void BreathListener::blowing(float dt) {
    engine::ParticleSystem* cloud = shape_.cloud.get();
    if (!shaping_ || !cloud) return;
    if (!cloud->isEmitting()) {  // the release's exhale is over: so is the shaping
        restore();
        return;
    }
    const float strength = detector_.strength();
    // Size follows how hard the breath blows; reach follows how long it has gone on.
    scale_ = 1.0f + 0.9f * strength;
    // After 1 s at strength 0.5, reach is 1.4 and scale_ 1.45, so lifetime grows by 1.4 and speed
    // by 1.1 * sqrt(1.4), about 1.3. Reach stops growing at about 1.67 s.
    const float reach = std::clamp(0.8f + 0.6f * detector_.seconds(), 0.8f, 1.8f);
    // Always computed from the saved values; scaling the current ones would compound every frame.
    cloud->startSize = shape_.startSize * scale_;
    cloud->endSize = shape_.endSize * scale_;
    cloud->startSpeed = shape_.startSpeed * (0.8f + 0.6f * strength) * std::sqrt(reach);
    cloud->startLifetime = shape_.startLifetime * reach;
    // The puff already out is blown along too, away from the emitter.
    const float angle = (cloud->direction + cloud->gameObject().rotation()) / 57.29578f;
    const engine::Vec2 push{std::cos(angle) * 2.2f * strength * dt, std::sin(angle) * 2.2f * strength * dt};
    for (auto& p : cloud->steerableParticles())
        if (p.alive) p.velocity = p.velocity + push;
}

void BreathListener::ended() {
    restore();
}

// Writes only while shaping_ is set, so the ended() that follows an exhale already over cannot
// overwrite settings changed since.
void BreathListener::restore() {
    if (engine::ParticleSystem* cloud = shape_.cloud.get(); shaping_ && cloud) {
        cloud->startSize = shape_.startSize;
        cloud->endSize = shape_.endSize;
        cloud->startSpeed = shape_.startSpeed;
        cloud->startLifetime = shape_.startLifetime;
    }
    shaping_ = false;
    scale_ = 1.0f;
}

}  // namespace game::feel
