// Interactive control base (see Selectable.h).
#include "platform/ui/Selectable.h"

#include "platform/engine/Node.h"
#include "platform/ui/CanvasGroup.h"

namespace sf {

// Decides whether a control accepts input and colours its graphic to match. Pointer handlers just
// set flags; LateUpdate turns them into a tint through ApplyTint, where disabled beats pressed and
// pressed beats hovered.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (Node* n = node(); n; n = n->parent()) {
        if (auto* g = n->GetComponent<CanvasGroup>()) {
            if (!g->interactable) return false;
            // Checked after the group's own flag, so a group that ignores its parents can still
            // disable the control.
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

void Selectable::ApplyTint() {
    if (!targetGraphic || !targetGraphic->alive()) return;
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
              : hovered_        ? colors.highlightedColor
                                : colors.normalColor;
    targetGraphic->tint = c * colors.colorMultiplier;
}

}  // namespace sf
