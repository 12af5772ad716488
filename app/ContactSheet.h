// The contact sheet scenes: every weapon model (and the effects) laid out in a grid under one
// camera, or one weapon's view model as the player sees it.
#pragma once

#include <string>

namespace sf {
class Context;

// Third-person models in rows, the muzzle to the right; the last cells show a skinned
// first-person AK47 beside its plain third-person copy.
void BuildContactSheet(Context& context);
// False when no such weapon has a model.
bool BuildWeaponView(Context& context, const std::string& weapon);
}  // namespace sf
