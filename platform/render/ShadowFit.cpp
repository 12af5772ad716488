// Sun shadow placement (see ShadowFit.h).
#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

namespace sf {

// Finds the eight world corners of the camera's view out to the given distance, wraps them in a
// sphere and centres an orthographic box on it in the sun's own axes, snapped to texels.
Mat4 FitSunShadow(const CameraView& camera, Vec3 sunDirection, float distance, int mapSize,
                  float reach) {
    Vec3 dir = sunDirection.sqrMagnitude() > 1e-8f ? sunDirection.normalized() : Vec3::down();
    // The camera's near and far planes from its projection (Mat4::Perspective's layout).
    float a = camera.projection.at(2, 2), b = camera.projection.at(2, 3);
    // Solves the depth terms for clip depth -1 here and 1 below: a = 2 and b = -3 give near 1 and
    // far 3. The fallbacks avoid dividing by 0.
    float nearPlane = std::abs(a + 1) > 1e-6f ? -b / (a + 1) : 0.3f;
    float farPlane = std::abs(a - 1) > 1e-6f ? -b / (a - 1) : 1000.0f;
    // The share of the near-to-far depth to cover: planes 1 and 101 with distance 51 give 0.5, so
    // the far corners move halfway in.
    float t = farPlane > nearPlane
                  ? std::clamp((distance - nearPlane) / (farPlane - nearPlane), 0.0f, 1.0f)
                  : 1.0f;
    Mat4 inverse = (camera.projection * camera.view).Inverse();
    Vec3 corners[8];
    Vec3 centre;
    for (int i = 0; i < 4; ++i) {
        float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
        Vec3 n = inverse.MultiplyPoint({x, y, -1}), f = inverse.MultiplyPoint({x, y, 1});
        corners[i] = n;
        corners[i + 4] = n + (f - n) * t;
        centre += corners[i] + corners[i + 4];
    }
    centre = centre / 8.0f;
    float radius = 1;
    for (const Vec3& c : corners)
        radius = std::max(radius, (c - centre).magnitude());
    // Rounding up absorbs small float differences that would otherwise change the texel size
    // between frames.
    radius = std::ceil(radius);

    // Looking along the sun; the centre is moved in whole texels of the light's plane.
    Quat look = Quat::LookRotation(dir, std::abs(dir.y) > 0.99f ? Vec3::forward() : Vec3::up());
    Mat4 lightView = Mat4::TRS(Vec3::zero(), look, Vec3::one()).Inverse();
    Vec3 c = lightView.MultiplyPoint3x4(centre);
    // Radius 32 on a 2048 map gives 0.03125 per texel, so x = 10.04 snaps down to 10.03125.
    float texel = 2 * radius / static_cast<float>(std::max(1, mapSize));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    Mat4 shift;
    shift.at(0, 3) = -c.x;
    shift.at(1, 3) = -c.y;
    shift.at(2, 3) = -c.z;
    return Mat4::Orthographic(radius, radius, -radius - reach, radius) * shift * lightView;
}

}  // namespace sf
