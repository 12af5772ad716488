// Camera projection (see Camera.h).
#include "platform/render/Camera.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/Screen.h"

namespace sf {

Camera* Camera::main() {
    Context* ctx = Context::Current();
    if (!ctx) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : ctx->world.Components<Camera>()) {
        if (!c->enabled()) continue;
        if (c->node()->CompareTag("MainCamera")) return c;
        // Only a fallback: the loop goes on, because a tagged camera further along still wins.
        if (!first) first = c;
    }
    return first;
}

Vec2 Camera::ScreenSize() const {
    if (const Screen* s = context().GetService<Screen>()) return s->size();
    // Without a Screen service the projections still get a usable, non-zero size.
    return {1000, 562};
}

Rect Camera::pixelRect() const {
    Vec2 s = ScreenSize();
    // On a 1000 x 562 screen, rect {0.5, 0, 0.5, 1} gives {500, 0, 500, 562}.
    return {rect.x * s.x, rect.y * s.y, rect.width * s.x, rect.height * s.y};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // An empty rectangle counts as square, which avoids dividing by zero.
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The scale is left at one so that a scaled node does not distort view distances.
    return Mat4::TRS(node()->position(), node()->rotation(), Vec3::one()).Inverse();
}

Mat4 Camera::projectionMatrix() const {
    return Mat4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 view = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vec3 ndc = projectionMatrix().MultiplyPoint(view);
    // x and y go from -1..1 to 0..1, so 0 becomes 0.5. z is taken from view space, not from the
    // projection, so ViewportToWorldPoint can take the result back.
    return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    // Point on the plane `z` in front of the camera, through the viewport position.
    float halfH = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f) * viewport.z;
    float halfW = halfH * aspect();
    // Undoes the 0..1 mapping: viewport x 0.75 lies at half of halfW to the right of the centre.
    Vec3 local{(viewport.x * 2 - 1) * halfW, (viewport.y * 2 - 1) * halfH, viewport.z};
    return node()->position() + node()->rotation() * local;
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    // The ray starts on the near plane, not at the camera. nearClipPlane must be above zero, or
    // origin and camera position coincide and leave no direction.
    Vec3 origin = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    Vec3 dir = (origin - node()->position()).normalized();
    return {origin, dir};
}

Ray Camera::ScreenPointToRay(Vec2 p) const {
    Rect r = pixelRect();
    // Inverse of the last step in WorldToScreenPoint; an axis without extent maps to 0.
    Vec2 v{r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0};
    return ViewportPointToRay(v);
}

}  // namespace sf
