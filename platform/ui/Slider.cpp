// Slider control (see Slider.h).
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/engine/Node.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"

namespace sf {

// Maps a pointer position to a value and the value to the fill and handle anchors. Presses and
// drags go through FromPointer to Set, which also serves the public setters, so clamping and
// rounding apply to each of them.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0 : Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::Set(float v, bool notify) {
    if (!(v == v)) return;  // NaN keeps the old value
    // Sorting the limits lets minValue exceed maxValue, which makes a slider that falls from left
    // to right.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    // Runs even for an unchanged value, so the visuals follow edited limits; listeners hear of
    // real changes only.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (fillRect) fillRect->anchorMax.x = t;
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::FromPointer(Vec2 screen) {
    auto* rt = node()->GetComponent<RectTransform>();
    UiCanvas* canvas = node()->root()->GetComponent<UiCanvas>();
    if (!rt || !canvas) return;
    Vec2 p = Ui::ScreenToCanvas(*canvas, screen);
    Rect r = rt->WorldRect();
    // Guards the division below against a rectangle without width.
    if (r.width <= 0) return;
    Set(minValue + (maxValue - minValue) * Mathf::Clamp01((p.x - r.x) / r.width), true);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) FromPointer(e.position);
}

}  // namespace sf
