// UI-space rectangles (see Collider2D.h).
#include "platform/physics/Collider2D.h"

#include <cmath>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/Physics2DWorld.h"

namespace sf {

// Computes a UI rectangle for overlap tests and keeps the collider registered while enabled. A set
// rectSource overrides size, offset and node. Otherwise fabs keeps mirrored sizes positive: width
// 100 at scale -2 gives 200. The offset is not scaled.
Rect Collider2D::rect() const {
    if (rectSource) return rectSource();
    Vec3 p = node()->position();
    Vec3 s = node()->lossyScale();
    float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
    return {p.x + offset.x - w / 2, p.y + offset.y - h / 2, w, h};
}

bool Collider2D::OverlapsWith(const Collider2D& other) const {
    return rect().Overlaps(other.rect());
}

void Collider2D::OnEnable() {
    Physics2DWorld::Of(context()).Add(this);
}

void Collider2D::OnDisable() {
    // Looks the world up and accepts finding none, so disabling works without one.
    if (auto* world = context().GetService<Physics2DWorld>()) world->Remove(this);
}

}  // namespace sf
