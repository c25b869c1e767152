// Builds the frame's draw list (the drawing step) and hands it to the render backend: world
// sprites and particles sorted by sortingOrder then hierarchy order, seen through the main
// camera, then each canvas's images and texts in hierarchy order, canvases by sortingOrder.
// Every buffer is kept between frames, so a steady scene builds its list without allocating.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/media/render/Geometry.h"
#include "engine/media/render/RenderBackend.h"
#include "engine/media/render/Renderers.h"

namespace engine {
class Canvas;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace engine::media {

struct ElementFrame;

class RenderSystem : public EngineSystem {
public:
    void setBackend(RenderBackend* backend) { backend_ = backend; }
    RenderBackend* backend() const { return backend_; }
    void render(Engine& engine) override;

    // The draw list of the current state, without drawing it (tests, benchmarks).
    const std::vector<DrawCommand>& build(Engine& engine);
    Color clearColor() const { return clear_; }
    // Commands held for reuse, in the list and aside: steady while the picture's size is.
    size_t pooledCommands() const { return commands_.size() + spare_.size(); }

private:
    struct WorldItem {
        Component* component;
        bool particles;
        Affine2D toWorld;
    };

    RenderBackend* backend_ = nullptr;
    std::vector<DrawCommand> commands_, spare_, overlayScratch_;
    size_t used_ = 0;
    bool fresh_ = false;            // the open mesh is a new command (dropped if nothing was added)
    std::vector<WorldItem> world_;  // in hierarchy order
    std::vector<uint64_t> order_;   // draw order: sortingOrder, then index into world_
    std::vector<Rect> masks_;
    std::vector<Canvas*> canvases_;
    std::vector<Poly> pieces_, nextPieces_;
    Camera* camera_ = nullptr;
    Affine2D worldToScreen_;
    float pixelsPerUnit_ = 1;
    Vec2 screen_{};
    Color clear_{0, 0, 0, 1};

    void gather(GameObject& object, const Affine2D& parentToWorld);
    void addWorldItem(int order, Component* c, bool particles, const Affine2D& toWorld);
    void setUpCamera(Engine& engine);
    void drawSprite(const SpriteRenderer& sprite, const Affine2D& toWorld);
    float coverFactor(const Vec2 (&corners)[4]) const;
    void drawMasked(DrawMesh& mesh, const Poly& quad, MaskInteraction interaction, Color color);
    void cutAway(const Poly& poly, size_t count);
    void drawParticles(const ParticleSystem& emitter, const Affine2D& toWorld);
    void drawCanvas(Canvas& canvas);
    void drawImage(const Image& image, const ElementFrame& frame);
    void drawText(const Text& text, const ElementFrame& frame);

    DrawCommand& push(DrawCommand::Kind kind);
    DrawMesh& openMesh(const std::string& sprite, Vec2 rasterSize, bool additive);
    void closeMesh();
    void finish();
};

}  // namespace engine::media
