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

}  // namespace engine::sdl
