// Shadow and outline effects (see Shadow.h).
#include "platform/ui/Shadow.h"

namespace sf {

// Draws an element's mesh again in one colour beneath the original. Both effects pass their
// offsets to AddCopies, which appends vertices and rebuilds the index list, leaving the original
// vertices in place.
void Shadow::AddCopies(UiMesh& mesh, const Vec2* offsets, size_t n) const {
    // Taken before the loop grows the mesh, so later copies duplicate the element and not earlier
    // copies.
    const size_t count = mesh.vertices.size();
    const std::vector<uint32_t> original = mesh.indices;
    std::vector<uint32_t> under;
    for (size_t k = 0; k < n; ++k) {
        // Shifts the indices to the new vertices: with 4 originals, index 3 becomes 7 in the first
        // copy.
        auto base = static_cast<uint32_t>(mesh.vertices.size());
        for (size_t i = 0; i < count; ++i) {
            UiVertex v = mesh.vertices[i];
            v.position += offsets[k];
            float a = effectColor.a * (useGraphicAlpha ? v.color.a : 1.0f);
            v.color = Color(effectColor.r, effectColor.g, effectColor.b, a);
            mesh.vertices.push_back(v);
        }
        for (uint32_t i : original)
            under.push_back(i + base);
    }
    // The copies come first so they draw underneath the element.
    under.insert(under.end(), original.begin(), original.end());
    mesh.indices.swap(under);
}

void Shadow::ModifyMesh(UiMesh& mesh, Rect) {
    AddCopies(mesh, &effectDistance, 1);
}

void Outline::ModifyMesh(UiMesh& mesh, Rect) {
    const Vec2 d = effectDistance;
    const Vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(mesh, offsets, 4);
}

}  // namespace sf
