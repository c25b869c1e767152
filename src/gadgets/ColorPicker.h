// ColorPicker and Flickerer: the colour palette. The picker reads the texel of its colour strip
// under the colour scroller's handle every frame and gives it, opaque, to the spark emitters;
// each flicker overlay takes the picked colour and keeps its own animated alpha.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class ParticleSystem;
}  // namespace engine

namespace game {

class ColorPicker : public engine::Component {
public:
    engine::Color output{1, 1, 1, 1};  // the last picked colour
    engine::Ref<engine::ParticleSystem> magic;
    std::vector<engine::Ref<engine::ParticleSystem>> particles;

    // The texel of `imgToPick`'s strip under the scroller's handle; `output` when there is
    // nothing to read (logged once).
    engine::Color Pick(const engine::Image& imgToPick);
    // Texel column or row for a handle at `handle` (local, from the strip's centre) on a strip
    // `size` long whose texture has `texels`; always inside the texture.
    static int texelAt(float handle, float size, int texels);

    void update() override;
    bool handlesPointer() const override { return true; }
    void onPointerClick(const engine::PointerEvent&) override;

private:
    bool warned_ = false;
    void warnOnce(const std::string& why);
};

class Flickerer : public engine::Component {
public:
    // While strobes are limited, the overlay's alpha is sampled this often and held between,
    // so it can flash at most three times a second.
    static constexpr double kSafeHoldSeconds = 1.0 / 6.0;

    engine::Ref<ColorPicker> cp;

    void onEnable() override;
    void update() override;
    void lateUpdate() override;

private:
    engine::Ref<engine::Image> img;
    float heldAlpha_ = 0.0f;
    double heldAt_ = -1e9;
};

}  // namespace game
