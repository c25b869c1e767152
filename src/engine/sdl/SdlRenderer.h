// SdlRenderer: draws the engine's draw lists on an SDL_Renderer it does not own: meshes through
// SDL_RenderGeometry, text through SDL_ttf, with clip rects and normal or additive blending.
// Engine screen space has its origin bottom-left with y up; SDL's is top-left, y down.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/render/Damage.h"
#include "engine/sdl/Sdl.h"
#include "engine/sdl/SpriteCache.h"
#include "engine/sdl/TextCache.h"

namespace engine::sdl {

class RasterStore;
struct QuadBlit;

class SdlRenderer : public OffscreenRenderer {
public:
    SdlRenderer(SDL_Renderer* renderer, const Assets& assets, Log& log);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    Vec2 outputSize() const override;
    // Draws the frame; presenting is left to the owner (a screenshot reads the pixels first).
    // A frame identical to the one drawn last is not drawn again: see drewLastFrame(). With
    // partial redraws on, only the places where the list differs from the last one are drawn
    // again (the target must keep its pixels between frames, as a software target does).
    void draw(const std::vector<DrawCommand>& commands, Color clearColor) override;
    // Whether the last draw() changed the picture; when not, there is nothing new to present.
    bool drewLastFrame() const { return drew_; }
    void setPartialRedraw(bool on) { partial_ = on; }
    // What the last draw() changed, in SDL's pixels (top-left origin); empty when it drew the
    // whole target.
    const std::vector<SDL_Rect>& changedRects() const { return changed_; }
    // The next draw() draws even an unchanged frame (the window was exposed or resized, the back
    // buffer is wanted for a screenshot).
    void invalidate() { kept_ = false; }
    // A new scene was loaded: its first drawn frame lets go of the old scene's textures first.
    void sceneChanged() { newScene_ = true; }
    void setRasterStore(const RasterStore* store) { sprites_.setRasterStore(store); }
    // The surface a software renderer draws into (the window's, or the offscreen one), asked for
    // when a frame draws: large one-colour overlays are then blended into it directly.
    void setTargetSurface(std::function<SDL_Surface*()> surface);
    std::optional<Pixels> loadPixels(const std::string& sprite, int width, int height) override;
    // The SVGs of commands drawn later are rasterised on the sprite cache's worker meanwhile;
    // their texts are rendered now, on this thread (SDL_ttf's fonts serve one thread).
    void prepare(const std::vector<DrawCommand>& commands) override {
        sprites_.prepare(commands);
        for (const DrawCommand& c : commands)
            if (c.kind == DrawCommand::Kind::Text) textBounds(c.text);
    }
    bool savePng(const std::filesystem::path& file) override;  // what the renderer holds now

private:
    void drawCommand(const DrawCommand& c);  // a mesh or a text, unless it draws nothing
    void endPass();
    void drawMesh(const DrawMesh& mesh);
    bool drawCloud(const DrawMesh& mesh, SDL_Texture* texture);
    bool blendCloud(const DrawMesh& mesh, SDL_Texture* texture, int step);
    bool spreadCloud();
    bool blendCoverage(const std::shared_ptr<const Coverage>& coverage, const std::vector<int>& indices,
                       int texW, int texH, bool additive);
    void flushLayers();
    void drawTriangles(SDL_Texture* texture, const std::vector<int>& indices);
    void flushGeometry(SDL_Texture* texture);
    void copyQuad(SDL_Texture* texture, const QuadBlit& quad);
    bool blendFill(const QuadBlit& quad);
    void drawText(const DrawText& text);
    Rect boundsOf(const DrawCommand& command, bool* exact, bool* anchored);
    Rect textBounds(const DrawText& text);
    bool damage(const std::vector<DrawCommand>& commands, int width);
    size_t appendedAfter(const std::vector<DrawCommand>& commands) const;
    void drawAppended(const std::vector<DrawCommand>& commands, size_t from);
    std::optional<std::string> prescaleKey(const DrawMesh& mesh, int texW, int texH, const QuadBlit& q) const;
    SDL_Texture* prescale(const std::string& key, SDL_Texture* texture, const QuadBlit& q);
    void dropPrescaled();
    bool insideTarget(const QuadBlit& q) const;
    bool copiesOpaque(const SDL_Rect& src, const SDL_FRect& dst) const;
    bool applyClip(const std::optional<Rect>& clip);  // false: the clip is empty, skip drawing
    SDL_Color toSdl(Color c) const;

    SDL_Renderer* renderer_;
    Log& log_;
    SpriteCache sprites_;
    TextCache texts_;
    int outputHeight_ = 0;
    std::vector<SDL_Vertex> vertices_;  // reused between meshes
    std::vector<int> pending_;          // triangles waiting for SDL_RenderGeometry
    std::vector<SpriteCache::Want> wants_;
    // The last frame drawn, to tell an unchanged frame (an idle menu) from a new one.
    std::vector<DrawCommand> last_;
    Color lastClear_{};
    int lastWidth_ = -1, lastHeight_ = -1;
    std::vector<Rect> lastBounds_, bounds_;      // each command's pixels on screen (engine space)
    std::vector<char> exact_;                    // whether a command draws the same pixels when clipped
    std::vector<char> anchored_, lastAnchored_;  // a cut sprite copied with its texels in place
    std::vector<PixelRect> damage_;              // engine space
    std::vector<SDL_Rect> changed_;
    std::optional<SDL_Rect> region_;  // the damage rectangle being drawn; every clip stays inside it
    struct Prescaled {
        SDL_Texture* texture = nullptr;
        uint64_t lastUse = 0;
        size_t bytes = 0;
    };
    std::map<std::string, Prescaled> prescaled_;  // by sprite, raster, texels and size
    const DrawMesh* mesh_ = nullptr;              // the mesh being drawn
    SDL_Rect opaque_{0, 0, 0, 0};                 // its raster's opaque texels
    std::shared_ptr<const Coverage> coverage_;    // its raster's Coverage, if it has one
    std::optional<SDL_Rect> clip_;                // the clip it is drawn with (none: the target)
    // A cloud of soft particles is blended on the CPU at 1/step of the resolution into one small
    // texture that SDL scales up: a few hundred thousand blends in place of millions.
    struct CloudTexels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    std::map<std::string, CloudTexels> cloudTexels_;  // by sprite: what a cloud's particles sample
    std::vector<float> cloudCells_;                   // premultiplied colour and what shows through
    std::vector<uint32_t> cloudPixels_;
    std::vector<uint32_t> cloudColumns_;        // a quad's texel column for each of its cells
    std::vector<uint32_t> cloudPremultiplied_;  // the same cells' colour and alpha, premultiplied
    std::vector<uint32_t> cloudSpread_;         // a column's two cells and its weight, for spreadCloud
    std::vector<uint16_t> cloudLine_;           // a row of cells, weighed between two rows of the grid
    int cloudStep_ = 0, cloudCellW_ = 0, cloudCellH_ = 0;
    uint64_t cloudBlends_ = 0, cloudUploaded_ = 0;  // clouds blended; the last one cloudTexture_ holds
    SDL_Texture* cloudTexture_ = nullptr;
    int cloudW_ = 0, cloudH_ = 0;
    SDL_FRect cloudAt_{};                // where the blended cloud goes, SDL space
    const DrawMesh* cloudOf_ = nullptr;  // the mesh cloudTexture_ holds this frame
    uint64_t cloudFrame_ = 0;
    bool software_ = false;  // clouds are blended at a lower resolution only there
    std::function<SDL_Surface*()> targetSurface_;
    // Coverage quads waiting to be blended together, all over the same pixels of layersOn_.
    struct Layer {
        std::shared_ptr<const Coverage> coverage;  // held: a later sprite's upload may evict its raster
        const Uint8* texels = nullptr;             // one colour: the first texel under layersAt_'s corner
        const Uint32* colours = nullptr;           // many colours: the same
        size_t pitch = 0;
        uint32_t fade = 255, r = 0, g = 0, b = 0;  // the tint, times the one colour's when there is one
        bool additive = false;
        const uint32_t* cols = nullptr;  // scaled: the texel of each column drawn
        const uint32_t* rows = nullptr;  // and the first texel of each row's
    };
    static constexpr size_t kMaxLayers = 4;
    std::vector<Layer> layers_;
    std::vector<uint32_t> maps_[kMaxLayers];  // the scaled layers' columns and rows
    SDL_Surface* layersOn_ = nullptr;
    SDL_Rect layersAt_{};
    uint64_t frame_ = 0;
    bool partial_ = false;
    bool kept_ = false;  // last_ is what the target holds
    bool drew_ = false;
    bool newScene_ = false;
};

// Writes what `renderer` holds (before it is presented) as a PNG; false after one log line.
bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file, Log& log);

}  // namespace engine::sdl
