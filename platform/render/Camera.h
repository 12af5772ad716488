// A camera component: perspective projection, a viewport rectangle on the screen (0..1), a
// depth that orders cameras, a clear colour and a motion-blur amount. It maps world points to
// the viewport and the screen and screen points back to rays.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Mat4.h"

namespace sf {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { SolidColor, DepthOnly, Nothing };

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};  // normalised viewport, origin bottom left
    float depth = 0;        // higher draws later (on top)
    CameraClear clearFlags = CameraClear::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Layers this camera draws (bit per node layer).
    uint32_t cullingMask = 0xFFFFFFFFu;
    // 0: none; towards 1 the previous frames linger longer.
    float motionBlur = 0;

    // The enabled camera tagged "MainCamera" in the current context, else the first enabled
    // camera, else nullptr.
    static Camera* main();

    // Logical screen pixels this camera covers (origin bottom left).
    Rect pixelRect() const;
    float aspect() const;
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // x, y in 0..1 over the viewport (bottom left 0,0); z: distance in front of the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // x, y in logical screen pixels (bottom left origin); z as above.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // z: the distance in front of the camera the point lies at.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    Ray ScreenPointToRay(Vec2 screenPixel) const;

private:
    Vec2 ScreenSize() const;
};

}  // namespace sf
