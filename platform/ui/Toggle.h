// An on/off control. onValueChanged fires on every change of the value, a click or a set from
// code alike; SetIsOnWithoutNotify changes it silently. The graphic shows while on.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace sf {

class Toggle : public Selectable {
public:
    Graphic* graphic = nullptr;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    unsigned pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
    void OnPointerClick(PointerEventData&) override {
        if (IsInteractable() && isActiveAndEnabled()) SetIsOn(!isOn_);
    }

private:
    void Set(bool on, bool notify) {
        if (on == isOn_) return;
        isOn_ = on;
        if (graphic) graphic->SetEnabled(on);
        if (notify) onValueChanged.Invoke(on);
    }
    bool isOn_ = false;
};

}  // namespace sf
