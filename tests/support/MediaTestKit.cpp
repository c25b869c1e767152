/*
 * Lets media tests run the real engine and media systems with a renderer that only keeps what it
 * is given. MediaWorld wires these together and offers short ways to build canvases, elements and
 * probes. A rendered frame leaves its draw commands in the renderer, where meshes() and texts()
 * pick them out and the mesh helpers measure them. Pointer events end up in the probes and in the
 * shared journal.
 */
#include "support/MediaTestKit.h"

#include <algorithm>
#include <cmath>

#include "engine/media/ui/Ui.h"

namespace mediatest {

using namespace engine;

void RecordingRenderer::draw(const std::vector<DrawCommand>& list, Color clear) {
    commands = list;
    clearColor = clear;
    ++frames;
}

std::optional<RenderBackend::Pixels> RecordingRenderer::loadPixels(const std::string& sprite, int, int) {
    auto it = pixels.find(sprite);
    if (it == pixels.end()) return std::nullopt;
    return it->second;
}

// The pointers lead into `commands`, so they hold only until the next draw replaces that list.
std::vector<const DrawMesh*> RecordingRenderer::meshes() const {
    std::vector<const DrawMesh*> out;
    for (const DrawCommand& c : commands)
        if (c.kind == DrawCommand::Kind::Mesh) out.push_back(&c.mesh);
    return out;
}

std::vector<const DrawText*> RecordingRenderer::texts() const {
    std::vector<const DrawText*> out;
    for (const DrawCommand& c : commands)
        if (c.kind == DrawCommand::Kind::Text) out.push_back(&c.text);
    return out;
}

// Adds up half the cross product of each index triple, without regard to winding. The corners
// (0,0), (4,0), (0,2) give 8 * 0.5 = 4. Overlapping triangles count twice, and one or two leftover
// indices are ignored.
float meshArea(const DrawMesh& mesh) {
    float area = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec2 a = mesh.vertices.at(static_cast<size_t>(mesh.indices[i])).position;
        const Vec2 b = mesh.vertices.at(static_cast<size_t>(mesh.indices[i + 1])).position;
        const Vec2 c = mesh.vertices.at(static_cast<size_t>(mesh.indices[i + 2])).position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Covers all vertices, whether an index uses them or not. Vertices from (1,2) to (5,4) give x 1, y
// 2, width 4, height 2; an empty mesh gives a default Rect.
Rect meshBounds(const DrawMesh& mesh) {
    if (mesh.vertices.empty()) return {};
    float x0 = mesh.vertices[0].position.x, x1 = x0, y0 = mesh.vertices[0].position.y, y1 = y0;
    for (const Vertex& v : mesh.vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void PointerProbe::note(const char* what, const PointerEvent& e) {
    // The event is kept even without a journal; only the text line needs one.
    events.push_back(e);
    if (journal) journal->push_back(std::string(what) + "(" + gameObject().name() + ")");
}

MediaWorld::MediaWorld() {
    registerMediaComponents(registry);
    engine = std::make_unique<Engine>(registry, store, device);
    engine->log().setStderr(false);
    engine->log().addSink([this](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
        if (level == LogLevel::Error) errors.push_back(text);
    });
    media = std::make_unique<MediaSystems>(*engine);
    media->setRenderBackend(&renderer);
}

MediaWorld::~MediaWorld() {
    // The media systems were built on the engine, so they go first, whatever the order of the
    // members.
    media.reset();
}

GameObject& MediaWorld::object(const std::string& name, GameObject* parent) {
    return engine->createObject(name, parent);
}

Canvas& MediaWorld::canvas(const std::string& name, int sortingOrder) {
    Canvas& c = object(name).addComponent<Canvas>();
    c.sortingOrder = sortingOrder;
    return c;
}

RectTransform& MediaWorld::element(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size,
                                   Vec2 anchor) {
    GameObject& o = object(name, &parent);
    o.setLocalPosition({pos.x, pos.y, 0});
    auto& rt = o.addComponent<RectTransform>();
    // Both anchors sit at one point and so span no width or height of the parent.
    rt.anchorMin = rt.anchorMax = anchor;
    rt.sizeDelta = size;
    return rt;
}

PointerProbe& MediaWorld::probe(GameObject& o) {
    auto& p = o.addComponent<PointerProbe>();
    p.journal = &journal;
    return p;
}

void MediaWorld::frame(int count, bool render) {
    for (int i = 0; i < count; ++i) engine->frame(1.0f / 60.0f, render);
}

std::vector<std::string> MediaWorld::take() {
    auto out = std::move(journal);
    journal.clear();
    return out;
}

}  // namespace mediatest
