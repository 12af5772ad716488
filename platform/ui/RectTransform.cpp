// Rectangles of retained UI elements (see RectTransform.h).
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"
#include "platform/ui/UiCanvas.h"

namespace sf {

// Turns anchors, pivot, position and size delta into rectangles and maps on the canvas.
// ParentFrame recurses up to the root and hands back the parent's rectangle and matrix; LocalRect
// and LocalToCanvas then add this element's own layout, rotation and scale. Nothing is cached, so
// each query walks the parent chain again and sees changes to anchors or nodes at once. The
// setters work backwards from a wanted size, offset or point to the stored fields.
Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    // A map flattened by a zero scale has no inverse; the identity is returned instead of dividing
    // by almost zero.
    if (std::abs(det) < 1e-12f) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2 Affine2::RotateScale(float degrees, Vec2 s) {
    float r = degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scale applies first, then a counter-clockwise turn: 90 degrees with scale (2, 1) sends (1,
    // 0) to (0, 2).
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, 0, 0};
}

Rect RectTransform::rect() const {
    Rect parent;
    Affine2 m;
    ParentFrame(parent, m);
    Rect r = LocalRect(parent);
    Vec2 p = Vec2(r.x + pivot.x * r.width, r.y + pivot.y * r.height);
    return {r.x - p.x, r.y - p.y, r.width, r.height};
}

Rect RectTransform::LocalRect(Rect parent) const {
    Vec2 aMin(parent.x + anchorMin.x * parent.width, parent.y + anchorMin.y * parent.height);
    Vec2 aMax(parent.x + anchorMax.x * parent.width, parent.y + anchorMax.y * parent.height);
    // sizeDelta is added to the span between the anchors. Anchors 0 and 1 in a parent 400 wide
    // with a delta of -20 give 380; a centred pivot at 200 then puts the left edge at 10.
    Vec2 size = aMax - aMin + sizeDelta;
    Vec2 pivotAt =
        Vec2(aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y) +
        anchoredPosition;
    return {pivotAt.x - pivot.x * size.x, pivotAt.y - pivot.y * size.y, size.x, size.y};
}

Affine2 RectTransform::LocalToCanvas(Rect parent, const Affine2& parentMatrix) const {
    Rect r = LocalRect(parent);
    Vec2 p(r.x + pivot.x * r.width, r.y + pivot.y * r.height);
    Vec3 s = node()->localScale();
    float angle = node()->localEulerAngles().z;
    if (angle == 0 && s.x == 1 && s.y == 1) return parentMatrix;
    // Read from right to left: the pivot moves to the origin, the element is scaled and turned
    // there, then it moves back. The pivot therefore stays fixed under the element's own
    // transform.
    return parentMatrix * Affine2::Translate(p) * Affine2::RotateScale(angle, {s.x, s.y}) *
           Affine2::Translate(-p);
}

void RectTransform::ParentFrame(Rect& rect, Affine2& matrix) const {
    Node* parent = node()->parent();
    RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!prt) {
        // A root element: its parent frame is the canvas it sits on (or the screen).
        UiCanvas* canvas = node()->GetComponent<UiCanvas>();
        Vec2 size = canvas ? canvas->size() : Vec2(1000, 562);
        rect = {0, 0, size.x, size.y};
        matrix = {};
        return;
    }
    Rect grand;
    Affine2 grandMatrix;
    // The parent's frame has to be known first, because its rectangle and matrix both depend on
    // it.
    prt->ParentFrame(grand, grandMatrix);
    rect = prt->LocalRect(grand);
    matrix = prt->LocalToCanvas(grand, grandMatrix);
}

void RectTransform::GetWorldCorners(Vec2 corners[4]) const {
    Rect parent;
    Affine2 m;
    ParentFrame(parent, m);
    Rect r = LocalRect(parent);
    Affine2 own = LocalToCanvas(parent, m);
    corners[0] = own.Apply({r.xMin(), r.yMin()});
    corners[1] = own.Apply({r.xMin(), r.yMax()});
    corners[2] = own.Apply({r.xMax(), r.yMax()});
    corners[3] = own.Apply({r.xMax(), r.yMin()});
}

Rect RectTransform::WorldRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    // A turned rectangle can have its extremes at any corner, so all four are compared.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    Rect parent;
    Affine2 m;
    ParentFrame(parent, m);
    // Subtracts what the anchors already span: 200 between them and a wanted size of 150 store
    // -50. The other axis is left alone.
    float span = horizontal ? (anchorMax.x - anchorMin.x) * parent.width
                            : (anchorMax.y - anchorMin.y) * parent.height;
    (horizontal ? sizeDelta.x : sizeDelta.y) = size - span;
}

void RectTransform::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
    sizeDelta = offsetMax - offsetMin;
    // Offsets 10 and -10 give a delta of -20 and, with a centred pivot, a position of 10 - 10 = 0.
    anchoredPosition =
        Vec2(offsetMin.x + sizeDelta.x * pivot.x, offsetMin.y + sizeDelta.y * pivot.y);
}

Vec2 RectTransform::WorldPosition() const {
    Rect parent;
    Affine2 m;
    ParentFrame(parent, m);
    Rect r = LocalRect(parent);
    // The parent's matrix is enough, since the element's own rotation and scale leave its pivot in
    // place.
    return m.Apply({r.x + pivot.x * r.width, r.y + pivot.y * r.height});
}

void RectTransform::SetWorldPosition(Vec2 canvasPoint) {
    Rect parent;
    Affine2 m;
    ParentFrame(parent, m);
    Vec2 local = m.Inverse().Apply(canvasPoint);
    // With the position zeroed, LocalRect shows where the anchors alone put the pivot; the
    // difference to the target is the new position.
    anchoredPosition = Vec2();
    Rect r = LocalRect(parent);
    Vec2 now(r.x + pivot.x * r.width, r.y + pivot.y * r.height);
    anchoredPosition = local - now;
}

}  // namespace sf
