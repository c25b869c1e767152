/*
 * Both methods need an Animator on the same object; onEnable switches it back on after an earlier
 * Stop.
 */
#include "menu/StopAnima.h"

#include "engine/media/anim/Animator.h"
#include "game/Required.h"

namespace game {

void StopAnima::onEnable() {
    auto& animator = required<engine::Animator>(gameObject());
    animator.setEnabled(true);
    animator.rebind();
}

void StopAnima::Stop() {
    required<engine::Animator>(gameObject()).setEnabled(false);
}

}  // namespace game
