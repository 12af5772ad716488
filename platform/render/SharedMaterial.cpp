// Shared materials (see SharedMaterial.h).
#include "platform/render/SharedMaterial.h"

#include "platform/engine/Context.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace sf {

// Looks the name up before making anything, so colour, unlit and transparent matter only when the
// material is new; one already registered comes back unchanged, whatever is passed.
std::shared_ptr<Material> SharedMaterial(Context& ctx, const std::string& name, Color color,
                                         bool unlit, bool transparent) {
    Renderer* renderer = ctx.GetService<Renderer>();
    if (renderer)
        if (auto known = renderer->FindMaterial(name)) return known;
    // GetMaterial also registers it, so the next call finds it.
    auto m = renderer ? renderer->GetMaterial(name) : std::make_shared<Material>(name);
    m->color = color;
    m->unlit = unlit;
    m->transparent = transparent;
    return m;
}

}  // namespace sf
