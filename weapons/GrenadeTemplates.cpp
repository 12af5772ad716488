// Builders of the thrown grenade and flashbang (see GrenadeTemplates.h). Both are small
// physics bodies; the component on each carries its fuse and markers. Fuses, sizes and masses
// come from the content's template tuning.
#include "weapons/GrenadeTemplates.h"

#include "content/src/TemplateTuning.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/ui/Image.h"
#include "weapons/FlashBang.h"
#include "weapons/Grenade.h"
#include "weapons/TemplateParts.h"

using sf::Node;
using template_parts::Child;
using template_parts::Part;
using template_parts::SharedMaterial;
using template_parts::SpatialSource;

namespace {

// The body every thrown object shares: a small ball with some air drag, and a source for its
// explosion.
sf::Rigidbody* ThrownBody(Node* root, const sf::content::ThrownTuning& tuning) {
    root->layer = kThrownLayer;
    auto* body = root->AddComponent<sf::Rigidbody>();
    body->mass = tuning.mass;
    body->drag = tuning.drag;
    body->angularDrag = tuning.angularDrag;
    root->AddComponent<sf::SphereCollider>()->radius = tuning.radius;
    SpatialSource(root, tuning.soundMinDistance);
    return body;
}

// The thrown body with its component `T` (grenade or flashbang), armed with its fuse and the
// template name of its effect.
template <typename T>
T* ThrownObject(Node* root, const sf::content::ThrownTuning& tuning, const char* effect) {
    auto* body = ThrownBody(root, tuning);
    auto* thrown = root->AddComponent<T>();
    thrown->rb = body;
    thrown->timeLeft = tuning.fuse;
    thrown->particleEffect = effect;
    return thrown;
}

}  // namespace

std::string GrenadeTemplateFor(int team) {
    return std::string(kGrenadeTemplate) + std::to_string(team);
}

Node* BuildGrenade(sf::Context& ctx, const std::string& name) {
    Node* root = ctx.world.CreateNode(name);
    auto* grenade = ThrownObject<Grenade>(root, sf::content::GameTemplateTuning(ctx.log).grenade,
                                          "GrenadeExplosion");

    auto shell = SharedMaterial(ctx, "Grenade/Shell", {0.3f, 0.36f, 0.2f, 1});
    auto metal = SharedMaterial(ctx, "Grenade/Metal", {0.55f, 0.55f, 0.58f, 1});
    grenade->GrenadeTp =
        Part(ctx, root, "GrenadeTp", sf::Meshes::Sphere(12, 8), shell, {}, {0.14f, 0.16f, 0.14f});
    Part(ctx, root, "Fuze", sf::Meshes::Cylinder(8), metal, {0, 0.09f, 0}, {0.04f, 0.02f, 0.04f});
    Part(ctx, root, "Lever", sf::Meshes::Box(), metal, {0.03f, 0.05f, 0}, {0.015f, 0.08f, 0.03f});
    // The on-screen danger mark; the HUD places it while the grenade flies.
    auto* mark = Child(ctx, root, "GrenadeUI")->AddComponent<sf::Image>();
    mark->color = {1, 0.25f, 0.1f, 0.9f};
    grenade->GrenadeUI = mark;
    return root;
}

Node* BuildFlashBang(sf::Context& ctx) {
    Node* root = ctx.world.CreateNode(kFlashBangTemplate);
    auto* flash = ThrownObject<FlashBang>(root, sf::content::GameTemplateTuning(ctx.log).flashBang,
                                          "FlashExplosion");

    auto can = SharedMaterial(ctx, "FlashBang/Can", {0.78f, 0.8f, 0.82f, 1});
    auto cap = SharedMaterial(ctx, "FlashBang/Cap", {0.2f, 0.35f, 0.75f, 1});
    flash->FlashDw =
        Part(ctx, root, "FlashDw", sf::Meshes::Cylinder(12), can, {}, {0.09f, 0.07f, 0.09f});
    flash->FlashTP = Part(ctx, root, "FlashTP", sf::Meshes::Cylinder(12), cap, {0, 0.085f, 0},
                          {0.07f, 0.015f, 0.07f});
    return root;
}

void RegisterGrenadeTemplates() {
    sf::Templates::RegisterGlobal(kGrenadeTemplate,
                                  [](sf::Context& c) { return BuildGrenade(c, kGrenadeTemplate); });
    for (int team : {1, 2}) {
        std::string name = GrenadeTemplateFor(team);
        sf::Templates::RegisterGlobal(name,
                                      [name](sf::Context& c) { return BuildGrenade(c, name); });
    }
    sf::Templates::RegisterGlobal(kFlashBangTemplate, BuildFlashBang);
}
