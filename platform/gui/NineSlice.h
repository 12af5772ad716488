// Nine-slice geometry: a picture with fixed corners and stretched edges and middle. Borders
// wider than the target shrink in proportion so the corners never overlap.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/gui/GuiStyle.h"

namespace sf {

struct SlicePiece {
    Rect rect;  // target, y down
    Rect uv;    // in the picture, 0..1, v down
};

// `border` in picture pixels (left, right, top, bottom); `uv` the part of the picture used.
std::vector<SlicePiece> NineSlice(Rect target, RectOffset border, Vec2 pictureSize,
                                  Rect uv = {0, 0, 1, 1});

}  // namespace sf
