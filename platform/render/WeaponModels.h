// The weapon models, built from boxes, cylinders and spheres so that each family reads at a
// glance: pistols, the heavy pistol, dual pistols, SMGs, rifles, scoped rifles, sniper rifles,
// shotguns, the machine gun, the knife, the grenade, the flashbang and the bomb.
//
// Every model has its origin at the grip (where the right hand holds it), points along +z, and
// carries the named nodes the weapon code looks for: "Muzzle" (where shots and flashes leave),
// "Magazine" (what a reload pulls out; on the knife, grenades and bomb a marker where the hand
// works) and "Aim" (the sight line). The main body is drawn with the material the skins of the
// catalogue retexture: "materials/<skin key>" on the first-person model and
// "materials/<skin key>_tp" on the third-person one; metal and grip parts share
// "Weapon/Metal", "Weapon/Polymer" and friends. Materials come from the renderer's library by
// name (fresh ones without a renderer), so a retextured material shows on every copy.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

class Context;
class Material;
class Node;
class Texture;

namespace WeaponModels {

enum class Family {
    Pistol,
    HeavyPistol,
    DualPistols,
    Smg,
    Rifle,
    ScopedRifle,
    SniperRifle,
    Shotgun,
    MachineGun,
    Knife,
    Grenade,
    Flashbang,
    Bomb
};
const char* FamilyName(Family family);

// The measurements that set one weapon apart inside its family (metres).
struct Shape {
    float body = 0.3f;    // receiver length
    float barrel = 0.3f;  // barrel length beyond the receiver
    float stock = 0.22f;  // 0: none
    float magazine = 0.14f;
    float magazineTilt = 0;  // degrees forward; curved magazines lean
    bool bullpup = false;    // magazine behind the grip
    bool scope = false;
    bool carryHandle = false;
    bool wood = false;  // stock and handguard in wood
};

struct WeaponLook {
    std::string weapon;  // the weapon table's name, "AK47"
    Family family = Family::Rifle;
    std::string skinKey;  // the catalogue's weapon key, "ak47"
    Color body;           // colour of the skinnable material before a skin is worn
    Shape shape;
};

// Every weapon of both teams' tables, the knife, grenades and bomb, plus the models the
// catalogue skins that no table sells yet (GLOCK, DUALS).
const std::vector<WeaponLook>& AllLooks();
const WeaponLook* FindLook(std::string_view weapon);
std::string SkinMaterialName(const WeaponLook& look, bool thirdPerson);

// The weapon alone, for the third-person body (thirdPerson) or inside a view model.
Node* BuildWeapon(Context& context, const WeaponLook& look, const std::string& name,
                  bool thirdPerson);
// The first-person view model: "Hold" > "Rig" > "Weapon" (the model) with the forearms and hands
// ("RightArm" > "RightHand", "LeftArm" > "LeftHand") holding it. Place it under the camera.
Node* BuildViewModel(Context& context, const WeaponLook& look, const std::string& name);
// Parents a third-person weapon to the soldier's right hand, pointing along the forearm's aim.
void HoldInHand(Node* soldier, Node* weapon);
// The scope tube seen while the "AUG" or "SG552" aims: a ring and a tinted lens in front of
// the camera. "Lens" is its glass.
Node* BuildScopeOverlay(Context& context, const std::string& name);

// Puts a skin texture on the material (white tint so the picture shows as drawn); a null
// texture takes it off and brings back the look's own colour.
void WearTexture(Material& material, const WeaponLook& look, std::shared_ptr<Texture> texture);

}  // namespace WeaponModels

}  // namespace sf
