#include "rolling/TobaccoDrag.h"

#include <algorithm>

#include "engine/media/render/Renderers.h"
#include "engine/media/ui/Ui.h"
#include "game/SceneData.h"
#include "rolling/RollingSceneManagerScript.h"

namespace game {

namespace {
constexpr float kDoneButtonWait = 4.0f;  // seconds of work before the step may be finished
constexpr int kStepHints = 2;
}  // namespace

void TobaccoDrag::awake() {
    // May be null when the object has no RectTransform; onDrag then does nothing, while dropping
    // still works.
    rectTransform = gameObject().getComponent<engine::RectTransform>();
    if (!targetClone) reportSceneData(*this, "field \"targetClone\" is not set; nothing drops");
    if (is_dragable) expectSet(*this, canvas, "canvas");
}

void TobaccoDrag::start() {
    // Overwrites whatever was stored in startPos before, so a value set ahead of start has no
    // effect.
    startPos = gameObject().localPosition();
}

void TobaccoDrag::forint() {
    if (!targetClone) return;
    const engine::Camera* camera = engine::Camera::main(engine());
    if (!camera) {
        // Reported once per component, because a drag calls forint again every `speed` seconds and
        // would repeat the message.
        if (!reportedNoCamera_) reportSceneData(*this, "there is no camera to place the pieces with");
        reportedNoCamera_ = true;
        return;
    }
    const engine::Vec2 screen = engine().input().pointerPosition();
    const engine::Vec3 at = camera->screenToWorld({screen.x, screen.y, 0.0f});
    engine::GameObject& piece = engine().instantiate(*targetClone);
    piece.setPosition({at.x, at.y, 0.0f});
    piece.setLocalEulerAngles({0.0f, 0.0f, 0.0f});  // unturned whatever the template says; its look turns
    piece.setParent(gameObject().parent(), true);
    piece.setAsFirstSibling();  // behind the source and the earlier pieces
    // Set after the reparenting: piece and source now share a parent, so equal local scales give
    // equal size.
    piece.setLocalScale(gameObject().localScale());
    pieces_.emplace_back(&piece);
    keepCeiling();
}

void TobaccoDrag::keepCeiling() {
    // The limit is raised to at least 1 before the cast, since a negative int would become a huge
    // size_t and lift the ceiling.
    const size_t ceiling = static_cast<size_t>(std::max(maxPieces, 1));
    // Emptied references at the front go first, then the oldest live piece. With maxPieces 300,
    // the 301st drop destroys the first and leaves 300. An emptied reference behind a live one
    // stays and still counts towards the size.
    while (!pieces_.empty() && (!pieces_.front() || pieces_.size() > ceiling)) {
        if (engine::GameObject* oldest = pieces_.front().get()) engine().destroy(*oldest);
        pieces_.pop_front();
    }
}

int TobaccoDrag::liveCount() const {
    return static_cast<int>(
        std::count_if(pieces_.begin(), pieces_.end(), [](const auto& p) { return bool(p); }));
}

void TobaccoDrag::onPointerDown(const engine::PointerEvent&) {
    forint();
}

void TobaccoDrag::onBeginDrag(const engine::PointerEvent&) {
    if (auto* steps = RollingSceneManagerScript::_instance.get()) {
        for (int i = 0; i < kStepHints; ++i) {
            auto* hint = entryOf(*steps, steps->handIndication, i, "handIndication", "the hint index");
            if (hint && *hint) (*hint)->setActive(false);
        }
        if (!steps->isDoneBtnCheck) steps->invoke("delay", kDoneButtonWait);
    }
    // Must precede startRoutine, since cloning() tests the flag on entry and ends without a drop
    // when it is false.
    isGeneratingClones = true;
    // Without this, an earlier loop would go on dropping beside the new one.
    if (co) stopRoutine(co);
    co = startRoutine(cloning());
}

// One link of the drop chain: a link that finds the flag down ends; otherwise it drops one piece
// `speed` seconds later and hands over to a new link, which tests the flag again at once. So
// anything that clears the flag (not only the release) stops the drops at the next link, and
// each wait is counted from the frame of the previous drop.
engine::Routine TobaccoDrag::cloning() {
    if (!isGeneratingClones) {
        co_await engine::WaitSeconds{0.001f};
        co_return;
    }
    co_await engine::WaitSeconds{speed};
    forint();
    // Stopping the running link from inside itself is allowed: it ends when this body returns.
    if (co) stopRoutine(co);
    co = startRoutine(cloning());
}

void TobaccoDrag::onDrag(const engine::PointerEvent& e) {
    if (!is_dragable || !rectTransform) return;
    const float scale = canvas ? canvas->scale() : 1.0f;
    const engine::Vec2 p = rectTransform->anchoredPosition();
    // Pointer pixels are divided by the canvas scale: at scale 2, a move of 10 pixels shifts the
    // source by 5 units.
    rectTransform->setAnchoredPosition({p.x + e.delta.x / scale, p.y + e.delta.y / scale});
}

void TobaccoDrag::onPointerUp(const engine::PointerEvent&) {
    isGeneratingClones = false;
    if (co) stopRoutine(co);
    co = {};
    gameObject().setLocalPosition(startPos);
}

}  // namespace game
