// Fuzz target: the scene-file loader's full check (syntax, nesting, keys, every object,
// component, field, reference and template) of one scene file, over the game's types and the
// repository's assets. Any exception other than the loader's own report is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Assets.h"
#include "engine/media/Media.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneFiles.h"
#include "game/Game.h"

namespace {

namespace fs = std::filesystem;

engine::Registry& registry() {
    static engine::Registry* r = [] {
        auto* out = new engine::Registry;
        engine::registerMediaComponents(*out);
        game::registerGameComponents(*out);
        return out;
    }();
    return *r;
}

// An assets folder of our own whose scene folder holds only the input; the artwork, sounds,
// animations and shared templates are the repository's, so references in good files resolve.
const fs::path& root() {
    // Never destroyed, so the clean-up at exit can still read it.
    static const fs::path* dir = [] {
        auto* d =
            new fs::path(fs::temp_directory_path() / ("smoulder-fuzz-scenes-" + std::to_string(::getpid())));
        fs::remove_all(*d);
        fs::create_directories(*d / "scenes");
        for (const char* sub : {"sprites", "sounds", "animations", "scenes/templates"})
            if (fs::exists(fs::path(SMOULDER_ASSETS_DIR) / sub))
                fs::create_directory_symlink(fs::path(SMOULDER_ASSETS_DIR) / sub, *d / sub);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(root(), ec);
        });
        return d;
    }();
    return *dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = root() / "scenes" / "0-fuzz.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Assets assets(root());
    engine::SceneFiles scenes(assets);
    try {
        scenes.checkAll(registry());
    } catch (const engine::SceneLoadError& e) {
        if (e.problems().empty()) __builtin_trap();
    }
    return 0;
}
