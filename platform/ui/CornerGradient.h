// Tints an element's mesh by a colour per corner, blended across its rectangle.
#pragma once

#include "platform/ui/Graphic.h"

namespace sf {

class CornerGradient : public MeshEffect {
public:
    Color topLeft = Color::white(), topRight = Color::white();
    Color bottomLeft = Color::white(), bottomRight = Color::white();
    void ModifyMesh(UiMesh& mesh, Rect rect) override;
};

}  // namespace sf
