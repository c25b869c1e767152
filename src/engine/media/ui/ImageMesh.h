// The triangles of an interface image: the whole sprite, or the part its fill amount shows.
#pragma once

#include "engine/core/Assets.h"
#include "engine/media/render/RenderBackend.h"

namespace engine {
class Image;
}

namespace engine::media {

// The rectangle the sprite is drawn in: `rect` itself, or with preserveAspect the largest
// rectangle of the sprite's aspect inside it, placed by `pivot` as the element is.
Rect imageRect(const Image& image, const Sprite& sprite, const Rect& rect, Vec2 pivot);

// Appends the image's triangles (rect in the element's own space) mapped through toScreen.
void appendImage(DrawMesh& mesh, const Image& image, const Rect& rect, Color color, const Affine2D& toScreen);

}  // namespace engine::media
