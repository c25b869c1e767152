#include "engine/sdl/Fonts.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <memory>

namespace engine::sdl {

namespace {

constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

// Opening the face is the only check that counts: a file can exist and not be a font.
bool opens(const std::filesystem::path& file) {
    if (file.empty()) return false;
    TTF_Font* f = TTF_OpenFont(file.c_str(), 12);
    if (!f) return false;
    TTF_CloseFont(f);
    return true;
}

// fontconfig's best match for the family and weight, as a file; empty when it has none.
std::filesystem::path fontconfigMatch(bool bold) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return {};
    std::filesystem::path found;
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "DejaVu Sans:bold" : "DejaVu Sans"));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

}  // namespace

std::optional<FontFiles> findFonts(const std::filesystem::path& assetsRoot, std::string* problem) {
    const bool ownInit = TTF_WasInit() == 0;
    if (ownInit && TTF_Init() != 0) {
        if (problem) *problem = std::string("SDL_ttf does not start (") + TTF_GetError() + ")";
        return std::nullopt;
    }
    struct Quit {
        bool own;
        ~Quit() {
            if (own) TTF_Quit();
        }
    } quit{ownInit};
    const std::filesystem::path shipped = assetsRoot / "fonts";
    FontFiles fonts;
    for (bool bold : {false, true}) {
        std::filesystem::path& slot = bold ? fonts.bold : fonts.regular;
        // fontconfig reads its caches: asked only when the shipped copy fails.
        if (auto own = shipped / (bold ? kBoldFile : kRegularFile); opens(own))
            slot = own;
        else if (auto matched = fontconfigMatch(bold); opens(matched))
            slot = matched;
    }
    // A missing weight is drawn in the other rather than not at all.
    if (fonts.regular.empty()) fonts.regular = fonts.bold;
    if (fonts.bold.empty()) fonts.bold = fonts.regular;
    if (fonts.regular.empty()) {
        if (problem)
            *problem = "no font opens: neither " + (shipped / kRegularFile).string() +
                       " nor a match of fontconfig for \"DejaVu Sans\"";
        return std::nullopt;
    }
    return fonts;
}

}  // namespace engine::sdl
