/*
 * Builds and logs one error line for a component, with a placeholder path when it has no object to
 * ask.
 */
#include "game/SceneData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void reportSceneData(const engine::Component& owner, const std::string& what) {
    const std::string path = owner.hasObject() ? owner.gameObject().path() : std::string("(no object)");
    owner.log().error(owner.typeName() + " at " + path + ": " + what);
}

}  // namespace game
