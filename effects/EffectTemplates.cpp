// Effect templates (see EffectTemplates.h).
#include "effects/EffectTemplates.h"

#include "content/src/ContentFiles.h"
#include "effects/BulletAutoDestroy.h"
#include "effects/CasingFlight.h"
#include "effects/ExplosionFlash.h"
#include "effects/FadingMark.h"
#include "effects/ParticleBurst.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SharedMaterial.h"

using sf::Color;
using sf::Context;
using sf::Node;
using sf::Vec3;

namespace {

// Settings of one particle burst, filled by position in the Build functions, so the field order
// matters. In BuildSmokePuff, 0.4f, 1.2f, 0.12f, -0.3f, 20, 3 after the colour mean speed 0.4,
// lifetime 1.2, size 0.12, gravity -0.3, cone 20 and 3 particles.
struct Spray {
    const char* material;
    Color color;
    float speed, lifetime, size, gravity, cone;
    int count;
};

// A picture of the content as a texture, loaded once per renderer; none without a renderer.
std::shared_ptr<sf::Texture> Picture(Context& ctx, const std::string& name) {
    auto* renderer = ctx.GetService<sf::Renderer>();
    if (!renderer) return nullptr;
    // Asking the renderer first keeps the file from being read and decoded again for each effect.
    if (auto known = renderer->FindTexture(name)) return known;
    auto png = sf::content::ReadContentFile(name + ".png");
    // A picture that cannot be read gives null, and the effect is then built without a texture.
    return png ? renderer->LoadTexture(name, *png) : nullptr;
}

// A shared unlit, blended material drawn with a picture of the content.
std::shared_ptr<sf::Material> Pictured(Context& ctx, const std::string& material,
                                       const std::string& picture, Color color) {
    auto m = sf::SharedMaterial(ctx, material, color, true, true);
    // The material is shared by name, so the picture is fetched only while it has none. If Picture
    // returned null, the next effect that uses the material tries again.
    if (!m->mainTexture) m->mainTexture = Picture(ctx, picture);
    return m;
}

// Position and angles are relative to the parent, so a part keeps its place on the effect however
// the root is later moved or turned.
Node* Child(Context& ctx, Node* parent, const std::string& name, Vec3 at = {}, Vec3 euler = {}) {
    Node* n = ctx.world.CreateNode(name, parent);
    n->SetLocalPosition(at);
    n->SetLocalEulerAngles(euler);
    return n;
}

// A one-shot particle burst on `node`.
void Burst(Context& ctx, Node* node, const Spray& s) {
    auto* e = node->AddComponent<sf::ParticleEmitter>();
    e->material = sf::SharedMaterial(ctx, s.material, s.color, true, true);
    e->startColor = s.color;
    e->startSpeed = s.speed;
    e->startLifetime = s.lifetime;
    e->startSize = s.size;
    e->gravity = s.gravity;
    e->coneAngle = s.cone;
    // Leaves room for twice the burst: a count of 12 sets the limit to 24.
    e->maxParticles = s.count * 2;
    node->AddComponent<ParticleBurst>()->count = s.count;
}

// The size becomes the node's scale, not a change to the mesh, so one mesh can serve parts of
// different sizes. Callers use the returned renderer to reach the new node, as BuildBlast does to
// hang its light there.
sf::MeshRenderer* Draw(Context& ctx, Node* parent, const std::string& name,
                       std::shared_ptr<sf::Mesh> mesh, std::shared_ptr<sf::Material> material,
                       Vec3 at, Vec3 size, Vec3 euler = {}) {
    Node* n = Child(ctx, parent, name, at, euler);
    n->SetLocalScale(size);
    auto* r = n->AddComponent<sf::MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = std::move(material);
    return r;
}

// Starts an effect with its removal timer. The timer covers the whole effect, children included,
// so timeOut has to suit the longest-lived part and not just the particles.
Node* Root(Context& ctx, const char* name, float timeOut) {
    Node* root = ctx.world.CreateNode(name);
    root->AddComponent<BulletAutoDestroy>()->timeOut = timeOut;
    return root;
}

// A dark round mark just off the surface, facing back along the normal.
sf::MeshRenderer* HoleMark(Context& ctx, Node* parent, const std::string& name) {
    // A quad lying exactly in the surface would flicker against it, so the mark sits 0.004 out
    // along the forward axis.
    return Draw(ctx, parent, name, sf::Meshes::Quad(),
                Pictured(ctx, "Effect/BulletHole", "pictures/bullet_hole", {1, 1, 1, 0.95f}),
                {0, 0, 0.004f}, {0.05f, 0.05f, 0.05f}, {0, 180, 0});
}

// An impact's hole, fading on its own while the impact's particles come and go.
void Hole(Context& ctx, Node* parent) {
    auto* r = HoleMark(ctx, parent, "BulletHole");
    auto* fade = r->node()->AddComponent<FadingMark>();
    fade->mark = r;
}

// The dust itself lives only 0.6 seconds; the root stays for 9 because the bullet hole hangs under
// it and would vanish with it.
Node* BuildImpactDust(Context& ctx) {
    Node* root = Root(ctx, kImpactDustTemplate, 9);
    Burst(ctx, Child(ctx, root, "Dust"),
          {"Effect/Dust", {0.62f, 0.57f, 0.48f, 0.85f}, 2.2f, 0.6f, 0.07f, 3, 35, 12});
    Hole(ctx, root);
    return root;
}

// Same build as the dust, but the sparks are fast, short-lived and fall under full gravity: at
// speed 6 for 0.3 seconds they get about 1.8 units away.
Node* BuildImpactMetal(Context& ctx) {
    Node* root = Root(ctx, kImpactMetalTemplate, 9);
    Burst(ctx, Child(ctx, root, "Sparks"),
          {"Effect/Spark", {1, 0.82f, 0.35f, 1}, 6, 0.3f, 0.03f, 9.8f, 50, 16});
    Hole(ctx, root);
    return root;
}

// Leaves no hole, so 2 seconds are enough for particles that live half a second.
Node* BuildImpactBlood(Context& ctx) {
    Node* root = Root(ctx, kImpactBloodTemplate, 2);
    Burst(ctx, Child(ctx, root, "Blood"),
          {"Effect/Blood", {0.55f, 0.03f, 0.03f, 0.95f}, 2, 0.5f, 0.07f, 6, 40, 14});
    return root;
}

// Made without Root and therefore without a removal timer: the mark's life is left to FadingMark,
// which sits on the root here and not on the mark's own node as in Hole.
Node* BuildBulletHole(Context& ctx) {
    Node* root = ctx.world.CreateNode(kBulletHoleTemplate);
    auto* r = HoleMark(ctx, root, "Mark");
    auto* fade = root->AddComponent<FadingMark>();
    fade->mark = r;
    return root;
}

// The name also goes into the material's name, which keeps the brass and the shotgun hull from
// sharing one colour. The quarter turn about x lays the cylinder's y axis along the root's z axis,
// so the middle value of size is the casing's length. CasingFlight moves and spins the root, and
// the mesh follows.
Node* BuildCasing(Context& ctx, const char* name, Color color, Vec3 size) {
    Node* root = Root(ctx, name, 5);
    Draw(ctx, root, "Brass", sf::Meshes::Cylinder(8),
         sf::SharedMaterial(ctx, std::string("Effect/") + name, color), {}, size, {90, 0, 0});
    root->AddComponent<CasingFlight>();
    return root;
}

// The emitter sits on the root itself, as there is no other part to place. Its negative gravity
// makes the smoke drift up.
Node* BuildSmokePuff(Context& ctx) {
    Node* root = Root(ctx, kSmokePuffTemplate, 2);
    Burst(ctx, root,
          {"Effect/Smoke", {0.62f, 0.62f, 0.62f, 0.45f}, 0.4f, 1.2f, 0.12f, -0.3f, 20, 3});
    return root;
}

// Settings of one explosion, also filled by position. For the bomb, 0.5f, 7, 0.4f after the
// colours grow the ball from 0.5 to 7 in 0.4 seconds, and 25, 3, 1.3f give the light its range,
// intensity and fading time. A count of 0 leaves out the fire or the smoke.
struct Blast {
    Color flash, fire, smoke;
    float startSize, endSize, fadeTime;
    float lightRange, lightIntensity, lightTime;
    int fireCount, smokeCount;
    float fireSize, smokeSize, fireSpeed;
};

// Flash ball with its light, fireball and smoke, thrown upwards.
Node* BuildBlast(Context& ctx, const char* name, const Blast& b, float timeOut) {
    Node* root = Root(ctx, name, timeOut);
    // The effect's name is part of the material's name, so each kind of explosion has a flash
    // material of its own colour. ExplosionFlash copies it again for each explosion before fading
    // it.
    auto* ball =
        Draw(ctx, root, "Flash", sf::Meshes::Sphere(16, 10),
             sf::SharedMaterial(ctx, std::string("Effect/") + name + "Flash", b.flash, true, true),
             {0, 0.3f, 0}, Vec3::one() * b.startSize);
    auto* light = ball->node()->AddComponent<sf::Light>();
    light->type = sf::LightType::Point;
    light->color = {1, 0.75f, 0.45f, 1};
    // The blue channel tells a white flash from a warm one: the bomb and the grenade have 0.6 and
    // keep the orange light, the flash grenade has 1 and gets white.
    if (b.flash.b > 0.9f) light->color = Color::white();
    light->range = b.lightRange;
    light->intensity = b.lightIntensity;
    // Only hands over the parts and numbers; the growing and fading happen in ExplosionFlash's
    // Start and Update. The light's starting intensity is not passed, because Start reads it from
    // the light.
    auto* flash = root->AddComponent<ExplosionFlash>();
    flash->ball = ball;
    flash->light = light;
    flash->startSize = b.startSize;
    flash->endSize = b.endSize;
    flash->fadeTime = b.fadeTime;
    flash->lightTime = b.lightTime;
    Vec3 up{-90, 0, 0};  // emitters throw along their forward axis
    if (b.fireCount > 0)
        Burst(ctx, Child(ctx, root, "Fireball", {0, 0.2f, 0}, up),
              {"Effect/Fire", b.fire, b.fireSpeed, 0.7f, b.fireSize, -1, 80, b.fireCount});
    // Smoke leaves at 0.3 of the fire's speed, which for the bomb is 7 * 0.3 = 2.1, and its
    // stronger negative gravity carries it up after the fire.
    if (b.smokeCount > 0)
        Burst(ctx, Child(ctx, root, "Smoke", {0, 0.4f, 0}, up),
              {"Effect/BlastSmoke", b.smoke, b.fireSpeed * 0.3f, 1.4f, b.smokeSize, -1.5f, 60,
               b.smokeCount});
    return root;
}

// The 3 second timer outlasts the slowest part, the smoke with its lifetime of 1.4 seconds.
Node* BuildBombExplosion(Context& ctx) {
    return BuildBlast(ctx, kBombExplosionTemplate,
                      {{1, 0.9f, 0.6f, 0.95f},
                       {1, 0.5f, 0.12f, 0.9f},
                       {0.25f, 0.24f, 0.22f, 0.7f},
                       0.5f,
                       7,
                       0.4f,
                       25,
                       3,
                       1.3f,
                       40,
                       25,
                       0.9f,
                       1.3f,
                       7},
                      3);
}

// About half the bomb: the ball ends at 3.5 instead of 7 and the light reaches 14 instead of 25.
Node* BuildGrenadeExplosion(Context& ctx) {
    return BuildBlast(ctx, kGrenadeExplosionTemplate,
                      {{1, 0.88f, 0.6f, 0.95f},
                       {1, 0.55f, 0.15f, 0.9f},
                       {0.3f, 0.3f, 0.28f, 0.65f},
                       0.3f,
                       3.5f,
                       0.3f,
                       14,
                       2.5f,
                       0.9f,
                       25,
                       14,
                       0.55f,
                       0.9f,
                       5},
                      2);
}

// A fire count of 0 skips the fireball, yet the last value, the fire speed of 1.5, still matters:
// the smoke takes its speed from it, 1.5 * 0.3 = 0.45.
Node* BuildFlashExplosion(Context& ctx) {
    Node* root = BuildBlast(ctx, kFlashExplosionTemplate,
                            {{1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {0.8f, 0.8f, 0.8f, 0.4f},
                             0.2f,
                             2.5f,
                             0.2f,
                             15,
                             4,
                             0.6f,
                             0,
                             6,
                             0.1f,
                             0.6f,
                             1.5f},
                            1);
    Burst(ctx, Child(ctx, root, "Sparks", {0, 0.2f, 0}, {-90, 0, 0}),
          {"Effect/FlashSpark", {1, 1, 0.9f, 1}, 5, 0.35f, 0.04f, 6, 90, 20});
    return root;
}

// BuildMuzzleFlash hands its quads over hidden, for a weapon to show. No weapon drives this
// standalone copy, so it is made visible at once and its 0.05 second timer ends it.
Node* BuildMuzzleFlashTemplate(Context& ctx) {
    Node* root = Root(ctx, kMuzzleFlashTemplate, 0.05f);
    Node* flash = BuildMuzzleFlash(ctx, "Flash", root);
    for (auto* r : flash->GetComponentsInChildren<sf::MeshRenderer>(true))
        r->visible = true;
    return root;
}

}  // namespace

// Adds no removal timer, since a weapon keeps its flash and shows it again for later shots.
Node* BuildMuzzleFlash(Context& ctx, const std::string& name, Node* parent) {
    Node* root = Child(ctx, parent, name);
    // All three quads use this one material, so a change to its colour shows on each of them.
    auto material = Pictured(ctx, "Effect/MuzzleFlash", "pictures/muzzle_flash", {1, 1, 1, 0.95f});
    auto quad = sf::Meshes::Quad();
    // Two long blades crossed along the barrel and a round face looking down it.
    Draw(ctx, root, "FlashSide", quad, material, {0, 0, 0.08f}, {0.08f, 0.16f, 1}, {0, 90, 90});
    Draw(ctx, root, "FlashTop", quad, material, {0, 0, 0.08f}, {0.08f, 0.16f, 1}, {90, 90, 0});
    Draw(ctx, root, "FlashFront", quad, material, {0, 0, 0.02f}, {0.1f, 0.1f, 1}, {0, 0, 45});
    for (auto* r : root->GetComponentsInChildren<sf::MeshRenderer>(true))
        r->visible = false;
    return root;
}

// Built on the first call and then returned by reference. The list is kept by hand beside
// RegisterEffectTemplates: a new template has to be added in both places.
const std::vector<std::string>& EffectTemplateNames() {
    static const std::vector<std::string> names = {
        kImpactDustTemplate,       kImpactMetalTemplate,   kImpactBloodTemplate,
        kBulletHoleTemplate,       kCasingTemplate,        kShellCasingTemplate,
        kMuzzleFlashTemplate,      kSmokePuffTemplate,     kBombExplosionTemplate,
        kGrenadeExplosionTemplate, kFlashExplosionTemplate};
    return names;
}

// Has to run before an effect is made by name.
void RegisterEffectTemplates() {
    using sf::Templates;
    Templates::RegisterGlobal(kImpactDustTemplate, BuildImpactDust);
    Templates::RegisterGlobal(kImpactMetalTemplate, BuildImpactMetal);
    Templates::RegisterGlobal(kImpactBloodTemplate, BuildImpactBlood);
    Templates::RegisterGlobal(kBulletHoleTemplate, BuildBulletHole);
    // BuildCasing needs a name, colour and size besides the context, so a lambda without captures
    // fills them in.
    Templates::RegisterGlobal(kCasingTemplate, [](Context& c) {
        return BuildCasing(c, kCasingTemplate, {0.85f, 0.65f, 0.25f, 1}, {0.011f, 0.012f, 0.011f});
    });
    Templates::RegisterGlobal(kShellCasingTemplate, [](Context& c) {
        return BuildCasing(c, kShellCasingTemplate, {0.7f, 0.12f, 0.1f, 1}, {0.02f, 0.03f, 0.02f});
    });
    Templates::RegisterGlobal(kMuzzleFlashTemplate, BuildMuzzleFlashTemplate);
    Templates::RegisterGlobal(kSmokePuffTemplate, BuildSmokePuff);
    Templates::RegisterGlobal(kBombExplosionTemplate, BuildBombExplosion);
    Templates::RegisterGlobal(kGrenadeExplosionTemplate, BuildGrenadeExplosion);
    Templates::RegisterGlobal(kFlashExplosionTemplate, BuildFlashExplosion);
}
