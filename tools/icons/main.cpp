// smoulder-icons SVG DIR SIZE...: rasterises the app icon the way the engine draws its sprites
// and writes DIR/SIZExSIZE/apps/NAME.png for each size, the layout of an icon theme.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: smoulder-icons SVG DIR SIZE...\n");
        return 2;
    }
    const std::filesystem::path svg = argv[1];
    const std::filesystem::path dir = argv[2];
    IMG_Init(IMG_INIT_PNG);
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text that is not a number becomes 0 in atoi and fails the lower bound. Sizes are checked
        // as they come up: with "48 4" the 48 pixel icon is written before the 4 ends the run.
        if (size < 8 || size > 4096) {
            std::fprintf(stderr, "smoulder-icons: a size from 8 to 4096 pixels, got \"%s\"\n", argv[i]);
            return 2;
        }
        SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
        SDL_Surface* image = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
        // The SVG loader leaves the stream open, so it is closed here whether or not loading
        // worked.
        if (rw) SDL_RWclose(rw);
        if (!image) {
            std::fprintf(stderr, "%s: %s\n", svg.c_str(), IMG_GetError());
            return 1;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path out = dir / name / "apps" / (svg.stem().string() + ".png");
        std::error_code ec;
        std::filesystem::create_directories(out.parent_path(), ec);
        // ec is not looked at, so a folder that could not be created shows up here as a failed
        // save. The remaining sizes are still tried, and the exit status stays 1.
        if (IMG_SavePNG(image, out.c_str()) != 0) {
            std::fprintf(stderr, "%s: %s\n", out.c_str(), IMG_GetError());
            status = 1;
        }
        SDL_FreeSurface(image);
    }
    IMG_Quit();
    return status;
}
