/*
 * Produces the scene description that both drawing loops consume. Sprite names come from the
 * assets directory and are dealt out in turn, while positions and angles come from a generator
 * with a fixed seed. The same assets therefore give the same layout, which keeps the two loops'
 * timings comparable.
 */
#include "Layout.h"

#include <algorithm>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

namespace bench {

namespace {

// Up to eight sprite names (sorted, so the choice is stable), never the particle.
std::vector<std::string> pickSprites(const std::filesystem::path& assets) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a directory that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& e : std::filesystem::directory_iterator(assets / "sprites", ec))
        if (e.path().extension() == ".svg" && e.path().stem() != kParticleSprite)
            names.push_back(e.path().stem());
    std::sort(names.begin(), names.end());
    if (names.size() > 8) names.resize(8);
    // Keeps the list from being empty, since makeLayout() takes indices modulo its size.
    if (names.empty()) names.push_back(kParticleSprite);
    return names;
}

}  // namespace

Layout makeLayout(const std::filesystem::path& root) {
    const engine::Assets assets(root);
    const auto names = pickSprites(root);
    engine::Random random(7);
    Layout l;
    for (const auto& n : names) l.spriteNames += (l.spriteNames.empty() ? "" : " ") + n;
    const float halfW = kWidth / (2 * kPixelsPerUnit);
    for (int i = 0; i < kSprites; ++i) {
        const std::string& name = names[static_cast<size_t>(i) % names.size()];
        const engine::Vec2 natural = assets.sprite(name) ? assets.sprite(name)->size : engine::Vec2{64, 64};
        // Scales by the longer side: 80x20 gives 0.5 and so 40x10. The 1 guards against dividing
        // by zero.
        const float scale = 40.0f / std::max({natural.x, natural.y, 1.0f});  // about 40 pixels across
        l.sprites.push_back({name,
                             natural,
                             {random.range(-halfW, halfW), random.range(-kOrthoSize, kOrthoSize)},
                             random.range(0.0f, 360.0f),
                             scale});
    }
    // The margin of 24 is half the image size, so images stay wholly on screen.
    for (int i = 0; i < kImages; ++i)
        l.images.push_back({names[static_cast<size_t>(i) % names.size()],
                            {random.range(24.0f, kWidth - 24.0f), random.range(24.0f, kHeight - 24.0f)},
                            {48, 48}});
    for (int i = 0; i < kEmitters; ++i)
        l.emitters.push_back({(i % 2 ? 1.2f : -1.2f), (i < 2 ? 2.0f : -2.0f)});
    return l;
}

}  // namespace bench
