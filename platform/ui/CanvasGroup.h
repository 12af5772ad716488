// Fades and disables a whole branch of the retained UI: alpha multiplies every element below,
// interactable off disables its controls, blocksRaycasts off lets the pointer through, and
// ignoreParentGroups starts afresh from this group.
#pragma once

#include "platform/engine/Component.h"

namespace sf {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips everything below it to its rectangle (axis-aligned).
class RectMask : public Component {};

}  // namespace sf
