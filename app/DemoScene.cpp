// The demo scene (see DemoScene.h).
#include "app/DemoScene.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Models.h"
#include "platform/render/Renderer.h"

namespace sf {

// Fills the world with a small fixed scene: a floor, six crates, a soldier with a rifle, two
// lights and a camera. Materials come first because the meshes and the soldier and rifle builders
// take them. Without a renderer nothing is built, not even the camera.
void BuildDemoScene(Context& ctx) {
    Renderer* renderer = ctx.GetService<Renderer>();
    if (!renderer) return;
    auto floor = renderer->GetMaterial("DemoFloor");
    floor->color = {0.45f, 0.42f, 0.36f, 1};
    auto crate = renderer->GetMaterial("DemoCrate");
    crate->color = {0.7f, 0.5f, 0.25f, 1};
    auto uniform = renderer->GetMaterial("DemoUniform");
    uniform->color = {0.25f, 0.32f, 0.22f, 1};
    auto skin = renderer->GetMaterial("DemoSkin");
    skin->color = {0.85f, 0.66f, 0.52f, 1};
    auto metal = renderer->GetMaterial("DemoMetal");
    metal->color = {0.15f, 0.15f, 0.17f, 1};

    Node* ground = ctx.world.CreateNode("Floor");
    ground->SetLocalScale({2, 1, 2});
    auto* g = ground->AddComponent<MeshRenderer>();
    g->mesh = Meshes::Plane();
    g->material = floor;

    // One mesh serves the six crates; only their transforms differ.
    auto box = Meshes::Box();
    for (int i = 0; i < 6; ++i) {
        Node* n = ctx.world.CreateNode("Crate" + std::to_string(i));
        float x = -4.0f + 1.6f * static_cast<float>(i);
        // The remainders vary height and depth on different cycles, so the crates do not form a
        // plain row: crate 0 is at (-4, 0.5, 3) and crate 5 at (4, 0.8, 5), turned by 100 degrees.
        n->SetLocalPosition({x, 0.5f + 0.3f * static_cast<float>(i % 2), 3.0f + (i % 3)});
        n->SetLocalEulerAngles({0, 20.0f * static_cast<float>(i), 0});
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = box;
        r->material = crate;
    }

    Node* soldier = Models::BuildSoldier(ctx, "DemoSoldier", uniform, skin);
    soldier->SetLocalEulerAngles({0, 200, 0});
    Node* rifle = Models::BuildRifle(ctx, "DemoRifle", metal);
    // The rifle is built on its own and joins the hand only if a node of that name is found;
    // otherwise it stays where it was built. The position is set after the parent, as it is an
    // offset from the hand.
    if (Node* hand = soldier->FindDescendant("RightHand")) {
        rifle->SetParent(hand, false);
        rifle->SetLocalPosition({0, -0.08f, 0.1f});
    }

    Node* sun = ctx.world.CreateNode("Sun");
    sun->SetLocalEulerAngles({50, -30, 0});
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = 0.9f;
    Node* lamp = ctx.world.CreateNode("Lamp");
    lamp->SetLocalPosition({1.5f, 2.5f, -1.5f});
    auto* p = lamp->AddComponent<Light>();
    p->color = {1, 0.85f, 0.6f, 1};
    // Past this range the lamp adds no light; the sun, being directional, has no such limit.
    p->range = 8;

    Node* cam = ctx.world.CreateNode("WelcomeCamera");
    cam->tag = "MainCamera";
    cam->SetLocalPosition({0, 1.6f, -4.5f});
    // The view is aimed after the camera is placed, since the direction depends on where it
    // stands.
    cam->LookAt(Vec3(0, 1.0f, 1.0f));
    cam->AddComponent<Camera>();
}

}  // namespace sf
