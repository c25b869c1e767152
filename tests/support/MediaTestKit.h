// Fixtures for media-layer tests: a render backend that keeps what it was asked to draw, an
// engine with the media systems installed, and helpers to build interface elements and drive
// the pointer. Other areas' tests may use them to check what reaches the screen.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/media/render/RenderBackend.h"
#include "engine/scene/Registry.h"
#include "support/CoreFixtures.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace mediatest {

// Keeps a copy of the last frame's draw commands.
class RecordingRenderer : public engine::RenderBackend {
public:
    engine::Vec2 size{540, 960};
    std::vector<engine::DrawCommand> commands;
    engine::Color clearColor;
    int frames = 0;
    std::map<std::string, Pixels> pixels;  // what loadPixels answers, by sprite name

    engine::Vec2 outputSize() const override { return size; }
    void draw(const std::vector<engine::DrawCommand>& list, engine::Color clear) override;
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override;
    std::vector<engine::DrawCommand> prepared;  // every prepare()'s commands, in turn
    void prepare(const std::vector<engine::DrawCommand>& list) override {
        prepared.insert(prepared.end(), list.begin(), list.end());
    }

    std::vector<const engine::DrawMesh*> meshes() const;
    std::vector<const engine::DrawText*> texts() const;
};

// Area covered by a mesh's triangles (screen pixels squared).
float meshArea(const engine::DrawMesh& mesh);
// Axis-aligned bounds of a mesh's vertices.
engine::Rect meshBounds(const engine::DrawMesh& mesh);

// Records the pointer callbacks it gets as "down(name)", "click(name)"...
class PointerProbe : public engine::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::vector<engine::PointerEvent> events;
    bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent& e) override { note("down", e); }
    void onPointerUp(const engine::PointerEvent& e) override { note("up", e); }
    void onPointerClick(const engine::PointerEvent& e) override { note("click", e); }
    void onBeginDrag(const engine::PointerEvent& e) override { note("beginDrag", e); }
    void onDrag(const engine::PointerEvent& e) override { note("drag", e); }
    void onEndDrag(const engine::PointerEvent& e) override { note("endDrag", e); }

private:
    void note(const char* what, const engine::PointerEvent& e);
};

// An engine on a 540 x 960 screen with the media systems and a recording renderer.
struct MediaWorld {
    engine::Registry registry;
    coretest::CoreMemoryStore store;
    engine::FixedDevice device;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::MediaSystems> media;
    RecordingRenderer renderer;
    std::vector<std::string> journal;
    std::vector<std::string> warnings, errors;

    MediaWorld();
    ~MediaWorld();

    engine::GameObject& object(const std::string& name, engine::GameObject* parent = nullptr);
    template <class T>
    T& add(engine::GameObject& object) {
        return object.addComponent<T>();
    }
    // A canvas at scale 1 (no scaler) covering the screen.
    engine::Canvas& canvas(const std::string& name = "Canvas", int sortingOrder = 0);
    // An element with a RectTransform: anchors at `anchor`, centred pivot, `size`, at `pos`.
    engine::RectTransform& element(const std::string& name, engine::GameObject& parent, engine::Vec2 pos,
                                   engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f});
    PointerProbe& probe(engine::GameObject& object);

    void down(float x, float y) { engine->input().pushPointer({engine::PointerInput::Kind::Down, {x, y}}); }
    void move(float x, float y) { engine->input().pushPointer({engine::PointerInput::Kind::Move, {x, y}}); }
    void up(float x, float y) { engine->input().pushPointer({engine::PointerInput::Kind::Up, {x, y}}); }
    void frame(int count = 1, bool render = true);
    std::vector<std::string> take();
};

}  // namespace mediatest
