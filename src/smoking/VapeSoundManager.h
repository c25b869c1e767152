// VapeSoundManager: plays the one-shot sounds of the smoking and vape scenes: clip 0 half a
// second into a danger stop, clip 1 on every release.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

namespace game {

class VapeSoundManager : public engine::Component {
public:
    static engine::Ref<VapeSoundManager> inst;  // the live instance, the latest created

    engine::Ref<engine::AudioSource> audiosrc;
    std::vector<engine::AudioClip> clips;

    void playonce(int num);  // clips[num] as a one-shot over whatever the source plays

    // The danger stop's and the release's one-shots through the live instance. With none in the
    // scene they do nothing, so the steps around them still run.
    static void playDanger();
    static void playExhale();

    void awake() override;
    void onDestroy() override;
};

}  // namespace game
