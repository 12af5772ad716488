// The loadout's models and catalogue entries, built from the weapon tables.
#include "weapons/LoadoutTemplate.h"

#include <map>
#include <memory>
#include <string>

#include "content/src/ClipFiles.h"
#include "content/src/ContentFiles.h"
#include "content/src/TemplateTuning.h"
#include "content/src/WeaponTable.h"
#include "core/GameSettings.h"
#include "effects/EffectTemplates.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/WeaponModels.h"
#include "weapons/BombTemplates.h"
#include "weapons/FPSWeapon.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"
#include "weapons/WeaponSounds.h"

using sf::Node;
namespace WM = sf::WeaponModels;

namespace {

// Where a planted bomb lies: just above the feet and this far ahead.
constexpr float kBombDropHeight = 0.02f, kBombDropAhead = 0.6f;

// Clips and tables decoded once per device and shared by every player object.
struct LoadoutAssets {
    std::map<std::string, std::shared_ptr<sf::AnimationClip>> clips;
    std::map<int, sf::content::WeaponTable> tables;
    // Whether a team's table was read successfully; a team not asked for yet counts as false.
    std::map<int, bool> tableRead;
};

std::shared_ptr<sf::AnimationClip> Clip(sf::Context& ctx, const std::string& file) {
    auto& cache = ctx.Record<LoadoutAssets>().clips;
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    auto clip = sf::content::LoadClipFile(file, ctx.log);
    // Whatever the load returned is stored, an empty result included, so a file that failed once
    // is not read again for each new player object.
    cache[file] = clip;
    return clip;
}

// A picture of the content (its path ends in ".png"), loaded once per renderer; none without
// a renderer (headless runs draw nothing).
std::shared_ptr<sf::Texture> Picture(sf::Context& ctx, const std::string& file) {
    auto* renderer = ctx.GetService<sf::Renderer>();
    if (!renderer || file.empty()) return nullptr;
    // The file path is the texture's key in the renderer, so weapons that name the same picture
    // share one texture.
    if (auto known = renderer->FindTexture(file)) return known;
    auto png = sf::content::ReadContentFile(file);
    return png ? renderer->LoadTexture(file, *png) : nullptr;
}

const sf::content::WeaponTable* Table(sf::Context& ctx, int team) {
    LoadoutAssets& assets = ctx.Record<LoadoutAssets>();
    // A failed read leaves the flag false, so the next call tries again; a successful one is not
    // repeated.
    if (!assets.tableRead[team])
        assets.tableRead[team] = sf::content::LoadWeaponTable(team, assets.tables[team], ctx.log);
    // The pointer leads into the shared record. Entries of a std::map keep their address when
    // others are added, so it stays valid when the other team's table is loaded later.
    return assets.tableRead[team] ? &assets.tables[team] : nullptr;
}

// True for the types that eject a shell; the knife, the thrown weapons and the bomb do not. Arm
// also relies on it for the muzzle flash, so a new type that fires no rounds has to be listed
// here.
bool HasCasings(FireType type) {
    return type != FireType::Knife && type != FireType::GRENADE_LAUNCHER &&
           type != FireType::FlashBang && type != FireType::C4;
}

// Flash, casing point and firing numbers of one model.
FPSWeapon* Arm(sf::Context& ctx, Node* model, const sf::content::WeaponSpec& entry) {
    auto* weapon = model->AddComponent<FPSWeapon>();
    weapon->highestBulletSpread = entry.highestBulletSpread;
    weapon->timeToSpreadCooldown = entry.timeToSpreadCooldown;
    // In effect a flash is built just for the types HasCasings accepts, and only on a model with a
    // "Muzzle" node; otherwise muzzleFlash is left as it was.
    if (Node* muzzle = model->FindDescendant("Muzzle")) {
        if (HasCasings(entry.fireType) || entry.fireType == FireType::Knife) {
            if (entry.fireType != FireType::Knife)
                weapon->muzzleFlash = BuildMuzzleFlash(ctx, "MuzzleFlash", muzzle);
        }
    }
    if (HasCasings(entry.fireType)) {
        // The point hangs beside the magazine, under the same parent, so that moving the magazine
        // itself does not carry it along. A model without a magazine takes the point on its root.
        Node* body = model->FindDescendant("Magazine");
        Node* point = ctx.world.CreateNode("CasingPoint", body ? body->parent() : model);
        point->SetLocalPosition({0.04f, 0.05f, 0.05f});
        weapon->casingSpawnPoints.push_back(point);
        weapon->casingPrefab =
            entry.fireType == FireType::Shotgun ? kShellCasingTemplate : kCasingTemplate;
    }
    return weapon;
}

// The held grenade or flashbang: the parts a throw hides, and the template it throws.
void ArmThrow(FPSWeapon& weapon, Node* model, FireType type) {
    if (type == FireType::GRENADE_LAUNCHER) {
        weapon.GrenadeTop = model;
        // Only the base name is set here; the throw adds the thrower's team, so a copy thrown by
        // team 2 comes from "Grenade2".
        weapon.Grenade = kGrenadeTemplate;
    } else if (type == FireType::FlashBang) {
        weapon.FlashTop = model->FindDescendant("Cap");
        weapon.FlashDown = model;
        weapon.Flash = kFlashBangTemplate;
    }
}

// Builds one catalogue entry in layers: the numbers from MakeWeaponSet, then sounds and pictures,
// then the first-person model under the holder and the third-person model in the soldier's hand.
// Both models go through Arm, so they carry the same spread values and the same kind of flash and
// casings.
WeaponSet Entry(sf::Context& ctx, const sf::content::WeaponSpec& entry, Node* holder,
                Node* soldier) {
    WeaponSet set = MakeWeaponSet(entry, GameSettings::Get().defaultFOV, ctx);
    set.fireSound = WeaponSound(ctx, entry.fireSound);
    set.clipOut = WeaponSound(ctx, entry.clipOut);
    set.clipIn = WeaponSound(ctx, entry.clipIn);
    set.clipPull = WeaponSound(ctx, entry.clipPull);
    set.takeInSound = WeaponSound(ctx, entry.takeInSound);
    set.scopeTexture = Picture(ctx, entry.scopeTexture);
    set.gunPreview = Picture(ctx, entry.gunPreview);
    const WM::WeaponLook* look = WM::FindLook(entry.name);
    // A weapon without a known look still gets an empty node of its name, so its entry has an
    // FPSWeapon to fire with. It has no animations, no aim object and no third-person model.
    Node* view =
        look ? WM::BuildViewModel(ctx, *look, entry.name) : ctx.world.CreateNode(entry.name);
    view->SetParent(holder, false);
    FPSWeapon* fp = Arm(ctx, view, entry);
    if (look) {
        auto* clips = view->AddComponent<sf::ClipPlayer>();
        // The file is chosen by weapon and clip name, but the clip is added under the clip name
        // alone, so the same name plays the matching move on whichever weapon is held. Clips that
        // did not load are left out.
        for (const std::string& name : sf::content::ViewClipNames(entry.fireType))
            if (auto clip = Clip(ctx, sf::content::ViewClipFile(entry.name, name)))
                clips->AddClip(clip, name);
        fp->animationController = clips;
        set.aimObject = view->FindDescendant("Aim");
        // Only the "Weapon" part of the view is handed over, so a throw hides that part and not
        // the whole view model.
        if (Node* held = view->FindDescendant("Weapon")) ArmThrow(*fp, held, entry.fireType);
    }
    set.firstPersonWeapon = fp;
    // With no soldier the thirdPersonWeapon stays empty, which is why the loops over both models
    // test each one before use.
    if (look && soldier) {
        Node* held = WM::BuildWeapon(ctx, *look, entry.name, true);
        WM::HoldInHand(soldier, held);
        set.thirdPersonWeapon = Arm(ctx, held, entry);
        ArmThrow(*set.thirdPersonWeapon, held, entry.fireType);
    }
    return set;
}

// Grenades leave from a point that follows the look (under the camera, at the body's throw
// height) with the body's throw forces, on the owner's copy and on the others alike.
void ThrowFromEye(sf::Context& ctx, PlayerWeapons& weapons, Node* camera) {
    if (!camera) return;
    const sf::content::PlayerTuning& tuning = sf::content::GameTemplateTuning(ctx.log).player;
    Node* point = ctx.world.CreateNode("WeaponThrowPoint", camera);
    // The throw height in the tuning is measured from the feet, while the point hangs under the
    // camera at eye height, so the eye height is taken off. With a throw height of 1.4 and an eye
    // height of 1.6, for example, the local y is -0.2.
    point->SetLocalPosition(
        {tuning.throwPoint.x, tuning.throwPoint.y - tuning.eyeHeight, tuning.throwPoint.z});
    for (auto* list : {&weapons.Grenade, &weapons.Flash})
        for (WeaponSet& entry : *list)
            for (FPSWeapon* weapon : {entry.firstPersonWeapon.Get(), entry.thirdPersonWeapon.Get()})
                if (weapon) {
                    weapon->ThrowPoint = point;
                    weapon->ForwardThrowForce = tuning.forwardThrowForce;
                    weapon->UpwardThrowForce = tuning.upwardThrowForce;
                }
}

// The bomb goes down at the feet, a little ahead, on the owner's copy and on the others alike.
void BombDropPoint(sf::Context& ctx, PlayerWeapons& weapons, Node* camera) {
    // The camera's parent is used instead of the camera, so that looking up or down does not move
    // the spot where the bomb lands.
    Node* set = camera ? camera->parent() : nullptr;
    if (!set) return;
    Node* point = ctx.world.CreateNode("C4Throw", set);
    // The parent's own height is subtracted to bring the point back down to the feet: with the
    // parent at 0.9, the local y is 0.02 - 0.9 = -0.88.
    point->SetLocalPosition({0, kBombDropHeight - set->localPosition().y, kBombDropAhead});
    for (WeaponSet& entry : weapons.C4)
        for (FPSWeapon* weapon : {entry.firstPersonWeapon.Get(), entry.thirdPersonWeapon.Get()})
            if (weapon) {
                weapon->C4 = kPlantedBombTemplate;
                weapon->C4Throw = point;
            }
}

}  // namespace

void AddSoldierFireClips(sf::Context& ctx, Node* soldier, SoldierAnimation& animation) {
    if (!soldier) return;
    auto* clips = soldier->GetComponent<sf::ClipPlayer>();
    // A clip player already on the soldier is reused, so these clips join the ones it holds
    // instead of ending up in a second player.
    if (!clips) clips = soldier->AddComponent<sf::ClipPlayer>();
    for (const char* set : sf::content::kSoldierWeaponSets)
        for (const char* kind : {"_fire", "_reload"}) {
            // The clip's name is the weapon set followed by the action, and the same name selects
            // the file and registers the clip. A set whose file is absent simply lacks that
            // action.
            std::string name = std::string(set) + kind;
            if (auto clip = Clip(ctx, sf::content::SoldierClipFile(name)))
                clips->AddClip(clip, name);
        }
    animation.animationController = clips;
}

// Fills the six weapon lists from the team's table, then adds what depends on the finished
// entries: throw points, the bomb's drop point and the scope parts. The holder must not be null,
// and its parent is taken to be the camera. The soldier may be null, which leaves out the
// third-person models.
bool BuildLoadout(sf::Context& ctx, PlayerWeapons& weapons, Node* holder, Node* soldier, int team) {
    const sf::content::WeaponTable* table = Table(ctx, team);
    // Leaves before anything is changed, so after a false result the player's weapons are as they
    // were.
    if (!table) return false;
    auto fill = [&](std::vector<WeaponSet>& out, const std::vector<sf::content::WeaponSpec>& in) {
        // Each list is replaced, not extended, so its order and indices match the table's; the
        // selected numbers below rely on that.
        out.clear();
        for (const auto& entry : in)
            out.push_back(Entry(ctx, entry, holder, soldier));
    };
    fill(weapons.primaryWeapons, table->primaryWeapons);
    fill(weapons.secondaryWeapons, table->secondaryWeapons);
    fill(weapons.specialWeapons, table->specialWeapons);
    fill(weapons.Grenade, table->Grenade);
    fill(weapons.Flash, table->Flash);
    fill(weapons.C4, table->C4);
    // Both calls write into the weapons of the entries made above, so they have to come after the
    // lists are filled.
    ThrowFromEye(ctx, weapons, holder->parent());
    BombDropPoint(ctx, weapons, holder->parent());
    // A fresh player holds a pistol and the knife; the buy menu sets the rest.
    weapons.selectedPrimary = 0;
    weapons.selectedSecondary = 0;
    weapons.selectedSpecial = 0;
    for (auto* list : {&weapons.primaryWeapons, &weapons.secondaryWeapons})
        for (WeaponSet& entry : *list)
            if (FPSWeapon* fp = entry.firstPersonWeapon.Get())
                if (fp->node()->name == "AUG" || fp->node()->name == "SG552") {
                    // The slots are given out in list order, primaries before secondaries: the
                    // first match with a flash takes slot 1 and a later one slot 2. The match is
                    // on the node's name, so renaming these weapons in the table would leave the
                    // slots empty.
                    if (!weapons.scopeModelMuzleflash1)
                        weapons.scopeModelMuzleflash1 = fp->muzzleFlash;
                    else
                        weapons.scopeModelMuzleflash2 = fp->muzzleFlash;
                }
    if (Node* camera = holder->parent()) {
        Node* scope = WM::BuildScopeOverlay(ctx, "ScopeModel");
        scope->SetParent(camera, false);
        // Built hidden; the scope is kept in scopeModel to be shown later.
        scope->SetActive(false);
        weapons.scopeModel = scope;
    }
    return true;
}

WeaponSet MakeWeaponSet(const sf::content::WeaponSpec& entry, float defaultFOV, sf::Context&) {
    WeaponSet set;
    set.weaponCost = entry.weaponCost;
    set.fireType = entry.fireType;
    set.timeToDeploy = entry.timeToDeploy;
    set.reloadTime = entry.reloadTime;
    set.fireRate = entry.fireRate;
    set.clipOutTime = entry.clipOutTime;
    set.clipInTime = entry.clipInTime;
    set.clipPullTime = entry.clipPullTime;
    set.bulletsPerClip = entry.bulletsPerClip;
    set.reserveBullets = entry.reserveBullets;
    set.headDamage = entry.headDamage;
    set.torsoDamage = entry.torsoDamage;
    set.limbsDamage = entry.limbsDamage;
    set.aimType = entry.aimType;
    // A negative value in the table means "no zoom of its own": with a default of 60, an entry of
    // -1 becomes 60 and one of 45 stays 45. Zero is not negative and is kept.
    set.aimFOV = entry.aimFOV < 0 ? defaultFOV : entry.aimFOV;
    // XOR with the same constant restores the price: with a cost of 8 and a constant of 5 this
    // stores 13, and 13 ^ 5 is 8 again. Code that changes weaponCost has to renew this field too,
    // or the two no longer agree.
    set.obfuscatedPrice = entry.weaponCost ^ GameSettings::Get().cnst;
    set.showThis = entry.showThis;
    return set;
}
