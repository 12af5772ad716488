// The per-team weapon tables (content/weapons/TeamA.json, TeamB.json): the numbers of every
// catalogue entry in the six slot lists, in the order the buy menu and the loadout rely on.
// The loadout builds its `WeaponSet` entries from these records; assets are named by their
// path in the content folder.
#pragma once

#include <string>
#include <vector>

#include "core/FireType.h"

namespace sf {
class Log;
}

namespace sf::content {

using WeaponFireType = ::FireType;
using WeaponAimType = ::AimType;

struct WeaponSpec {
    std::string name;  // the model's object name and the kill-feed tag
    int weaponCost = 0;
    WeaponFireType fireType = WeaponFireType::MachineGun;
    float timeToDeploy = 1;
    float reloadTime = 1;
    float fireRate = 0.05f;
    float clipOutTime = 0, clipInTime = 0, clipPullTime = 0;
    int bulletsPerClip = 30;
    int reserveBullets = 150;
    int headDamage = 30, torsoDamage = 15, limbsDamage = 10;
    std::string fireSound, clipOut, clipIn, clipPull, takeInSound;
    WeaponAimType aimType = WeaponAimType::None;
    float aimFOV = -1;  // below 0: the game's default field of view
    std::string scopeTexture, gunPreview;
    bool showThis = true;
    // Numbers of the weapon model itself.
    float highestBulletSpread = 2;
    float timeToSpreadCooldown = 1;
};

struct WeaponTable {
    int team = 0;
    std::vector<WeaponSpec> primaryWeapons, secondaryWeapons, specialWeapons, Grenade, Flash, C4;
};

struct WeaponTableResult {
    bool ok = false;
    std::string error;
};

// Checks the fields and the list layout (sizes, placeholder positions, unique names per
// list); on failure `out` is left as it was.
WeaponTableResult ReadWeaponTable(const std::string& text, WeaponTable& out);
// Reads content/weapons/TeamA.json (team 1) or TeamB.json (team 2); logs why on failure.
bool LoadWeaponTable(int team, WeaponTable& out, Log& log);

}  // namespace sf::content
