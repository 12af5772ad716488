// Drop shadow and outline effects: copies of an element's mesh in the effect colour, offset by
// the effect distance (x right, y up), drawn under it. The outline draws four such copies.
#pragma once

#include "platform/ui/Graphic.h"

namespace sf {

class Shadow : public MeshEffect {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};
    // Multiply the effect's alpha by the element's own (fading text fades its shadow).
    bool useGraphicAlpha = true;
    void ModifyMesh(UiMesh& mesh, Rect rect) override;

protected:
    void AddCopies(UiMesh& mesh, const Vec2* offsets, size_t n) const;
};

class Outline : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh, Rect rect) override;
};

}  // namespace sf
