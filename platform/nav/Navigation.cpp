// Per-context navigation mesh holder (see Navigation.h).
#include "platform/nav/Navigation.h"

#include "platform/engine/Context.h"

namespace sf {

// Holds one Navigation per context, created by the first call of Of, and replaces its mesh with
// one built from the scene.
Navigation& Navigation::Of(Context& context) {
    if (auto* nav = context.GetService<Navigation>()) return *nav;
    return context.AddService<Navigation>();
}

bool Navigation::BuildFromScene(Context& context, const NavMeshSettings& settings) {
    std::string error;
    auto mesh = NavMesh::BuildFromStaticColliders(context, settings, &error);
    if (!mesh) {
        context.log.Error("Navigation mesh not built: " + error);
        return false;
    }
    // A raw pointer taken from mesh() earlier may dangle after this.
    mesh_ = std::move(mesh);
    return true;
}

}  // namespace sf
