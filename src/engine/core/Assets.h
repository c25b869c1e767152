// The asset catalogue: sprites (SVG or PNG), sound clips (WAV), animation data and scene files
// under one root folder the app is given (never the working directory).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

// A sprite by asset name. `size` is its natural size in pixels (the SVG's width and height);
// at `pixelsPerUnit` pixels per world unit. An empty name means no sprite.
struct Sprite {
    std::string name;
    Vec2 size{};
    float pixelsPerUnit = 100.0f;
    bool valid() const { return !name.empty(); }
    friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }
};

// A sound clip by asset name (assets/sounds/<name>.wav). Empty name: none.
struct AudioClip {
    std::string name;
    bool valid() const { return !name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

class Assets {
public:
    explicit Assets(std::filesystem::path root);
    const std::filesystem::path& root() const { return root_; }

    // assets/sprites/<name>.svg or .png; nullopt when there is no such file.
    std::optional<Sprite> sprite(const std::string& name) const;
    std::optional<std::filesystem::path> spriteFile(const std::string& name) const;
    // assets/sounds/<name>.wav
    std::optional<AudioClip> audioClip(const std::string& name) const;
    std::optional<std::filesystem::path> audioClipFile(const std::string& name) const;
    // Any file below the root by relative path ("animations/danger.json").
    std::optional<std::filesystem::path> file(const std::string& relative) const;

private:
    std::filesystem::path root_;
};

}  // namespace engine
