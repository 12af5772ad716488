// A scroll view: dragging (or the wheel) moves the content inside the viewport, clamped so it
// never leaves a gap; the normalised position is 0..1 per axis (vertical 1 is the top).
#pragma once

#include "platform/ui/PointerHandler.h"
#include "platform/ui/RectTransform.h"

namespace sf {

class ScrollRect : public PointerHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // nullptr: this element
    bool horizontal = true, vertical = true;
    float scrollSensitivity = 20;

    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);

    unsigned pointerEvents() const override { return kBeginDrag | kDrag | kEndDrag | kScroll; }
    void OnDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    RectTransform* View() const;
    // Content bounds and viewport bounds in the viewport's parent frame, y up.
    bool Bounds(Rect& contentRect, Rect& viewRect) const;
    void MoveBy(Vec2 canvasDelta);
};

}  // namespace sf
