// smoulder-svgsheet: rasterises every SVG of a folder onto one contact sheet PNG.
//
//   smoulder-svgsheet <folder> <out.png> [--cell N] [--cols N] [--match TEXT]
//                     [--bg checker|dark|light] [--scale F] [--no-names]
//
// Each sprite is rasterised with IMG_LoadSizedSVG_RW so it looks the way the engine draws it
// at that size. By default it is fitted into an N x N cell (keeping its aspect ratio); with
// --scale F it is drawn at F times its natural size instead (cells grow to fit).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One sprite waiting to be placed. The surface is held by a raw pointer, so copying an Item shares
// it; the drawing loop in main frees each one after its blit. The natural size is kept only for
// the label.
struct Item {
    std::string name;
    SDL_Surface* image = nullptr;
    int naturalW = 0, naturalH = 0;
};

void usage() {
    std::fprintf(stderr,
                 "usage: smoulder-svgsheet <folder> <out.png> [--cell N] [--cols N] [--match TEXT]\n"
                 "                         [--bg checker|dark|light] [--scale F] [--no-names]\n");
}

// Paints one cell's background. A `bg` other than "dark" or "light", misspelt ones included, falls
// through to the checker.
void fillChecker(SDL_Surface* s, const SDL_Rect& r, const std::string& bg) {
    const Uint32 dark = SDL_MapRGBA(s->format, 24, 18, 16, 255);
    const Uint32 light = SDL_MapRGBA(s->format, 230, 226, 220, 255);
    if (bg == "dark") {
        SDL_FillRect(s, &r, dark);
        return;
    }
    if (bg == "light") {
        SDL_FillRect(s, &r, light);
        return;
    }
    const int tile = 16;
    const Uint32 a = SDL_MapRGBA(s->format, 96, 96, 104, 255);
    const Uint32 b = SDL_MapRGBA(s->format, 140, 140, 150, 255);
    for (int y = 0; y < r.h; y += tile)
        for (int x = 0; x < r.w; x += tile) {
            // Tiles at the right and bottom edges are cut to the rectangle, so a 40-pixel width
            // gives tiles of 16, 16 and 8 and nothing spills into the padding.
            SDL_Rect t{r.x + x, r.y + y, std::min(tile, r.w - x), std::min(tile, r.h - y)};
            SDL_FillRect(s, &t, ((x / tile + y / tile) % 2) ? a : b);
        }
}

}  // namespace

// Exits with 2 for bad usage, 1 when the work fails and 0 once the sheet is saved. All sprites are
// rasterised before the sheet is created, because with --scale the cell size is known only after
// the last one.
int main(int argc, char** argv) {
    if (argc < 3) {
        usage();
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string out = argv[2];
    int cell = 256, cols = 0;
    float scale = 0.0f;
    std::string match, bg = "checker";
    bool names = true;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the value that follows an option and moves `i` onto it, so the loop's own
        // increment then steps to the next option. An option without its value ends the program.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        // atoi turns text that is not a number into 0, which the lower bounds then raise: "--cell
        // abc" gives 16. An explicit --cols is at least 1, so 0 stays free to mean automatic.
        if (a == "--cell")
            cell = std::max(16, std::atoi(next()));
        else if (a == "--cols")
            cols = std::max(1, std::atoi(next()));
        else if (a == "--match")
            match = next();
        else if (a == "--bg")
            bg = next();
        else if (a == "--scale")
            scale = static_cast<float>(std::atof(next()));
        else if (a == "--no-names")
            names = false;
        else {
            usage();
            return 2;
        }
    }

    // No subsystem is requested because the work is done on surfaces in memory, without a window.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Font* font = nullptr;
    // The font stays null with --no-names or when it cannot be opened; the sheet is then made
    // without labels and without room for them.
    if (names && TTF_Init() == 0) font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14);

    std::vector<fs::path> files;
    std::error_code ec;
    // If the folder cannot be opened, the error code is set and the loop body never runs; the
    // check below reports it.
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file() && e.path().extension() == ".svg" &&
            (match.empty() || e.path().stem().string().find(match) != std::string::npos))
            files.push_back(e.path());
    if (ec) {
        std::fprintf(stderr, "cannot read %s: %s\n", folder.c_str(), ec.message().c_str());
        return 1;
    }
    // Directory iteration has no defined order, so sorting is what keeps the sheet's layout
    // repeatable.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no SVG in %s\n", folder.c_str());
        return 1;
    }

    std::vector<Item> items;
    int cellW = cell, cellH = cell;
    for (const auto& f : files) {
        Item it;
        it.name = f.stem().string();
        // This first load only tells the natural size. The file is read again below at the final
        // size, so the vector shapes are rasterised there instead of pixels being stretched.
        SDL_Surface* natural = IMG_Load(f.c_str());
        if (!natural) {
            std::fprintf(stderr, "%s: %s\n", f.c_str(), IMG_GetError());
            continue;
        }
        it.naturalW = natural->w;
        it.naturalH = natural->h;
        SDL_FreeSurface(natural);
        int w, h;
        if (scale > 0.0f) {
            // Adding 0.5 rounds to the nearest pixel: 33 at scale 1.5 gives 50. Cells grow to the
            // largest sprite, so --cell acts as a minimum here.
            w = std::max(1, static_cast<int>(it.naturalW * scale + 0.5f));
            h = std::max(1, static_cast<int>(it.naturalH * scale + 0.5f));
            cellW = std::max(cellW, w);
            cellH = std::max(cellH, h);
        } else {
            // The tighter side decides the factor: 512x128 in a 256 cell gives min(0.5, 2) = 0.5,
            // hence 256x64. The floor of 1 below keeps a very thin sprite from vanishing.
            const float k =
                std::min(static_cast<float>(cell) / it.naturalW, static_cast<float>(cell) / it.naturalH);
            w = std::max(1, static_cast<int>(it.naturalW * k + 0.5f));
            h = std::max(1, static_cast<int>(it.naturalH * k + 0.5f));
        }
        // The sized loader leaves the stream open, so it is closed here whether or not loading
        // worked.
        SDL_RWops* rw = SDL_RWFromFile(f.c_str(), "rb");
        it.image = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!it.image) {
            std::fprintf(stderr, "%s: %s\n", f.c_str(), IMG_GetError());
            continue;
        }
        items.push_back(it);
    }
    if (items.empty()) return 1;

    const int n = static_cast<int>(items.size());
    // Automatic columns aim at a sheet about 1600 pixels wide: 256-pixel cells give 1600 / 264 =
    // 6. The count is then limited to the number of sprites, and rows round up, so 13 sprites in 6
    // columns take 3 rows.
    if (cols == 0) cols = std::max(1, 1600 / (cellW + 8));
    cols = std::min(cols, n);
    const int rows = (n + cols - 1) / cols;
    const int pad = 8, label = font ? 20 : 0;
    const int sheetW = cols * (cellW + pad) + pad;
    const int sheetH = rows * (cellH + pad + label) + pad;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 40, 40, 44, 255));

    for (int i = 0; i < n; ++i) {
        const int cx = pad + (i % cols) * (cellW + pad);
        const int cy = pad + (i / cols) * (cellH + pad + label);
        SDL_Rect r{cx, cy, cellW, cellH};
        fillChecker(sheet, r, bg);
        SDL_Surface* img = items[i].image;
        SDL_SetSurfaceBlendMode(img, SDL_BLENDMODE_BLEND);
        // Centres the sprite in its cell: a 256x64 image in a 256 cell starts 96 pixels down.
        SDL_Rect dst{cx + (cellW - img->w) / 2, cy + (cellH - img->h) / 2, img->w, img->h};
        SDL_BlitSurface(img, nullptr, sheet, &dst);
        if (font) {
            const std::string text = items[i].name + " " + std::to_string(items[i].naturalW) + "x" +
                                     std::to_string(items[i].naturalH);
            SDL_Surface* t = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{235, 225, 210, 255});
            if (t) {
                // The label is cut at the cell's width so that a long name does not run into the
                // next column.
                SDL_Rect td{cx, cy + cellH + 2, std::min(t->w, cellW), t->h};
                SDL_Rect ts{0, 0, td.w, t->h};
                SDL_BlitSurface(t, &ts, sheet, &td);
                SDL_FreeSurface(t);
            }
        }
        SDL_FreeSurface(img);
    }
    const int rc = IMG_SavePNG(sheet, out.c_str());
    if (rc != 0)
        std::fprintf(stderr, "IMG_SavePNG %s: %s\n", out.c_str(), IMG_GetError());
    else
        std::printf("%s: %d sprites, %dx%d\n", out.c_str(), n, sheetW, sheetH);
    SDL_FreeSurface(sheet);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    // Sprites skipped earlier were reported on stderr but do not affect the exit code.
    return rc == 0 ? 0 : 1;
}
