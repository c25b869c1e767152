// The interface: canvases with a scaler, rectangle layout, images with fill, text, buttons,
// pointer triggers, grid layout and scrollbars. Interface units are canvas pixels: the screen
// divided by the canvas scale.
#pragma once

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"
#include "engine/scene/Event.h"

namespace engine {

// Root of an interface tree; draws over the world in sibling order (later children on top).
class Canvas : public Component {
public:
    int sortingOrder = 0;  // canvases with higher order draw on top and get events first
    float scale() const;   // from the CanvasScaler on the same object, else 1
    Rect rect() const;     // the canvas's own rectangle in canvas units (origin 0, 0)
};

// scale = 2^lerp(log2(W/RW), log2(H/RH), match), recomputed every frame, where W x H is the
// screen less the strips an overlay panel keeps at its bottom and top edges (a banner ad): a
// scaled canvas lays itself out in that safe area, clear of the banner. With fitInside the
// scale is the smaller of W/RW and H/RH instead: the whole reference rectangle always fits in
// the screen, centred content is pillarboxed in a wide window and letterboxed in a tall one,
// while stretched elements (backgrounds) and edge-anchored ones follow the window's own edges.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;  // 0 follows the width, 1 the height
    bool fitInside = false;
    float scaleFor(Vec2 screen) const;
};

// Layout of an interface element inside its parent's rectangle. The object's local position
// (x, y) is the anchored position: the pivot's offset from the anchor reference point; the
// object's local scale and z rotation apply around the pivot.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // size minus the anchors' span, canvas units

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    Rect rect() const;  // size and position in the parent's space, before rotation and scale
    // The four corners in screen pixels (bottom-left, top-left, top-right, bottom-right).
    void screenCorners(Vec2 out[4]) const;
    bool containsScreenPoint(Vec2 screen) const;
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.

class Image : public Component {
public:
    const Sprite& sprite() const { return sprite_; }
    void setSprite(const Sprite& s) { sprite_ = s; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Clamped to [0, 1] in single precision on every write.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    bool raycastTarget = true;  // takes pointer events
    bool handlesPointer() const override { return false; }

private:
    Sprite sprite_;
    Color color_ = Color::white();
    float fillAmount_ = 1.0f;
};

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(const std::string& t) { text_ = t; }
    float fontSize = 36;  // canvas units
    Color color{1, 1, 1, 1};
    bool bold = false;
    TextAlign alignment = TextAlign::Center;
    bool raycastTarget = true;  // takes pointer events

private:
    std::string text_;
};

// A clickable element. Looks: the target image is tinted (and optionally re-sprited) for the
// normal, pressed and disabled states. Click bindings run inside the click, only while the
// button is live and interactable (docs/engine.md, Pointer input).
class Button : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool v) { interactable_ = v; }
    Event onClick;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Sprite pressedSprite;   // optional
    Sprite disabledSprite;  // optional

    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent&) override;
    void onPointerUp(const PointerEvent&) override;
    void onPointerClick(const PointerEvent&) override;
    bool isPressed() const { return pressed_; }

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

// The tap sound of every button: each click of a live, interactable button plays `clip` as a
// one-shot through the AudioSource on this component's object. The first live one serves every
// button of its engine, so a sound on an object that outlives scene loads is not cut off when a
// tap switches the scene.
class ButtonSound : public Component {
public:
    AudioClip clip;
    float volume = 1.0f;
    static ButtonSound* current(Engine& engine);  // the one serving that engine, if any
    void play();
    void onEnable() override;
    void onDisable() override;

private:
    bool warned_ = false;
};

// Forwards raw pointer events on its element (or collider) to bindings: the inhale button's
// press and release. The drag events are named apart from the callbacks that fire them
// (onBeginDrag, onDrag and onEndDrag are Component's own). While held, the image on its own
// object is drawn tinted by pressedColor and scaled by pressedScale about its centre.
class PointerTrigger : public Component {
public:
    Event onDown, onUp, onClick, onDragBegin, onDragMove, onDragEnd;
    Color pressedColor{1, 1, 1, 1};
    float pressedScale = 1.0f;
    bool isPressed() const { return pressed_; }
    bool handlesPointer() const override { return true; }
    void onPointerDown(const PointerEvent&) override {
        pressed_ = true;
        onDown.invoke();
    }
    void onPointerUp(const PointerEvent&) override {
        pressed_ = false;
        onUp.invoke();
    }
    void onDisable() override { pressed_ = false; }
    void onPointerClick(const PointerEvent&) override { onClick.invoke(); }
    void onBeginDrag(const PointerEvent&) override { onDragBegin.invoke(); }
    void onDrag(const PointerEvent&) override { onDragMove.invoke(); }
    void onEndDrag(const PointerEvent&) override { onDragEnd.invoke(); }

private:
    bool pressed_ = false;
};

// Lays out the active children in a grid of fixed cells, left to right then top to bottom.
class GridLayoutGroup : public Component {
public:
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int constraintCount = 0;   // columns; 0 fits as many as the width allows
    void onEnable() override;  // lays out at once, so the first frame's taps find the cells
    void lateUpdate() override;
    void layout();
};

// A scrollbar with a draggable handle; value 0..1 along its length.
class Scrollbar : public Component {
public:
    enum class Direction { BottomToTop, LeftToRight };
    Ref<RectTransform> handle;
    Direction direction = Direction::BottomToTop;
    float size = 0.2f;  // handle length as a fraction of the bar
    float value() const { return value_; }
    void setValue(float v);
    Event onValueChanged;

    bool handlesPointer() const override { return true; }
    void onEnable() override;
    void onPointerDown(const PointerEvent&) override;
    void onDrag(const PointerEvent&) override;
    // Places the handle inside its parent (the sliding area): centred on the cross axis, its
    // local position along the axis the offset from the area's centre.
    void updateHandle();

private:
    float value_ = 0.0f;
    float dragOffset_ = 0.0f;  // pointer minus handle centre along the axis, at the press
};

}  // namespace engine
