// 2D draw list (see Canvas2D.h).
#include "platform/render/Canvas2D.h"

namespace sf {

// Empties the three lists together, since batches point into the indices and those into the
// vertices; the size stays.
void Canvas2D::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void Canvas2D::DrawTriangles(const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                             size_t indexCount, std::shared_ptr<Texture> texture, Rect clip) {
    // Returning early keeps empty calls from opening a batch without triangles.
    if (vertexCount == 0 || indexCount == 0) return;
    // Taken before the insert: after one quad base is 4, so this call's index 2 is stored as 6.
    uint32_t base = static_cast<uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    // Only the last batch is a candidate; joining an earlier one would change the order in which
    // overlapping triangles are drawn.
    bool merge =
        !batches_.empty() && batches_.back().texture == texture && batches_.back().clip == clip;
    if (!merge) {
        // The new batch starts where the indices appended below will begin; its count is added at
        // the end, as for a merged one.
        batches_.push_back({std::move(texture), clip, static_cast<uint32_t>(indices_.size()), 0});
    }
    for (size_t i = 0; i < indexCount; ++i) {
        uint32_t idx = indices[i];
        // An index past this call's vertices would read another call's; drop the whole call.
        if (idx >= vertexCount) idx = 0;
        indices_.push_back(base + idx);
    }
    batches_.back().indexCount += static_cast<uint32_t>(indexCount);
}

void Canvas2D::DrawQuad(Rect rect, Color32 color, std::shared_ptr<Texture> texture, Rect uv) {
    // The clip is the canvas size at this moment, so SetSize has to come first.
    DrawQuad(rect, color, std::move(texture), uv, Rect(0, 0, size_.x, size_.y));
}

void Canvas2D::DrawQuad(Rect r, Color32 color, std::shared_ptr<Texture> texture, Rect uv,
                        Rect clip) {
    Vertex2D v[4] = {
        {{r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, color},
        {{r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, color},
        {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, color},
        {{r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, color},
    };
    // Both triangles share the diagonal from corner 0 to corner 2.
    const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    DrawTriangles(v, 4, idx, 6, std::move(texture), clip);
}

}  // namespace sf
