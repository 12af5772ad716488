// A 4 x 4 matrix in column-major order (as GL reads it), with the few builders the renderer
// and the cameras need on the game's conventions (left-handed, degrees).
#pragma once

#include "platform/engine/Math.h"

namespace sf {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    static Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);
    // Left-handed perspective: the camera looks down +z; depth maps to -1..1.
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Left-handed orthographic box centred on the view axis: x in ±halfWidth, y in ±halfHeight,
    // z from nearPlane to farPlane; depth maps to -1..1.
    static Mat4 Orthographic(float halfWidth, float halfHeight, float nearPlane, float farPlane);
    // Pixel-space orthographic projection with the origin at the top left, y down.
    static Mat4 Ortho2D(float width, float height);
    Mat4 Inverse() const;

    Mat4 operator*(const Mat4& o) const;
    Vec3 MultiplyPoint(Vec3 p) const;  // with the perspective divide
    Vec3 MultiplyPoint3x4(Vec3 p) const;
    Vec3 MultiplyVector(Vec3 v) const;
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
};

}  // namespace sf
