// Weapon models (see WeaponModels.h). Each family has one builder; the looks table gives the
// measurements that tell the weapons of a family apart.
#include "platform/render/WeaponModels.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/SharedMaterial.h"

namespace sf::WeaponModels {

namespace {

using F = Family;

// MakeKit and BuildScopeOverlay both ask for "Weapon/Metal", so they must pass this same colour.
const Color kDarkMetal{0.2f, 0.2f, 0.22f, 1};

// Each row gives the weapon's name, its family, its skin key, the body colour and the shape. The
// family picks the builder in BuildWeapon. Knife, grenades and bomb leave the shape empty because
// their builders take no measurements.
std::vector<WeaponLook> MakeLooks() {
    // Body, barrel, stock and magazine are lengths; the tilt is in degrees. The flags keep their
    // defaults until a weapon sets them after the call.
    auto rifle = [](float body, float barrel, float stock, float mag, float tilt) {
        Shape s;
        s.body = body, s.barrel = barrel, s.stock = stock, s.magazine = mag, s.magazineTilt = tilt;
        return s;
    };
    Shape ak = rifle(0.3f, 0.32f, 0.24f, 0.16f, 22);
    ak.wood = true;
    Shape m4 = rifle(0.3f, 0.3f, 0.2f, 0.15f, 8);
    m4.carryHandle = true;
    Shape m4a4 = rifle(0.3f, 0.33f, 0.21f, 0.15f, 8);
    // A stock length of 0 makes LongGun leave the stock out. The bullpup flag shifts the body back
    // behind the grip instead.
    Shape famas = rifle(0.42f, 0.2f, 0, 0.13f, 0);
    famas.bullpup = famas.carryHandle = true;
    Shape aug = rifle(0.44f, 0.2f, 0, 0.13f, 5);
    aug.bullpup = aug.scope = true;
    Shape sg552 = rifle(0.3f, 0.22f, 0.2f, 0.15f, 12);
    sg552.scope = true;
    Shape mac10 = rifle(0.18f, 0.04f, 0, 0.2f, 0);
    Shape mp5 = rifle(0.26f, 0.1f, 0.16f, 0.14f, 25);
    Shape p90 = rifle(0.4f, 0.08f, 0, 0.3f, 0);
    p90.bullpup = true;
    Shape m3 = rifle(0.3f, 0.42f, 0.26f, 0.05f, 0);
    m3.wood = true;
    Shape xm = rifle(0.32f, 0.38f, 0.24f, 0.05f, 0);
    Shape m249 = rifle(0.36f, 0.4f, 0.24f, 0.2f, 0);
    m249.carryHandle = true;
    Shape sg550 = rifle(0.34f, 0.36f, 0.26f, 0.14f, 10);
    sg550.scope = true;
    Shape awp = rifle(0.36f, 0.5f, 0.3f, 0.1f, 0);
    awp.scope = true;
    // Barrel and stock are zeroed because the Pistol builder reads neither: it draws a short fixed
    // barrel at the front of the slide.
    auto pistol = [](float body, float mag) {
        Shape s;
        s.body = body, s.barrel = 0, s.stock = 0, s.magazine = mag;
        return s;
    };
    Shape tec9 = pistol(0.2f, 0.18f);
    tec9.bullpup = true;  // its magazine sits ahead of the trigger
    return {
        {"AK47", F::Rifle, "ak47", {0.34f, 0.3f, 0.27f, 1}, ak},
        {"M4A1", F::Rifle, "m4a1", {0.2f, 0.2f, 0.21f, 1}, m4},
        {"M4A4", F::Rifle, "m4a4", {0.24f, 0.22f, 0.2f, 1}, m4a4},
        {"FAMAS", F::Rifle, "famas", {0.26f, 0.28f, 0.3f, 1}, famas},
        {"AUG", F::ScopedRifle, "aug", {0.33f, 0.36f, 0.3f, 1}, aug},
        {"SG552", F::ScopedRifle, "sg552", {0.2f, 0.21f, 0.22f, 1}, sg552},
        {"MAC10", F::Smg, "mac10", {0.22f, 0.22f, 0.24f, 1}, mac10},
        {"MP5", F::Smg, "mp5", {0.18f, 0.18f, 0.2f, 1}, mp5},
        {"P90", F::Smg, "p90", {0.46f, 0.42f, 0.32f, 1}, p90},
        {"M3", F::Shotgun, "shotgun", {0.16f, 0.16f, 0.17f, 1}, m3},
        {"XM1014", F::Shotgun, "xm1014", {0.2f, 0.2f, 0.22f, 1}, xm},
        {"M249", F::MachineGun, "m249", {0.24f, 0.25f, 0.22f, 1}, m249},
        {"SG550", F::SniperRifle, "sg550", {0.26f, 0.27f, 0.24f, 1}, sg550},
        {"AWP", F::SniperRifle, "awp", {0.3f, 0.38f, 0.26f, 1}, awp},
        {"USP", F::Pistol, "usp", {0.17f, 0.17f, 0.18f, 1}, pistol(0.19f, 0.11f)},
        {"P228", F::Pistol, "p228", {0.5f, 0.5f, 0.52f, 1}, pistol(0.17f, 0.1f)},
        {"FIVESEVEN", F::Pistol, "fiveseven", {0.55f, 0.5f, 0.4f, 1}, pistol(0.19f, 0.12f)},
        {"GLOCK", F::Pistol, "glock", {0.2f, 0.2f, 0.2f, 1}, pistol(0.18f, 0.11f)},
        {"TEC9", F::Pistol, "tec9", {0.25f, 0.25f, 0.27f, 1}, tec9},
        {"DEAGLE", F::HeavyPistol, "deagle", {0.62f, 0.63f, 0.66f, 1}, pistol(0.26f, 0.12f)},
        {"DUALS", F::DualPistols, "duals", {0.6f, 0.6f, 0.62f, 1}, pistol(0.19f, 0.11f)},
        {"KNIFE", F::Knife, "knife", {0.72f, 0.74f, 0.78f, 1}, {}},
        {"GRENADE", F::Grenade, "grenade", {0.3f, 0.36f, 0.2f, 1}, {}},
        {"FLASHBANG", F::Flashbang, "flashbang", {0.78f, 0.8f, 0.84f, 1}, {}},
        {"C4", F::Bomb, "c4", {0.55f, 0.5f, 0.36f, 1}, {}},
    };
}

std::shared_ptr<Material> Shared(Context& ctx, const std::string& name, Color color,
                                 bool unlit = false) {
    return SharedMaterial(ctx, name, color, unlit);
}

// The pieces every builder draws with.
struct Kit {
    // Held by reference, so a Kit must not outlive its context. MakeKit and BuildScopeOverlay fill
    // the members by position: context, body, metal, polymer, wood, lens. Changing this order
    // means changing both; the meshes come from their defaults.
    Context& ctx;
    std::shared_ptr<Material> body, metal, polymer, wood, lens;
    std::shared_ptr<Mesh> box = Meshes::Box(), cylinder = Meshes::Cylinder(10),
                          sphere = Meshes::Sphere(12, 8);

    // A node without a mesh and with its scale untouched. Pivots and markers are made this way, so
    // what hangs under them is not stretched.
    Node* Empty(Node* parent, const std::string& name, Vec3 at) const {
        Node* n = ctx.world.CreateNode(name, parent);
        n->SetLocalPosition(at);
        return n;
    }
    // The size goes into the node's own scale, which children would inherit. Parts that must move
    // together are therefore put under an Empty node, not under a drawn one.
    Node* Draw(Node* parent, const std::string& name, const std::shared_ptr<Mesh>& mesh,
               const std::shared_ptr<Material>& material, Vec3 at, Vec3 size,
               Vec3 euler = {}) const {
        Node* n = Empty(parent, name, at);
        n->SetLocalEulerAngles(euler);
        n->SetLocalScale(size);
        auto* r = n->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->material = material;
        return n;
    }
    Node* Block(Node* parent, const std::string& name, const std::shared_ptr<Material>& m, Vec3 at,
                Vec3 size, Vec3 euler = {}) const {
        return Draw(parent, name, box, m, at, size, euler);
    }
    // A tube along +z from `at`, `length` long.
    Node* Tube(Node* parent, const std::string& name, const std::shared_ptr<Material>& m, Vec3 at,
               float length, float radius) const {
        // The cylinder mesh stands along y, so it is turned 90 degrees about x and its centre
        // moved half a length forward. The AK47's barrel starts at z 0.195 with length 0.32, so
        // its centre lies at 0.355 and its end at 0.515.
        return Draw(parent, name, cylinder, m, at + Vec3(0, 0, length / 2),
                    {radius * 2, length / 2, radius * 2}, {90, 0, 0});
    }
};

// A magazine node whose box hangs below it, tilted forward for curved magazines.
// The well holds the rest place; clips move "Magazine" out of it and back from zero.
void Magazine(const Kit& k, Node* root, Vec3 at, float length, float tilt, Vec3 size) {
    // The tilt is negated here, so a positive value swings the lower end forward and a negative
    // one swings it back.
    Node* well = k.Empty(root, "MagazineWell", at);
    well->SetLocalEulerAngles({-tilt, 0, 0});
    Node* mag = k.Empty(well, "Magazine", {});
    // Centred half a length down, which puts the top of the box at the pivot. The length replaces
    // size.y, which is why callers pass 0 there.
    k.Block(mag, "MagazineMesh", k.metal, {0, -length / 2, 0}, {size.x, length, size.z});
}

// z is the rear end of the tube and height is its axis, measured from the weapon's root.
void Scope(const Kit& k, Node* root, float z, float length, float radius, float height) {
    Node* scope = k.Tube(root, "Scope", k.metal, {0, height, z}, length, radius);
    (void)scope;
    // The lens is a flat disc set 0.002 past the front end, so it does not share a plane with the
    // tube's cap.
    k.Draw(root, "ScopeLens", k.cylinder, k.lens, {0, height, z + length + 0.002f},
           {radius * 1.7f, 0.004f, radius * 1.7f}, {90, 0, 0});
    k.Block(root, "ScopeMount", k.metal, {0, height - radius - 0.01f, z + length / 2},
            {0.02f, 0.03f, length * 0.5f});
}

// Rifles, scoped rifles, SMGs, shotguns, the machine gun and the sniper rifles share one
// frame: receiver over the grip, barrel ahead, stock behind, magazine under.
void LongGun(const Kit& k, Node* root, const WeaponLook& look) {
    // The root's origin is near the grip and the barrel runs along +z. Whatever the branches below
    // choose, the weapon ends up with one "Muzzle", one "Magazine" and one "Aim" node; a new
    // branch has to keep that up.
    const Shape& s = look.shape;
    const float top = 0.075f;
    // Share of the body ahead of the origin. The AK47's 0.3 body runs from -0.105 to 0.195; the
    // FAMAS, a bullpup with 0.42, runs from -0.231 to 0.189 and so has room for a magazine behind
    // the grip.
    const float front = s.bullpup ? s.body * 0.45f : s.body * 0.65f;
    const float back = front - s.body;
    const float thick = look.family == F::MachineGun ? 0.075f : 0.06f;
    k.Block(root, "Body", k.body, {0, top, (front + back) / 2}, {thick, 0.08f, s.body});
    k.Block(root, "Grip", k.polymer, {0, -0.03f, -0.01f}, {0.035f, 0.11f, 0.045f}, {15, 0, 0});
    k.Block(root, "TriggerGuard", k.metal, {0, 0.02f, 0.045f}, {0.01f, 0.02f, 0.07f});
    Node* barrel = k.Tube(root, "Barrel", k.metal, {0, top + 0.01f, front}, s.barrel,
                          look.family == F::Shotgun ? 0.016f : 0.011f);
    (void)barrel;
    const float muzzleZ = front + s.barrel;
    // Sits on the barrel's axis at its far end, so both must use the same height, top + 0.01.
    k.Empty(root, "Muzzle", {0, top + 0.01f, muzzleZ});
    // Barrels of 0.12 or less, as on the MAC10, MP5 and P90, are too short to carry one. Otherwise
    // it takes 55% of the barrel up to 0.2: 0.176 on the AK47, while the AWP's 0.275 is cut to
    // 0.2.
    if (s.barrel > 0.12f)
        k.Block(root, "Handguard", s.wood ? k.wood : k.body, {0, top - 0.005f, front + 0.1f},
                {thick * 0.9f, 0.06f, std::min(0.2f, s.barrel * 0.55f)});
    if (s.stock > 0) {
        const bool sniper = look.family == F::SniperRifle;
        // Centred half its length behind the body, so its front end meets the body's rear. The
        // slight pitch is halved for sniper rifles, whose stock is also taller.
        k.Block(root, "Stock", s.wood ? k.wood : k.body, {0, top - 0.03f, back - s.stock / 2},
                {0.045f, sniper ? 0.12f : 0.09f, s.stock}, {sniper ? 4.0f : 8.0f, 0, 0});
    }
    if (s.carryHandle)
        k.Block(root, "CarryHandle", k.metal, {0, top + 0.065f, (front + back) / 2},
                {0.02f, 0.03f, s.body * 0.5f});
    // Magazines: a pump tube on shotguns, a box on the machine gun, a top rail on the P90.
    if (look.family == F::Shotgun) {
        // At 85% of the barrel the tube stops short of the muzzle: on the M3 it ends at 0.552 and
        // the barrel at 0.615.
        k.Tube(root, "PumpTube", k.metal, {0, top - 0.03f, front}, s.barrel * 0.85f, 0.013f);
        k.Block(root, "Pump", k.polymer, {0, top - 0.03f, front + s.barrel * 0.35f},
                {0.045f, 0.045f, 0.12f});
        // Shotguns have a small box of 0.05 here, so the "Magazine" node exists for them too.
        Magazine(k, root, {0, top - 0.035f, 0.06f}, s.magazine, 0, {0.035f, 0, 0.05f});
    } else if (look.family == F::MachineGun) {
        Magazine(k, root, {0, top - 0.04f, 0.08f}, s.magazine, 0, {0.11f, 0, 0.12f});
        // The legs stand 0.12 behind the muzzle, one each side, rolled by opposite angles of 20
        // degrees.
        k.Block(root, "BipodLeft", k.metal, {-0.03f, top - 0.08f, muzzleZ - 0.12f},
                {0.012f, 0.14f, 0.012f}, {0, 0, 20});
        k.Block(root, "BipodRight", k.metal, {0.03f, top - 0.08f, muzzleZ - 0.12f},
                {0.012f, 0.14f, 0.012f}, {0, 0, -20});
    } else if (look.weapon == "P90") {
        // Built by hand because Magazine() hangs its box downwards. This one lies flat over the
        // middle of the body, with its length along z: 0.3 long around z -0.02, so from -0.17 to
        // 0.13. It draws with the lens slot, which MakeKit replaces for this weapon.
        Node* well = k.Empty(root, "MagazineWell", {0, top + 0.05f, (front + back) / 2});
        Node* mag = k.Empty(well, "Magazine", {});
        k.Block(mag, "MagazineMesh", k.lens, {0, 0, 0}, {0.05f, 0.025f, s.magazine});
    } else if (look.weapon == "MAC10") {
        // The magazine sits inside the grip, at the grip's own z. Magazine() negates -15 to 15,
        // the grip's angle, so the two stay in line; the shape's own tilt is not used here.
        Magazine(k, root, {0, 0.02f, -0.01f}, s.magazine, -15, {0.03f, 0, 0.04f});
    } else {
        // A bullpup's magazine is placed from the rear end: for the FAMAS -0.231 + 0.08 = -0.151,
        // well behind the grip. Other guns have it at a fixed 0.08 ahead of the origin.
        float z = s.bullpup ? back + 0.08f : 0.08f;
        Magazine(k, root, {0, top - 0.035f, z}, s.magazine, s.magazineTilt, {0.028f, 0, 0.06f});
    }
    if (s.scope) {
        const bool sniper = look.family == F::SniperRifle;
        // The tube starts a quarter of the body ahead of its rear end. On the AWP that is -0.126 +
        // 0.09 = -0.036, and with length 0.3 it reaches 0.264.
        Scope(k, root, back + s.body * 0.25f, sniper ? 0.3f : 0.16f, sniper ? 0.028f : 0.02f,
              top + (sniper ? 0.085f : 0.07f));
        // Must repeat the height given to Scope() above, so that aiming looks along the tube's
        // axis and not over or under it.
        k.Empty(root, "Aim", {0, top + (sniper ? 0.085f : 0.07f), back});
    } else {
        k.Empty(root, "Aim", {0, top + 0.06f, back});
    }
    if (look.family == F::SniperRifle)
        k.Block(root, "Bolt", k.metal, {0.045f, top + 0.02f, back + 0.06f},
                {0.05f, 0.015f, 0.015f});
}

// A pistol: slide on a frame, the grip with the magazine inside it.
void Pistol(const Kit& k, Node* root, const WeaponLook& look, float scale) {
    // The scale enlarges heights and widths, but not the slide's length, which is the shape's body
    // as given. The USP's 0.19 slide runs from -0.0475 to 0.1425, with three quarters ahead of the
    // origin.
    const Shape& s = look.shape;
    const float top = 0.065f * scale;
    const float front = s.body * 0.75f;
    const float back = front - s.body;
    const float wide = (look.family == F::HeavyPistol ? 0.04f : 0.03f) * scale;
    const float tall = (look.family == F::HeavyPistol ? 0.05f : 0.04f) * scale;
    k.Block(root, "Slide", k.body, {0, top, (front + back) / 2}, {wide, tall, s.body});
    k.Block(root, "Frame", k.polymer, {0, top - tall * 0.8f, (front + back) / 2 + 0.01f},
            {wide * 0.9f, tall * 0.6f, s.body * 0.8f});
    k.Block(root, "Grip", k.polymer, {0, -0.02f * scale, -0.01f},
            {wide * 0.95f, 0.11f * scale, 0.045f * scale}, {15, 0, 0});
    k.Block(root, "TriggerGuard", k.metal, {0, 0.015f, 0.04f}, {0.008f, 0.02f, 0.045f});
    // Starts 0.005 inside the slide and is 0.012 long, so only 0.007 shows in front of it. The
    // muzzle point lies a little further on, at 0.01.
    k.Tube(root, "Barrel", k.metal, {0, top + 0.005f, front - 0.005f}, 0.012f, 0.007f * scale);
    k.Empty(root, "Muzzle", {0, top + 0.005f, front + 0.01f});
    // Just above the top face of the slide, at its rear end, so the view runs along the slide.
    k.Empty(root, "Aim", {0, top + tall / 2 + 0.01f, back});
    if (s.bullpup)  // the TEC-9's magazine ahead of the trigger
        Magazine(k, root, {0, top - tall, 0.08f}, s.magazine, 0, {0.025f, 0, 0.035f});
    else
        Magazine(k, root, {0, 0.03f, -0.012f}, s.magazine, -15, {wide * 0.8f, 0, 0.035f * scale});
}

// The blade points along +z like a barrel. "Muzzle" marks the tip, and "Magazine" is an empty node
// at the end of the handle, so a search for the usual three nodes succeeds here as well.
void Knife(const Kit& k, Node* root) {
    k.Tube(root, "Handle", k.polymer, {0, 0, -0.06f}, 0.11f, 0.014f);
    k.Block(root, "Guard", k.metal, {0, 0, 0.052f}, {0.014f, 0.05f, 0.01f});
    k.Block(root, "Blade", k.body, {0, 0.004f, 0.15f}, {0.004f, 0.03f, 0.19f});
    k.Block(root, "Tip", k.body, {0, -0.002f, 0.252f}, {0.004f, 0.018f, 0.02f}, {35, 0, 0});
    k.Empty(root, "Muzzle", {0, 0, 0.26f});
    k.Empty(root, "Magazine", {0, 0, -0.07f});
    k.Empty(root, "Aim", {0, 0.03f, 0});
}

// The pin's ring hangs under "Magazine", so a clip that moves that node pulls the pin, just as it
// takes the magazine out of a gun.
void Grenade(const Kit& k, Node* root) {
    k.Draw(root, "Body", k.sphere, k.body, {0, 0.04f, 0.02f}, {0.065f, 0.08f, 0.065f});
    k.Tube(root, "Fuse", k.metal, {0, 0.085f, 0.008f}, 0.025f, 0.012f);
    k.Block(root, "Spoon", k.metal, {0, 0.06f, -0.014f}, {0.014f, 0.05f, 0.006f}, {20, 0, 0});
    Node* pin = k.Empty(root, "Magazine", {0.02f, 0.09f, 0.02f});
    k.Draw(pin, "Ring", k.cylinder, k.metal, {0.01f, 0, 0}, {0.025f, 0.002f, 0.025f}, {0, 0, 90});
    k.Empty(root, "Muzzle", {0, 0.05f, 0.06f});
    k.Empty(root, "Aim", {0, 0.08f, 0});
}

// Laid out like the grenade, with a cylinder for the body and the pin ring again under "Magazine".
void Flashbang(const Kit& k, Node* root) {
    k.Draw(root, "Body", k.cylinder, k.body, {0, 0.045f, 0.02f}, {0.05f, 0.05f, 0.05f});
    k.Draw(root, "Cap", k.cylinder, k.polymer, {0, 0.1f, 0.02f}, {0.04f, 0.008f, 0.04f});
    k.Block(root, "Spoon", k.metal, {0, 0.07f, -0.007f}, {0.014f, 0.05f, 0.005f});
    Node* pin = k.Empty(root, "Magazine", {0.02f, 0.1f, 0.02f});
    k.Draw(pin, "Ring", k.cylinder, k.metal, {0.01f, 0, 0}, {0.025f, 0.002f, 0.025f}, {0, 0, 90});
    k.Empty(root, "Muzzle", {0, 0.05f, 0.05f});
    k.Empty(root, "Aim", {0, 0.1f, 0});
}

void Bomb(const Kit& k, Node* root) {
    k.Block(root, "Body", k.body, {0, 0.04f, 0.08f}, {0.2f, 0.07f, 0.14f});
    for (int i = 0; i < 3; ++i) {
        // Gives x of -0.065, 0 and 0.065. The sticks are 0.06 wide, which leaves a gap of 0.005
        // between neighbours. Their wood slot holds the explosive's colour, chosen in MakeKit.
        float x = -0.065f + 0.065f * static_cast<float>(i);
        k.Draw(root, "Stick" + std::to_string(i + 1), k.cylinder, k.wood, {x, 0.04f, 0.08f},
               {0.06f, 0.08f, 0.06f}, {90, 0, 0});
    }
    // The keypad and its display share this node, so a clip that moves "Magazine" moves them
    // together.
    Node* pad = k.Empty(root, "Magazine", {0, 0.08f, 0.07f});
    k.Block(pad, "Keypad", k.polymer, {0, 0, 0}, {0.09f, 0.012f, 0.08f});
    k.Block(pad, "Display", k.lens, {0, 0.007f, 0.025f}, {0.07f, 0.004f, 0.022f});
    k.Empty(root, "Muzzle", {0, 0.08f, 0.16f});
    k.Empty(root, "Aim", {0, 0.12f, 0});
}

// Arguments follow the member order of Kit. Only the body material depends on the weapon's skin
// and on first or third person. The bomb fills the wood and lens slots with other colours, and
// under names of its own, so they are not confused with the wood and lenses of the guns.
Kit MakeKit(Context& ctx, const WeaponLook& look, bool thirdPerson) {
    Kit k{ctx,
          Shared(ctx, SkinMaterialName(look, thirdPerson), look.body),
          Shared(ctx, "Weapon/Metal", kDarkMetal),
          Shared(ctx, "Weapon/Polymer", {0.12f, 0.12f, 0.12f, 1}),
          Shared(
              ctx, look.family == F::Bomb ? "Weapon/Explosive" : "Weapon/Wood",
              look.family == F::Bomb ? Color{0.7f, 0.28f, 0.2f, 1} : Color{0.45f, 0.26f, 0.12f, 1}),
          Shared(ctx, look.family == F::Bomb ? "Weapon/BombDisplay" : "Weapon/Lens",
                 look.family == F::Bomb ? Color{0.3f, 1, 0.35f, 1} : Color{0.15f, 0.3f, 0.45f, 1},
                 true)};
    // The P90 has no scope, so its lens slot is free to hold the magazine's material. Unlike the
    // lens it replaces, this one is lit.
    if (look.weapon == "P90") k.lens = Shared(ctx, "Weapon/ClearMagazine", {0.4f, 0.35f, 0.2f, 1});
    return k;
}

}  // namespace

// Indexed by the enum's value, so the names must stand in the order of Family and a new family
// needs its entry here.
const char* FamilyName(Family family) {
    static const char* const names[] = {"pistol",      "heavy pistol", "dual pistols", "smg",
                                        "rifle",       "scoped rifle", "sniper rifle", "shotgun",
                                        "machine gun", "knife",        "grenade",      "flashbang",
                                        "bomb"};
    return names[static_cast<int>(family)];
}

// The table is built on the first call and never changed afterwards, so references and the
// pointers from FindLook stay valid until the program ends.
const std::vector<WeaponLook>& AllLooks() {
    static const std::vector<WeaponLook> looks = MakeLooks();
    return looks;
}

// Compares the whole name with upper and lower case distinct: "AK47" is found, "ak47" is not and
// gives nullptr.
const WeaponLook* FindLook(std::string_view weapon) {
    for (const auto& look : AllLooks())
        if (look.weapon == weapon) return &look;
    return nullptr;
}

// For the AK47 this gives "materials/ak47", or "materials/ak47_tp" in third person. The two views
// thus have separate materials and can wear different textures.
std::string SkinMaterialName(const WeaponLook& look, bool thirdPerson) {
    return "materials/" + look.skinKey + (thirdPerson ? "_tp" : "");
}

// The root is made without a parent, and placing it is left to the caller, as BuildViewModel and
// HoldInHand do.
Node* BuildWeapon(Context& ctx, const WeaponLook& look, const std::string& name, bool thirdPerson) {
    Kit k = MakeKit(ctx, look, thirdPerson);
    Node* root = ctx.world.CreateNode(name);
    switch (look.family) {
        case F::Pistol:
        case F::HeavyPistol:
            Pistol(k, root, look, look.family == F::HeavyPistol ? 1.2f : 1);
            break;
        case F::DualPistols: {
            // The right gun fires first; "MuzzleLeft" is the other one's.
            Node* right = k.Empty(root, "RightGun", {0.07f, 0, 0});
            Node* left = k.Empty(root, "LeftGun", {-0.07f, 0, 0});
            Pistol(k, right, look, 1);
            Pistol(k, left, look, 1);
            // Both Pistol calls create the same node names, so the left gun's are renamed to
            // "MuzzleLeft", "MagazineLeft" and "AimLeft". This has to come after the left gun is
            // built. The plain names then belong to the right gun alone; drawn parts such as
            // "Slide" still occur twice.
            for (const char* node : {"Muzzle", "Magazine", "Aim"})
                if (Node* m = left->FindDescendant(node)) m->name = std::string(node) + "Left";
            break;
        }
        case F::Knife:
            Knife(k, root);
            break;
        case F::Grenade:
            Grenade(k, root);
            break;
        case F::Flashbang:
            Flashbang(k, root);
            break;
        case F::Bomb:
            Bomb(k, root);
            break;
        // Rifles, scoped rifles, SMGs, shotguns, the machine gun and sniper rifles end up here. So
        // would a new family without a case of its own.
        default:
            LongGun(k, root, look);
            break;
    }
    return root;
}

// Nodes are nested as root, "Hold", "Rig", then the weapon and the arms side by side. Since both
// hang under the rig, moving it carries the hands along with the gun, and the fixed offset of
// "Hold" is kept apart from the clips.
Node* BuildViewModel(Context& ctx, const WeaponLook& look, const std::string& name) {
    Node* root = ctx.world.CreateNode(name);
    // "Hold" lifts what is held in one hand (and the bomb) into view; clips move "Rig" from zero.
    Node* hold = ctx.world.CreateNode("Hold", root);
    if (look.family == F::Knife || look.family == F::Grenade || look.family == F::Flashbang)
        hold->SetLocalPosition({-0.04f, 0.07f, 0.02f});
    else if (look.family == F::Bomb)
        hold->SetLocalPosition({-0.08f, 0.05f, 0.02f});
    Node* rig = ctx.world.CreateNode("Rig", hold);
    Node* weapon = BuildWeapon(ctx, look, "Weapon", false);
    weapon->SetParent(rig, false);
    // This second kit is for its node helpers and box mesh; the arms are drawn with the sleeve and
    // hand materials below.
    Kit k = MakeKit(ctx, look, false);
    auto sleeve = Shared(ctx, "Weapon/Sleeve", {0.22f, 0.25f, 0.2f, 1});
    auto hands = Shared(ctx, "Weapon/Hands", {0.36f, 0.3f, 0.26f, 1});
    auto capsule = Meshes::Capsule(10, 3);
    // Forearms reach back and down out of view from each hand.
    auto arm = [&](const char* side, Vec3 hand, Vec3 euler) {
        // The arm node keeps the rest place; clips move the hand (and its forearm) from zero.
        Node* a = k.Empty(rig, std::string(side) + "Arm", hand);
        a->SetLocalEulerAngles(euler);
        // Starts at zero under the arm node, so the angle set above also turns the hand and the
        // forearm.
        Node* h = k.Empty(a, std::string(side) + "Hand", {});
        // The capsule is turned to lie along z and centred 0.2 behind the hand, so it runs back
        // from the hand towards the viewer.
        k.Draw(h, std::string(side) + "ForeArmMesh", capsule, sleeve, {0, 0, -0.2f},
               {0.075f, 0.18f, 0.075f}, {90, 0, 0});
        k.Block(h, std::string(side) + "HandMesh", hands, {0, 0, 0}, {0.055f, 0.09f, 0.085f});
        return a;
    };
    // These weapons get no left arm at all. The bomb is not among them: its left hand is placed in
    // its own branch.
    const bool oneHanded =
        look.family == F::Knife || look.family == F::Grenade || look.family == F::Flashbang;
    arm("Right", {0.012f, -0.02f, -0.01f}, {-12, -8, 0});
    if (look.family == F::DualPistols) {
        arm("Left", {-0.14f, -0.02f, -0.01f}, {-12, 8, 0});
    } else if (look.family == F::Bomb) {
        arm("Left", {-0.1f, 0.0f, 0.06f}, {-10, 15, 0});
    } else if (!oneHanded) {
        const bool pistol = look.family == F::Pistol || look.family == F::HeavyPistol;
        // How far forward the left hand holds. On long guns it is 0.09 past 65% of the body: 0.285
        // for the AK47, under its handguard. The cap keeps the hand within reach, as on the M249,
        // where 0.324 becomes 0.32. On pistols it closes around the grip instead.
        float support = pistol ? 0.01f : std::min(look.shape.body * 0.65f + 0.09f, 0.32f);
        arm("Left", {-0.02f, pistol ? -0.03f : 0.04f, support}, {-20, 25, 0});
    }
    return root;
}

// If the soldier has no "RightHand" node, the weapon hangs on the soldier itself with the same
// offset. The weapon must not be null.
void HoldInHand(Node* soldier, Node* weapon) {
    Node* hand = soldier ? soldier->FindDescendant("RightHand") : nullptr;
    weapon->SetParent(hand ? hand : soldier, false);
    // The hand's -y runs along the forearm and its +z is the back of the hand: the barrel
    // follows the arm, the top of the gun faces the back of the hand.
    weapon->SetLocalPosition({0, -0.07f, 0.01f});
    // A quarter turn about x takes the barrel from +z to -y and the top of the gun from +y to +z.
    weapon->SetLocalEulerAngles({90, 0, 0});
}

Node* BuildScopeOverlay(Context& ctx, const std::string& name) {
    // The wood slot stays null because nothing in the overlay draws with it. The body slot holds
    // the dark ring colour, which the reticle lines share.
    Kit k{ctx,
          Shared(ctx, "Weapon/ScopeRing", {0.02f, 0.02f, 0.02f, 1}, true),
          Shared(ctx, "Weapon/Metal", kDarkMetal),
          Shared(ctx, "Weapon/Polymer", {0.12f, 0.12f, 0.12f, 1}),
          nullptr,
          Shared(ctx, "Weapon/ScopeLens", {0.6f, 0.85f, 1, 0.12f}, true)};
    // The lens colour has an alpha of only 0.12, so the material is marked as see-through to let
    // the view show behind it.
    k.lens->transparent = true;
    Node* root = ctx.world.CreateNode(name);
    // A dark ring of blocks framing the lens, close in front of the camera.
    const int pieces = 16;
    for (int i = 0; i < pieces; ++i) {
        // The same angle twice: a in degrees for the node's rotation, r in radians for cos and
        // sin. For i = 4 they are 90 and half of PI, which puts the block at the top, at (0,
        // 0.16).
        float a = 360.0f * static_cast<float>(i) / pieces;
        float r = Mathf::PI * 2 * static_cast<float>(i) / pieces;
        k.Block(root, "Ring" + std::to_string(i), k.body,
                {std::cos(r) * 0.16f, std::sin(r) * 0.16f, 0.3f}, {0.07f, 0.2f, 0.02f},
                {0, 0, a + 90});
    }
    // Depths are staggered: the reticle at 0.305 lies just in front of the lens at 0.31, so the
    // lines are not hidden by it or level with it.
    k.Draw(root, "Lens", k.cylinder, k.lens, {0, 0, 0.31f}, {0.3f, 0.002f, 0.3f}, {90, 0, 0});
    k.Block(root, "ReticleH", k.body, {0, 0, 0.305f}, {0.2f, 0.002f, 0.001f});
    k.Block(root, "ReticleV", k.body, {0, 0, 0.305f}, {0.002f, 0.2f, 0.001f});
    return root;
}

// With a texture the colour turns white, so the picture is not tinted; with none, the plain body
// colour returns. The colour must be chosen first, because the move below empties the pointer that
// is tested.
void WearTexture(Material& material, const WeaponLook& look, std::shared_ptr<Texture> texture) {
    material.color = texture ? Color::white() : look.body;
    material.mainTexture = std::move(texture);
}

}  // namespace sf::WeaponModels
