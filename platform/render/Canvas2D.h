// The 2D pass that the two UI toolkits draw into after the 3D scene: indexed triangles in
// logical screen pixels (origin top left, y down), textured or plain, clipped to a rectangle.
// The GL renderer draws the list; the null renderer keeps it for tests to inspect.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace sf {

struct Vertex2D {
    Vec2 position;
    Vec2 uv;
    Color32 color;
};

struct DrawBatch2D {
    std::shared_ptr<Texture> texture;  // nullptr: plain colour
    Rect clip;                         // in logical pixels
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Canvas2D {
public:
    // Logical screen size the UI lays out against.
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s) { size_ = s; }

    void Clear();
    // Appends triangles; indices refer to `vertices` of this call.
    void DrawTriangles(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                       size_t indexCount, std::shared_ptr<Texture> texture, Rect clip);
    // One quad with texture coordinates `uv` (0..1, v down).
    void DrawQuad(Rect rect, Color32 color, std::shared_ptr<Texture> texture = nullptr,
                  Rect uv = {0, 0, 1, 1});
    void DrawQuad(Rect rect, Color32 color, std::shared_ptr<Texture> texture, Rect uv, Rect clip);

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<DrawBatch2D>& batches() const { return batches_; }

private:
    Vec2 size_{1000, 562};
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<DrawBatch2D> batches_;
};

}  // namespace sf
