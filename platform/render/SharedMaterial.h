// The renderer's material of a name, given its look on first use, so every model and effect
// built with that name shares it (a retexture shows on all of them). Without a renderer (a
// headless tool) it is a fresh material.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace sf {

class Context;
class Material;

std::shared_ptr<Material> SharedMaterial(Context& context, const std::string& name, Color color,
                                         bool unlit = false, bool transparent = false);

}  // namespace sf
