// The rectangle of a retained UI element: anchors (fractions of the parent's rectangle),
// pivot, anchored position and size delta, on the canvas (units of the logical screen divided
// by the canvas scale, origin bottom left, y up). Rotation and scale come from the node.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Affine2 Inverse() const;
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 RotateScale(float degrees, Vec2 scale);
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};

    // The rectangle relative to the pivot (as laid out, before rotation and scale).
    Rect rect() const;
    // Its rectangle in the parent's frame, and the map from that frame to the canvas.
    Rect LocalRect(Rect parentRect) const;
    Affine2 LocalToCanvas(Rect parentRect, const Affine2& parentMatrix) const;
    // Axis-aligned bounds on the canvas (y up), rotation and scale of all parents included.
    Rect WorldRect() const;
    void GetWorldCorners(Vec2 corners[4]) const;  // bottom left, top left, top right, bottom right
    // The parent's rectangle and frame map (the whole canvas for a root).
    void ParentFrame(Rect& rect, Affine2& matrix) const;

    void SetSizeWithCurrentAnchors(bool horizontal, float size);
    // Stretch offsets from the anchors' corners.
    void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
    // Places the pivot at a canvas point (y up), whatever the anchors.
    void SetWorldPosition(Vec2 canvasPoint);
    Vec2 WorldPosition() const;
};

}  // namespace sf
