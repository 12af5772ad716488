// Builder of the grenade pick-up spot (see GrenadeSpotTemplate.h). The pick-up distance and
// the refill time come from the content's template tuning.
#include "weapons/GrenadeSpotTemplate.h"

#include "content/src/TemplateTuning.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "weapons/GrenadeOpen.h"
#include "weapons/GrenadeSpot.h"
#include "weapons/TemplateParts.h"

using sf::Node;
using template_parts::Child;
using template_parts::Part;
using template_parts::SharedMaterial;

Node* BuildGrenadeSpot(sf::Context& ctx) {
    const sf::content::GrenadeSpotTuning& tuning =
        sf::content::GameTemplateTuning(ctx.log).grenadeSpot;
    Node* root = ctx.world.CreateNode(kGrenadeSpotTemplate);
    auto* open = root->AddComponent<GrenadeOpen>();
    open->timeLeftShow = tuning.timeLeftShow;
    auto* spot = root->AddComponent<GrenadeSpot>();
    spot->distanceToBuyLimit = tuning.distanceToBuyLimit;
    spot->go = open;
    // The copy is made at the grenade point, so its own node is its placement.
    spot->thisT = root;

    // The ring matches the pick-up distance, so a player sees where the spot begins.
    auto ring = SharedMaterial(ctx, "GrenadeSpot/Ring", {1, 0.8f, 0.2f, 0.45f}, true);
    float across = spot->distanceToBuyLimit * 2;
    Part(ctx, root, "Ring", sf::Meshes::Cylinder(24), ring, {0, 0.02f, 0}, {across, 0.01f, across});

    // The grenade on offer: hidden when taken, shown again at the refill.
    Node* grenade = Child(ctx, root, "Grenade", {0, 0.35f, 0});
    auto shell = SharedMaterial(ctx, "Grenade/Shell", {0.3f, 0.36f, 0.2f, 1});
    auto metal = SharedMaterial(ctx, "Grenade/Metal", {0.55f, 0.55f, 0.58f, 1});
    Part(ctx, grenade, "Shell", sf::Meshes::Sphere(12, 8), shell, {}, {0.2f, 0.23f, 0.2f});
    Part(ctx, grenade, "Fuze", sf::Meshes::Cylinder(8), metal, {0, 0.13f, 0},
         {0.06f, 0.03f, 0.06f});
    auto* glow = Child(ctx, grenade, "Glow", {0, 0.3f, 0})->AddComponent<sf::Light>();
    glow->color = {1, 0.8f, 0.3f, 1};
    glow->intensity = 0.8f;
    glow->range = 2.5f;
    spot->sgr = grenade;
    open->GrenadeDownMe = grenade;
    return root;
}

void RegisterGrenadeSpotTemplate() {
    sf::Templates::RegisterGlobal(kGrenadeSpotTemplate, BuildGrenadeSpot);
}
