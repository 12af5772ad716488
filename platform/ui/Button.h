// A clickable control: a click while interactable runs onClick.
#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace sf {

class Button : public Selectable {
public:
    UiEvent<> onClick;
    unsigned pointerEvents() const override { return Selectable::pointerEvents() | kPointerClick; }
    void OnPointerClick(PointerEventData&) override {
        if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
    }
};

}  // namespace sf
