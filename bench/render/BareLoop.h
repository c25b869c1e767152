// BareLoop: the benchmark's yardstick, a hand-written SDL loop that draws the layout's quads
// (one SDL_RenderGeometry call each, as the engine does) and moves its own particles, on a
// software renderer over a memory surface like the engine's offscreen renderer.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "Layout.h"
#include "engine/core/Engine.h"

namespace bench {

class BareLoop {
public:
    BareLoop(const std::filesystem::path& assets, const Layout& layout);
    ~BareLoop();
    BareLoop(const BareLoop&) = delete;
    BareLoop& operator=(const BareLoop&) = delete;

    bool ready() const { return renderer_ != nullptr; }
    void warmUp();  // runs until the particle pools are full
    void frame();
    int quadsPerFrame() const { return quads_; }

private:
    struct Particle {
        engine::Vec2 position, velocity;
        float age = 0, lifetime = 0;
        bool alive = false;
    };
    SDL_Texture* texture(const std::string& sprite, int widthPx);
    void quad(SDL_Texture* texture, engine::Vec2 center, engine::Vec2 size, float degrees, SDL_Color color);
    void simulate();
    void emit(int emitter);

    std::filesystem::path assets_;
    const Layout& layout_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::pair<std::string, int>, SDL_Texture*> textures_;
    std::vector<SDL_Texture*> spriteTextures_, imageTextures_;
    SDL_Texture* particleTexture_ = nullptr;
    std::vector<std::vector<Particle>> pools_;
    std::vector<float> emitCarry_;
    engine::Random random_{11};
    int quads_ = 0;
};

}  // namespace bench
