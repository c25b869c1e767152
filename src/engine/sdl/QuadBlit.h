// QuadBlit: recognises two triangles that make an axis-aligned rectangle with one colour and a
// texture window on whole texels, so the renderer can copy it as a rectangle.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

namespace engine::sdl {

struct QuadBlit {
    SDL_FRect dst;  // SDL space (top-left origin)
    SDL_Rect src;   // texels; unused without a texture
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color;
};

// `tri` points at six indices into `v` (SDL-space vertices); texWidth/texHeight are the
// texture's size when `textured`.
// Whether the six indices at `tri` make an axis-aligned rectangle (whatever its colours and
// texture coordinates). SDL's software renderer copies such a pair as a rectangle on its own and
// gets rotated or mirrored texture coordinates wrong, so these must reach it one triangle at a time.
bool isAxisAlignedRect(const std::vector<SDL_Vertex>& v, const int* tri);

std::optional<QuadBlit> findQuadBlit(const std::vector<SDL_Vertex>& v, const int* tri, int texWidth,
                                     int texHeight, bool textured);

// A textured quad like findQuadBlit's but cut anywhere (a sprite partly hidden by a mask, its
// texture window ending inside a texel), drawn at the raster's own size give or take its rounding,
// not mirrored: as the whole texels whose pixel centres it covers, each where the
// uncut sprite would put it, so the pixels it shares with another cut of the same sprite at the
// same place are the same. Empty for any other quad.
std::optional<QuadBlit> findCutBlit(const std::vector<SDL_Vertex>& v, const int* tri, int texWidth,
                                    int texHeight);

}  // namespace engine::sdl
