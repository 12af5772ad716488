// UI meshes (see Graphic.h).
#include "platform/ui/Graphic.h"

namespace sf {

// Appends four corners, clockwise from bottom left, and two triangles indexed from the current
// vertex count: a second quad uses 4,5,6 and 4,6,7. Swapping v turns y-down pictures upright.
void UiMesh::AddQuad(Rect r, Rect uv, Color c) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMax()}, c});
    vertices.push_back({{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMin()}, c});
    vertices.push_back({{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMin()}, c});
    vertices.push_back({{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMax()}, c});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(base + i);
}

}  // namespace sf
