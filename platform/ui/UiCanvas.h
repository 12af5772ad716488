// The root of a retained UI tree: a screen-space layer over the whole logical screen. Its
// scale either stays constant or follows the screen against a reference resolution (matching
// width, height or between, on a log scale). Canvases draw in sort order, then creation order.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

class UiCanvas : public Component {
public:
    float scaleFactor = 1;
    // Zero: constant scale. Otherwise the scale follows the screen.
    Vec2 referenceResolution;
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;

    // Canvas units per logical pixel applied (1 / scale).
    float scale() const;
    // Size of the canvas in its own units.
    Vec2 size() const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace sf
