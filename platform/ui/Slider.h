// A value between a minimum and a maximum, set by pressing or dragging along its rectangle
// (left to right); the fill and handle follow the value. onValueChanged fires on a change.
#pragma once

#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace sf {

class Slider : public Selectable {
public:
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;

    unsigned pointerEvents() const override {
        return Selectable::pointerEvents() | kBeginDrag | kDrag;
    }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void FromPointer(Vec2 screen);
    void UpdateVisuals();
    float value_ = 0;
};

}  // namespace sf
