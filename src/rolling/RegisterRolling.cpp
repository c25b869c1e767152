// The rolling workshop's component list.
#include "engine/media/anim/Animator.h"
#include "engine/media/ui/Ui.h"
#include "engine/scene/Codecs.h"
#include "engine/scene/Registry.h"
#include "game/Subsystems.h"
#include "rolling/RollingSceneManagerScript.h"
#include "rolling/ShredLook.h"
#include "rolling/TobaccoDrag.h"
#include "rolling/TobacooGenerator.h"
#include "smoking/AcclerometerCig.h"

namespace game {

namespace {

// Pairs the name strings with member pointers; a name need not equal its member, but code that
// uses one by string must match it. "delay" is such a case: TobaccoDrag::onBeginDrag passes that
// string to invoke, so rename both together.
void registerSteps(engine::Registry& registry) {
    using R = RollingSceneManagerScript;
    registry.add<R>("RollingSceneManagerScript")
        .staticField("_instance", &R::_instance)
        .field("handIndication", &R::handIndication)
        .field("_textstoInd", &R::_textstoInd)
        .field("textsImg", &R::textsImg)
        .field("doneBtn", &R::doneBtn)
        .field("countTask", &R::countTask)
        .field("Tobacoo", &R::Tobacoo)
        .field("Saliva", &R::Saliva)
        .field("_Acclerometer", &R::_Acclerometer)
        .field("isDoneBtnCheck", &R::isDoneBtnCheck)
        .field("rollarPage", &R::rollarPage)
        .field("rot", &R::rot)
        .op("TaskDone", &R::TaskDone)
        .op("delay", &R::delay)
        .op("home", &R::home);
}

void registerPieces(engine::Registry& registry) {
    using D = TobaccoDrag;
    // pieceCount is read-only because liveCount computes it from the piece list at each call;
    // there is no stored number to write.
    registry.add<D>("TobaccoDrag")
        .field("speed", &D::speed)
        .field("canvas", &D::canvas)
        .field("targetClone", &D::targetClone)
        .field("is_dragable", &D::is_dragable)
        .field("isGeneratingClones", &D::isGeneratingClones)
        .field("startPos", &D::startPos)
        .field("maxPieces", &D::maxPieces)
        .readOnly("pieceCount", &D::liveCount)
        .op("forint", &D::forint);
    using G = TobacooGenerator;
    // timeGap is private in the class and is exposed through gap(), so the frame count can be read
    // here but not set.
    registry.add<G>("TobacooGenerator")
        .field("isGeneratingClones", &G::isGeneratingClones)
        .field("maxCopies", &G::maxCopies)
        .readOnly("timeGap", &G::gap)
        .readOnly("copyCount", &G::liveCount);
    // ShredLook reads these five fields once, in awake, and then disables itself. A value written
    // after that no longer changes the copy's look.
    registry.add<ShredLook>("ShredLook")
        .field("sprites", &ShredLook::sprites)
        .field("turn", &ShredLook::turn)
        .field("scatter", &ShredLook::scatter)
        .field("sizeMin", &ShredLook::sizeMin)
        .field("sizeMax", &ShredLook::sizeMax);
}

}  // namespace

// The one function here visible to other source files; the two helpers sit in the unnamed
// namespace. A new rolling component needs its own add call in one of them.
void registerRollingComponents(engine::Registry& registry) {
    registerSteps(registry);
    registerPieces(registry);
}

}  // namespace game
