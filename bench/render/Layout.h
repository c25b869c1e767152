// The benchmark scene as plain numbers, so the engine scene and the bare loop draw the same.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bench {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kOrthoSize = 4.8f;                            // world units above the centre
constexpr float kPixelsPerUnit = kHeight / (2 * kOrthoSize);  // screen pixels per world unit
constexpr int kSprites = 2000;
constexpr int kImages = 200;
constexpr int kEmitters = 4;
constexpr int kParticlesPerEmitter = 500;
constexpr float kParticleLifetime = 2.0f;  // seconds
constexpr float kParticleSpeed = 1.0f;     // world units per second
constexpr float kParticleStartSize = 0.3f, kParticleEndSize = 0.1f;
constexpr float kFrameSeconds = 1.0f / 60.0f;
const std::string kParticleSprite = "particle_soft";

struct SpritePlacement {
    std::string sprite;
    engine::Vec2 natural;   // the sprite's own size in pixels (100 per world unit)
    engine::Vec2 position;  // world units
    float degrees;
    float scale;
};

struct ImagePlacement {
    std::string sprite;
    engine::Vec2 center;  // screen pixels from the bottom-left
    engine::Vec2 size;
};

struct Layout {
    std::vector<SpritePlacement> sprites;
    std::vector<ImagePlacement> images;
    std::vector<engine::Vec2> emitters;  // world positions
    std::string spriteNames;             // for the report
};

// Seeded: every run draws the same scene. Uses the game's SVG sprites found under `assets`.
Layout makeLayout(const std::filesystem::path& assets);

}  // namespace bench
