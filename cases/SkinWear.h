// Wearing a skin: its texture goes on the two shared weapon materials it names, which every
// model of that weapon draws with, in the menu and in the match alike. Taking it off brings
// back the weapon's own look (the default textures name that look). The worn state lives only
// in the materials; a skin whose materials are missing is skipped.
#pragma once

#include "cases/Skin.h"

namespace sf {
class Context;
}

namespace SkinWear {

// The skin names a first-person weapon material that exists.
bool HasMaterial(sf::Context& context, const Skin& skin);
// The first material's current texture is the skin's texture.
bool IsWorn(sf::Context& context, const Skin& skin);
void Wear(sf::Context& context, const Skin& skin);
void TakeOff(sf::Context& context, const Skin& skin);

}  // namespace SkinWear
