// Pictures and weapon materials of the catalogue, by their asset names ("icons/ak47_canopy",
// "textures/ak47_canopy", "materials/ak47"). Pictures come from the renderer's library, read
// from the content folder on first use; without a renderer they are read each time.
#pragma once

#include <memory>
#include <string>

namespace sf {
class Context;
class Material;
class Texture;
}  // namespace sf

// nullptr (logged once per name by the renderer) when the picture cannot be read.
std::shared_ptr<sf::Texture> CasePicture(sf::Context& context, const std::string& name);

// The shared weapon material of that name, made in the renderer's library with its weapon's
// own look when no model has asked for it yet, so the match's models find it as it was left.
// nullptr for an empty name, a name no weapon model uses, or no renderer.
std::shared_ptr<sf::Material> WeaponMaterial(sf::Context& context, const std::string& name);
