// Pieces of the object templates (see TemplateParts.h).
#include "weapons/TemplateParts.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

namespace template_parts {

// Builds the common pieces of a template by creating a node or component, setting its few values
// and returning a raw pointer for the caller to adjust further. Part builds on Child for its node,
// and takes a material such as SharedMaterial gives.
sf::Node* Child(sf::Context& context, sf::Node* parent, const std::string& name, sf::Vec3 local,
                bool active) {
    sf::Node* n = context.world.CreateNode(name, parent);
    n->SetLocalPosition(local);
    n->SetActive(active);
    return n;
}

// With a renderer the material is looked up by name, so a second call with the same name and
// another colour recolours whatever already uses that material.
std::shared_ptr<sf::Material> SharedMaterial(sf::Context& context, const std::string& name,
                                             sf::Color color, bool unlit) {
    sf::Renderer* renderer = context.GetService<sf::Renderer>();
    auto material = renderer ? renderer->GetMaterial(name) : std::make_shared<sf::Material>(name);
    material->color = color;
    material->unlit = unlit;
    // Follows from the alpha alone: 0.5 turns blending on, 1 turns it off.
    material->transparent = color.a < 1;
    return material;
}

sf::MeshRenderer* Part(sf::Context& context, sf::Node* parent, const std::string& name,
                       std::shared_ptr<sf::Mesh> mesh, std::shared_ptr<sf::Material> material,
                       sf::Vec3 local, sf::Vec3 size) {
    sf::Node* n = Child(context, parent, name, local);
    n->SetLocalScale(size);
    auto* r = n->AddComponent<sf::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return r;
}

sf::AudioSource* SpatialSource(sf::Node* node, float minDistance) {
    auto* source = node->AddComponent<sf::AudioSource>();
    // Fully positional, which lets minDistance have its effect.
    source->spatialBlend = 1;
    source->minDistance = minDistance;
    return source;
}

}  // namespace template_parts
