// Draws a mesh with a material at its node's transform while the component is enabled, its
// node active and `visible` set (game code hides bodies and weapons with it).
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sf {

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    bool visible = true;
    // False for surfaces nothing lies below (the ground): they take the sun's shadow but
    // need not be drawn into it.
    bool castShadows = true;

    bool drawn() const;
};

}  // namespace sf
