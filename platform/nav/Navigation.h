// The navigation of one context: the mesh of the loaded map that agents walk on. The map
// loader sets it (built from its triangles or from the static colliders); without one,
// agents find no path.
#pragma once

#include <memory>

#include "platform/nav/NavMesh.h"

namespace sf {

class Context;

class Navigation {
public:
    static Navigation& Of(Context& context);

    void SetMesh(std::shared_ptr<const NavMesh> mesh) { mesh_ = std::move(mesh); }
    const NavMesh* mesh() const { return mesh_.get(); }
    // Builds from the static colliders now in the world and uses the result; false (the old
    // mesh kept, the reason logged) when the build fails.
    bool BuildFromScene(Context& context, const NavMeshSettings& settings = {});

private:
    std::shared_ptr<const NavMesh> mesh_;
};

}  // namespace sf
