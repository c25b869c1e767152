#include "smoking/VapeSoundManager.h"

#include "engine/core/Errors.h"
#include "engine/media/audio/AudioSource.h"

namespace game {

engine::Ref<VapeSoundManager> VapeSoundManager::inst;

void VapeSoundManager::awake() {
    inst = this;
}

void VapeSoundManager::onDestroy() {
    if (inst == this) inst = nullptr;
}

void VapeSoundManager::playonce(int num) {
    audiosrc->playOneShot(engine::at(clips, num, "clips"));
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
