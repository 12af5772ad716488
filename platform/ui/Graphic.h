// Base of everything the retained UI draws (images, texts): a colour, whether it catches the
// pointer, and the mesh it builds in its rectangle. Mesh effects on the same node (shadow,
// outline, corner gradient) rework the mesh before it reaches the canvas.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace sf {

struct UiVertex {
    Vec2 position;  // in the element's frame, y up
    Vec2 uv;
    Color color;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::shared_ptr<Texture> texture;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // A quad from a rectangle (y up) with uv given y down, as pictures are stored.
    void AddQuad(Rect r, Rect uv, Color c);
};

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Multiplied in by the control that owns this graphic (button states).
    Color tint = Color::white();

    virtual void Populate(UiMesh& mesh, Rect rect) = 0;
};

class MeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh, Rect rect) = 0;
};

}  // namespace sf
