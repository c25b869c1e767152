#include "smoking/VapeSoundManager.h"

#include "engine/media/audio/AudioSource.h"
#include "game/SceneData.h"

namespace game {

engine::Ref<VapeSoundManager> VapeSoundManager::inst;

void VapeSoundManager::awake() {
    inst = this;
}

void VapeSoundManager::onDestroy() {
    if (inst == this) inst = nullptr;
}

// A clip the scene does not have is reported and skipped, so the release or danger stop that
// asked for it still runs its other steps.
void VapeSoundManager::playonce(int num) {
    if (const engine::AudioClip* clip = entryOf(*this, clips, num, "clips", "num"))
        audiosrc->playOneShot(*clip);
}

namespace {
constexpr int kDangerClip = 0;
constexpr int kExhaleClip = 1;
}  // namespace

void VapeSoundManager::playDanger() {
    if (VapeSoundManager* sounds = inst.get()) sounds->playonce(kDangerClip);
}

void VapeSoundManager::playExhale() {
    if (VapeSoundManager* sounds = inst.get()) sounds->playonce(kExhaleClip);
}

}  // namespace game
