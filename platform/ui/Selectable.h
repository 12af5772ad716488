// Base of the interactive controls: interactable flag (and the canvas groups above), a target
// graphic tinted by the colour block of its state (normal, highlighted, pressed, disabled).
#pragma once

#include "platform/engine/Math.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace sf {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public PointerHandler {
public:
    bool interactable = true;
    ColorBlock colors;
    Graphic* targetGraphic = nullptr;

    // Its own flag and every canvas group above that does not ignore its parents.
    bool IsInteractable() const;
    unsigned pointerEvents() const override {
        return kPointerEnter | kPointerExit | kPointerDown | kPointerUp;
    }
    void OnPointerEnter(PointerEventData&) override { hovered_ = true; }
    void OnPointerExit(PointerEventData&) override { hovered_ = false; }
    void OnPointerDown(PointerEventData&) override { pressed_ = true; }
    void OnPointerUp(PointerEventData&) override { pressed_ = false; }
    void LateUpdate() override { ApplyTint(); }
    void ApplyTint();

protected:
    bool hovered_ = false, pressed_ = false;
};

}  // namespace sf
