// One entry of a player's weapon catalogue: the first- and third-person models and the numbers,
// sounds and pictures the firing code reads. Entries are made from the team's weapon table
// (content/weapons), so the table is the one source of the numbers.
#pragma once

#include <memory>

#include "core/FireType.h"
#include "platform/engine/Object.h"

namespace sf {
class AudioClip;
class Context;
class Node;
class Texture;
}  // namespace sf
namespace sf::content {
struct WeaponSpec;
}
class FPSWeapon;

struct WeaponSet {
    sf::Ref<FPSWeapon> firstPersonWeapon;
    // May be none (the placeholders of "no weapon").
    sf::Ref<FPSWeapon> thirdPersonWeapon;
    int weaponCost = 0;
    FireType fireType = FireType::MachineGun;
    float timeToDeploy = 1;
    float reloadTime = 1;
    float fireRate = 0.05f;
    float clipOutTime = 0;
    float clipInTime = 0;
    float clipPullTime = 0;
    // Magazine size; while playing, the rounds now in the magazine.
    int bulletsPerClip = 30;
    // Spare rounds; while playing, the rounds now in reserve.
    int reserveBullets = 150;
    int headDamage = 30;
    int torsoDamage = 15;
    int limbsDamage = 10;
    std::shared_ptr<sf::AudioClip> fireSound, clipOut, clipIn, clipPull, takeInSound;
    AimType aimType = AimType::None;
    float aimFOV = 60;
    sf::Ref<sf::Node> aimObject;
    std::shared_ptr<sf::Texture> scopeTexture;
    std::shared_ptr<sf::Texture> gunPreview;
    int obfuscatedPrice = 0;
    bool showThis = true;
};

// The entry for one row of the weapon table; a negative aimFOV of the table means the game's
// default field of view. Sounds are decoded once per device and shared.
WeaponSet MakeWeaponSet(const sf::content::WeaponSpec& entry, float defaultFOV,
                        sf::Context& context);
