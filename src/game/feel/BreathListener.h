// BreathListener: the microphone's ear in the scenes that answer breath (gadgets, smoking, vape).
// With the breath option on it opens the microphone while its scene is shown and the app has
// the focus, and closes it otherwise. A breath:
// - across a lit lighter closes its cap as a shake does (the flame gutters, goes out as the
//   cap shuts, and the next opening lights it again);
// - just after a draw, while the release's exhaled cloud is coming out, shapes that cloud: it
//   grows with the breath's strength and carries further the longer the breath lasts. The
//   release alone still starts and ends the exhale.
// Only levels are read, block by block; no sound is kept, stored or sent. A microphone that is
// missing or refused switches the option off, with one log line.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/feel/BreathDetector.h"
#include "platform/Microphone.h"

namespace engine {
class ParticleSystem;
}

namespace game::feel {

class BreathListener : public engine::Component {
public:
    // Set when the microphone could not be opened: the option's icon shows it faded.
    static inline bool unavailable = false;

    bool listening() const { return open_; }
    bool hearing() const { return detector_.breathing(); }
    int breaths() const { return breaths_; }     // breaths heard in this scene
    int blownOut() const { return blownOut_; }   // lighters they blew out
    int shaped() const { return shaped_; }       // exhaled clouds they shaped
    float cloudScale() const { return scale_; }  // size of the cloud being shaped, 1 as set

    // Opens the microphone when the option is on and nothing stands in the way; on failure the
    // option goes off. Shared with the option's switch, which tries it the moment it is turned on.
    static bool tryOpen(engine::Engine& engine, const char* who);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;
    void update() override;

private:
    struct Shape {
        engine::Ref<engine::ParticleSystem> cloud;
        float startSize = 0, endSize = 0, startSpeed = 0, startLifetime = 0;
    };
    void listen(bool on);
    void began();
    void blowing(float dt);
    void ended();
    engine::ParticleSystem* exhaleCloud();
    void restore();

    BreathDetector detector_;
    std::vector<platform::MicBlock> blocks_;
    bool open_ = false;
    int breaths_ = 0, blownOut_ = 0, shaped_ = 0;
    float scale_ = 1.0f;
    Shape shape_;
    bool shaping_ = false;
};

}  // namespace game::feel
