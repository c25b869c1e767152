// TobaccoDrag: a drag source of the rolling workshop (the tobacco pouch, the moistening sponge).
// A press drops one piece under the finger; once a drag has begun a further piece drops every
// `speed` seconds until the finger lifts. A drag begin also hides the step's hand hints and,
// while the done button is held back, schedules its release 4 s later. The source can follow
// the finger and snaps back on release. At most `maxPieces` of its pieces live at once: the
// oldest goes when a new one comes, so the pile still follows the finger.
#pragma once

#include <deque>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace game {

class TobaccoDrag : public engine::Component {
public:
    float speed = 0.2f;                                         // seconds between pieces while dragging
    engine::Ref<engine::Canvas> canvas;                         // its scale turns pointer pixels into units
    std::shared_ptr<const engine::ObjectTemplate> targetClone;  // the piece copied at each drop
    bool is_dragable = false;                                   // the source follows the finger
    bool isGeneratingClones = false;                            // from drag begin until release
    engine::Vec3 startPos{};  // local position at start, restored on release
    int maxPieces = 300;      // live pieces of this source at most

    void forint();  // drops one piece under the finger
    int liveCount() const;

    bool handlesPointer() const override { return true; }
    void awake() override;
    void start() override;
    void onPointerDown(const engine::PointerEvent&) override;
    void onPointerUp(const engine::PointerEvent&) override;
    void onBeginDrag(const engine::PointerEvent&) override;
    void onDrag(const engine::PointerEvent& e) override;

    engine::Routine cloning();

private:
    void keepCeiling();
    engine::Ref<engine::RectTransform> rectTransform;
    engine::RoutineHandle co{};
    std::deque<engine::Ref<engine::GameObject>> pieces_;
    bool reportedNoCamera_ = false;
};

}  // namespace game
