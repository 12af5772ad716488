// Corner gradient effect (see CornerGradient.h).
#include "platform/ui/CornerGradient.h"

namespace sf {

// Multiplies each vertex colour by a blend of the four corner colours, first across, then upwards,
// so existing tints stay. An empty rectangle returns early, avoiding division by zero.
void CornerGradient::ModifyMesh(UiMesh& mesh, Rect r) {
    if (r.width <= 0 || r.height <= 0) return;
    for (UiVertex& v : mesh.vertices) {
        float u = Mathf::Clamp01((v.position.x - r.x) / r.width);
        float t = Mathf::Clamp01((v.position.y - r.y) / r.height);
        Color bottom = Color::Lerp(bottomLeft, bottomRight, u);
        Color top = Color::Lerp(topLeft, topRight, u);
        v.color = v.color * Color::Lerp(bottom, top, t);
    }
}

}  // namespace sf
