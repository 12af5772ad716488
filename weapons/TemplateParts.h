// Small pieces the object templates are built from: named child nodes, shared materials,
// drawn parts and sound sources. Kept here so the weapon and bot templates look alike.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"

namespace sf {
class AudioSource;
class Context;
class Node;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace sf

namespace template_parts {

// A child node at a local position; inactive when `active` is false.
sf::Node* Child(sf::Context& context, sf::Node* parent, const std::string& name,
                sf::Vec3 local = {}, bool active = true);
// The renderer's material of that name (a fresh one without a renderer), given its colour.
std::shared_ptr<sf::Material> SharedMaterial(sf::Context& context, const std::string& name,
                                             sf::Color color, bool unlit = false);
// A child drawn with `mesh`, scaled to `size`.
sf::MeshRenderer* Part(sf::Context& context, sf::Node* parent, const std::string& name,
                       std::shared_ptr<sf::Mesh> mesh, std::shared_ptr<sf::Material> material,
                       sf::Vec3 local, sf::Vec3 size);
// A sound source on `node` heard in the world: full volume up to `minDistance`, softer beyond.
sf::AudioSource* SpatialSource(sf::Node* node, float minDistance);

}  // namespace template_parts
