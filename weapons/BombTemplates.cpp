// Builders of the planted bomb and the dropped bomb box (see BombTemplates.h). Their tuning
// numbers come from the content's template tuning.
#include "weapons/BombTemplates.h"

#include "content/src/TemplateTuning.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "weapons/C4.h"
#include "weapons/TemplateParts.h"

using sf::Node;
using sf::Vec3;
using template_parts::Child;
using template_parts::Part;
using template_parts::SharedMaterial;
using template_parts::SpatialSource;

namespace {

// The bomb's brick of `size` with its keypad, lying on the node's origin.
void Brick(sf::Context& ctx, Node* parent, Vec3 size) {
    auto body = SharedMaterial(ctx, "Bomb/Body", {0.32f, 0.3f, 0.2f, 1});
    auto pad = SharedMaterial(ctx, "Bomb/Keypad", {0.12f, 0.12f, 0.12f, 1});
    auto wire = SharedMaterial(ctx, "Bomb/Wire", {0.75f, 0.12f, 0.1f, 1});
    Part(ctx, parent, "Brick", sf::Meshes::Box(), body, {0, size.y / 2, 0}, size);
    Part(ctx, parent, "Keypad", sf::Meshes::Box(), pad, {0.05f, size.y + 0.01f, 0},
         {0.14f, 0.02f, 0.12f});
    Part(ctx, parent, "Wire", sf::Meshes::Box(), wire, {-0.1f, size.y + 0.01f, 0},
         {0.03f, 0.02f, 0.2f});
}

}  // namespace

Node* BuildPlantedBomb(sf::Context& ctx) {
    const sf::content::TemplateTuning& tuning = sf::content::GameTemplateTuning(ctx.log);
    // One brick for both templates: the planted bomb is the box that was carried.
    const Vec3 brick = tuning.droppedBomb.size;
    Node* root = ctx.world.CreateNode(kPlantedBombTemplate);
    // Bots and the movement controller find the bomb, and its defuse zone, by this tag.
    root->tag = "C4";
    root->AddComponent<sf::NetworkIdentity>();
    auto* zone = root->AddComponent<sf::SphereCollider>();
    zone->isTrigger = true;
    zone->radius = tuning.plantedBomb.defuseZoneRadius;
    SpatialSource(root, tuning.plantedBomb.soundMinDistance);
    auto* bomb = root->AddComponent<C4>();

    Brick(ctx, Child(ctx, root, "Model"), brick);
    // The blinking light starts off; the bomb's set-up finds it by name and switches it on.
    Node* point = Child(ctx, root, "C4Point", {0.05f, brick.y + 0.05f, 0}, false);
    auto* light = point->AddComponent<sf::Light>();
    light->type = sf::LightType::Point;
    light->color = {1, 0.1f, 0.05f, 1};
    light->intensity = 3;
    light->range = 0;
    Part(ctx, point, "Lamp", sf::Meshes::Sphere(8, 6),
         SharedMaterial(ctx, "Bomb/Lamp", {1, 0.15f, 0.1f, 1}, true), {}, {0.03f, 0.03f, 0.03f});
    // The armed-bomb marker: a thin red beam that shows where the bomb lies.
    Node* marker = Child(ctx, root, "C4Tp", {}, false);
    Part(ctx, marker, "Beam", sf::Meshes::Cylinder(8),
         SharedMaterial(ctx, "Bomb/Marker", {1, 0.1f, 0.05f, 0.35f}, true), {0, 1.5f, 0},
         {0.05f, 1.5f, 0.05f});

    bomb->C4Tp = marker;
    bomb->particleEffect = "C4Explosion";
    bomb->pip = "sounds/bomb_beep.wav";
    bomb->explode = "sounds/explosion.wav";
    bomb->bombpl = "sounds/say_bomb_planted.wav";
    bomb->c4armed = "sounds/bomb_plant.wav";
    bomb->c4_plant = "sounds/bomb_plant.wav";
    return root;
}

Node* BuildDroppedBomb(sf::Context& ctx) {
    const sf::content::DroppedBombTuning& tuning =
        sf::content::GameTemplateTuning(ctx.log).droppedBomb;
    Node* root = ctx.world.CreateNode(kDroppedBombTemplate);
    // Shots read the tag: a hit on the box throws no dust.
    root->tag = "C4Box";
    root->layer = kDroppedBombLayer;
    auto* body = root->AddComponent<sf::Rigidbody>();
    body->mass = tuning.mass;
    body->drag = tuning.drag;
    body->angularDrag = tuning.angularDrag;
    auto* shape = root->AddComponent<sf::BoxCollider>();
    shape->size = tuning.size;
    shape->center = {0, tuning.size.y / 2, 0};
    Brick(ctx, Child(ctx, root, "Model"), tuning.size);
    // The pick-up zone rides along with the box; a team-B soldier who walks into it takes the
    // bomb. It stays on the default layer so that the players' layer still meets it.
    Node* pickUp = Child(ctx, root, "PickUp");
    pickUp->tag = "C4Box";
    auto* zone = pickUp->AddComponent<sf::BoxCollider>();
    zone->isTrigger = true;
    zone->size = tuning.pickUpZoneSize;
    zone->center = {0, tuning.pickUpZoneSize.y / 2, 0};
    return root;
}

void RegisterBombTemplates() {
    sf::Templates::RegisterGlobal(kPlantedBombTemplate, BuildPlantedBomb);
    sf::Templates::RegisterGlobal(kDroppedBombTemplate, BuildDroppedBomb);
}
