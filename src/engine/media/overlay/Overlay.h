// The overlay layer: full-screen panels drawn above every scene and canvas, for what the
// outside services show over the app (an ad, the consent form). A panel is a list of drawn
// items in screen pixels (origin bottom-left, y up, like the rest of the engine): filled
// rectangles, sprites, texts and buttons whose click the panel's owner handles itself.
//
// Input: a window backend offers every real pointer event to takePointer() before the engine
// sees it; a press on a panel (anywhere on a modal one, on an item of another) is taken, with
// its moves and release, and the app never sees it. Scenario pointer lines go straight to the
// engine: the overlay takes no scripted input (the scenario plays the user's part on the
// services with its own lines).
//
// Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/media/render/RenderBackend.h"

namespace engine {

class Engine;
class Device;
struct PointerInput;

struct OverlayItem {
    enum class Kind { Rect, Image, Text, Button };
    Kind kind = Kind::Rect;
    Rect rect;                // screen pixels, bottom-left origin
    Color color{1, 1, 1, 1};  // fill, sprite tint, or text colour
    std::string sprite;       // Image
    std::string text;         // Text, Button label
    float fontSize = 24;      // Text, Button
    bool bold = false;        // Text, Button
    TextAlign align = TextAlign::Center;
    Color labelColor{1, 1, 1, 1};   // Button
    std::function<void()> onClick;  // Button: press and release on it
    bool goesBack = false;          // Button: it does what the panel's back does (see reportsBack)
};

class OverlayPanel {
public:
    OverlayPanel& rect(Rect r, Color c);
    OverlayPanel& image(Rect r, std::string sprite, Color tint = {1, 1, 1, 1});
    OverlayPanel& text(Rect r, std::string text, float fontSize, Color c, bool bold = false,
                       TextAlign align = TextAlign::Center);
    OverlayPanel& button(Rect r, std::string label, Color background, Color labelColor, float fontSize,
                         std::function<void()> onClick);

    bool modal = false;  // takes every press while up (a full-screen ad); else only presses on items
    // A strip along the screen's bottom or top edge the panel keeps for itself while up (a banner),
    // in pixels: the interface lays itself out in what is left, so the panel never hides a control.
    float reserveBottom = 0;
    float reserveTop = 0;
    // An area over the scene the panel floats in (a medium rectangle): the controls marked to
    // keep clear of the overlay (ClearOfOverlay) move out of it while the panel is up.
    std::optional<Rect> keepClear;
    int order = 0;  // panels with a higher order draw above and take input first
    // The back key while this panel is the top one that takes it: a modal panel or one with a
    // handler always takes it (a full-screen ad closes when its close button is out, a form
    // steps back a page), so the app behind never sees that back. Others let it through.
    std::function<void()> onBack;
    // The user's going back from this panel (the back key, or a button marked `goesBack`) is
    // told to the overlay's back listeners: no service callback reports it (a landing page), so
    // a recording of the session writes it as a back key, which its replay gives this panel.
    bool reportsBack = false;
    std::vector<OverlayItem> items;
};

class Overlay {
public:
    using PanelId = int;

    explicit Overlay(const Device& device) : device_(device) {}
    // The overlay of `engine` (made on first use).
    static Overlay& of(Engine& engine);

    PanelId show(OverlayPanel panel);             // puts a panel up; ids are never reused
    bool update(PanelId id, OverlayPanel panel);  // replaces its items (a countdown); false if not up
    void hide(PanelId id);                        // takes it down (no-op if not up)
    bool visible(PanelId id) const;
    // Where the topmost button labelled `label` is, if one is up (a scripted session finds
    // what to press this way).
    std::optional<Rect> buttonRect(const std::string& label) const;
    bool modalUp() const;  // a panel that takes every press is up (a full-screen ad)
    bool empty() const { return panels_.empty(); }
    Vec2 screenSize() const;  // the device's, in pixels: where full-screen panels reach

    // The strips the panels up keep at the screen's edges (the largest of each edge's), pixels.
    struct Insets {
        float bottom = 0;
        float top = 0;
    };
    Insets safeInsets() const;
    // The areas of the panels up that marked controls keep clear of, screen pixels.
    std::vector<Rect> keepClearAreas() const;

    // The panels are laid out for one screen size; when the device's changes (a window resized),
    // each listener is told the new size once, before the next frame is drawn, and puts its
    // panels up again for it (update()). The render system calls followScreen() each frame.
    void onResize(std::function<void(Vec2)> listener) { resizeListeners_.push_back(std::move(listener)); }
    void followScreen();

    // A real pointer event; true when a panel took it.
    bool takePointer(const PointerInput& e);
    // The back key (real or scripted: a key is not a pointer line); true when a panel took it.
    bool takeBack();

    // Told, before the panel's handler runs, each time the user goes back from a panel that
    // reports it (see OverlayPanel::reportsBack).
    void onUserBack(std::function<void()> listener) { backListeners_.push_back(std::move(listener)); }

    // Appends the panels' draw commands, lowest order first (the render system calls it last).
    void draw(std::vector<DrawCommand>& out) const;

    // A panel that will come up later (a full-screen ad that has loaded): its draw commands go
    // to the renderer ahead of time (RenderBackend::prepare), so that the frame showing it
    // only draws. The few latest are held until the render system takes them.
    void prepare(const OverlayPanel& panel);
    bool hasPrepared() const { return !prepared_.empty(); }
    std::vector<DrawCommand> takePrepared();

private:
    struct Up {
        PanelId id;
        OverlayPanel panel;
    };
    std::vector<Up> panels_;  // by order, then by when shown
    PanelId nextId_ = 1;
    const Device& device_;
    // The press being tracked: the panel that took it and the button under it, if any.
    PanelId pressPanel_ = 0;
    int pressItem_ = -1;
    std::vector<std::function<void(Vec2)>> resizeListeners_;
    std::vector<std::vector<DrawCommand>> prepared_;  // by panel, oldest first
    static constexpr size_t kPreparedPanels = 4;
    std::vector<std::function<void()>> backListeners_;
    void userWentBack(const OverlayPanel& panel) const;
    std::optional<Vec2> laidOutFor_;
};

}  // namespace engine
