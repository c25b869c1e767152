// Where the text's fonts come from: the copies shipped in the assets (fonts/), else whatever
// fontconfig matches for the same family, so no text vanishes on a system without DejaVu.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine::sdl {

struct FontFiles {
    std::filesystem::path regular;
    std::filesystem::path bold;
};

// The first regular and bold faces that open, looked for in `assetsRoot`/fonts and then through
// fontconfig. nullopt when none opens; `problem` then says where it looked.
std::optional<FontFiles> findFonts(const std::filesystem::path& assetsRoot, std::string* problem = nullptr);

}  // namespace engine::sdl
