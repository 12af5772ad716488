// One weapon model of a player's loadout: the first-person view model the owner sees, or the
// third-person model the owner's body holds on the other clients. Both run the same firing code:
// the first-person copy owns the ammunition, sends the shot to the other clients and hands out
// damage; the third-person copy only shows the shot (body clip, sound, flash, impacts).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/MaskedInt.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/RaycastHit.h"
#include "weapons/WeaponSet.h"

namespace sf {
class AudioClip;
class AudioSource;
class ClipPlayer;
class MeshRenderer;
class Node;
class ParticleEmitter;
}  // namespace sf
class PlayerWeapons;
class PlayerNetwork;
class SoldierAnimation;

enum class WeaponType : int {
    Primary = 0,
    Secondary = 1,
    Special = 2,
    Grenade = 3,
    Flash = 4,
    C4 = 5
};

// Clip names of a view model; any may be missing.
struct FPSAnimations {
    std::string idle = "idle", fire = "fire", fire2 = "fire2", reload = "reload", deploy = "deploy",
                reload2 = "reload2", reload3 = "reload3", look = "look";
    // The reload of an empty magazine, which also works the bolt; `reload` stands in without it.
    std::string reloadEmpty = "reload_empty";
};

// What ShootBullet found, for the effects and the tests: the impacts it spawned and the
// damage it handed out.
struct ShotReport {
    int dust = 0, metal = 0, blood = 0;
    int botHits = 0, bodyHits = 0;
    bool penetrated = false;
};

class FPSWeapon : public sf::Component {
public:
    FPSWeapon();

    WeaponType weaponType = WeaponType::Primary;
    // Flash nodes hold renderers (their children's too) that show for one shot.
    sf::Ref<sf::Node> muzzleFlash, muzzleFlash2;
    sf::Ref<sf::ParticleEmitter> Capsules, Fumaca, Capsules2, Fumaca2;
    // Parts of the held grenade or flashbang hidden while it flies (their renderers and their
    // children's).
    sf::Ref<sf::Node> GrenadeTop, FlashTop, FlashDown;
    // Where thrown objects start (facing the throw) and where the bomb is put down.
    sf::Ref<sf::Node> ThrowPoint, C4Throw;
    // Template names of the thrown grenade ("Grenade", copied as "Grenade" + the thrower's
    // team), the flashbang and the planted bomb; empty: none.
    std::string Grenade, Flash, C4;
    float ForwardThrowForce = 0, UpwardThrowForce = 0;
    std::vector<sf::Ref<sf::Node>> casingSpawnPoints;
    // Template name of a shell casing; empty: none.
    std::string casingPrefab;
    sf::RaycastHit automaticFire;
    bool automaticFireHit = false;
    bool ShotGunReload = false;
    std::string weaponName;
    WeaponSet* wSettings = nullptr;
    bool isThirdPerson = false;
    sf::Ref<sf::AudioSource> audioSource;
    bool isReloading = false;
    bool isLooking = false;
    sf::Ref<PlayerWeapons> playerWeapons;
    sf::Ref<SoldierAnimation> soldierAnimation;
    sf::Ref<PlayerNetwork> playerNetwork;
    int weaponIndex = -1;
    sf::Vec3 aimOffset;
    sf::Vec3 defaultPosition;
    FPSAnimations fpsAnimations;
    int bulletRange = 500;
    int knifeRange = 3;
    double nextFireTime = 0;
    sf::Ref<sf::ClipPlayer> animationController;
    bool setupDone = false;
    bool doneTaking = false;
    MaskedInt defaultBulletsPerClip, defaultReserveBulelts, bulletsLeft, reserveBulletsLeft;
    int animSay = 0;
    sf::Ref<sf::Node> thisT;
    sf::Ref<sf::Node> EliteDual;
    float highestBulletSpread = 2;
    float bulletSpread = 0;
    float timeToSpreadCooldown = 1;
    // An automatic-fire burst runs.
    bool isFire = false;
    // The automatic-fire request: a burst presses it instead of the player's fire button.
    bool autoFireRequest = false;
    // The crosshair rests on an enemy marker (colours the crosshair red).
    bool crosshairOnEnemy = false;
    // The crosshair rests on any player marker ("T" or "CT"): shots raise no dust there.
    bool crosshairOnPlayer = false;
    ShotReport lastShot;
    // Shots this model has fired or shown.
    int shotsFired = 0;
    // The shell reload's plan: shells it will insert and shells inserted so far.
    int shellsToInsert = 0, shellsInserted = 0;
    // The wind-up of a throw has played; the throw or a deploy clears it.
    bool woundUp = false;
    // The knife's next strike is a stab (strikes alternate; a deploy starts with a slash).
    bool knifeStabs = false;

    void Awake() override;

    void Deploy();
    sf::Routine TakeInAnimation();
    void Fire();
    void FireOneShot();
    void ShootBullet(sf::Vec3 firePoint, sf::Vec3 fireDirection);
    sf::Routine ReduceSpreadOverTime();
    sf::Routine DoMuzzleFlash();
    sf::Routine DoMuzzleFlash2();
    sf::Routine CasingDelay();
    void LookWeapons();
    sf::Routine WeaponsLook();
    sf::Routine MaticFire();
    // The crosshair ray of the local player's weapon in hand: colour and automatic fire.
    void CrosshairCheck();

    // Reloads: the player's request, the magazine and the shell-by-shell sequences, their
    // sounds, and the reload as the other clients show it.
    void ReloadRemote();
    sf::Routine ReloadCoroutine(bool extraDelay);
    sf::Routine ReloadCoroutineShotGun(bool extraDelay);
    sf::Routine ReloadTimes();
    sf::Routine ReloadTimesC4();
    void ReloadNetworkSync();
    // Adds one magazine to the reserve, up to its starting size; false when it is full.
    bool RefillAmmo();
    // A throw: the wind-up, the thrown copies (run by name after the shot), and the held
    // parts hidden while the grenade flies.
    void Fire2();
    void GrenadeShootm();
    // Puts the planted bomb down where the plant ended; every client makes its own copy.
    void C4Shoot();
    void FlashShootm();
    sf::Routine BombGrenade();
    sf::Routine FlashBang();
    // The bomb's planting pose and its remote side.
    void C4Fire2();
    void C4idle2();
    void C4Fire();
    void C4idle();

    bool IsContinuous() const;
    FireType fireType() const;
    // The aim line of a shot: origin and base direction (100 units long).
    void AimLine(sf::Vec3& origin, sf::Vec3& direction) const;

private:
    // The nearest hit along the ray that is not one of the shooter's own hit boxes.
    bool CastShot(sf::Vec3 origin, sf::Vec3 direction, float range, sf::RaycastHit& hit) const;
    void PlayClip(const std::string& name, float speed);
    // Stops the sound playing and plays `clip` (when there is one).
    void PlaySound(const std::shared_ptr<sf::AudioClip>& clip);
    // A copy of `templateName` at the weapon, moved to the throw point and thrown.
    sf::Node* Throw(const std::string& templateName);
    // Shows or hides the held grenade's and flashbang's parts.
    void ShowThrownParts(bool shown);
    // The weapon has a magazine to reload (not the knife, the grenades or the bomb).
    bool CanReload() const;
    void ShowFlash(sf::Node* flash, bool shown);
    void SpawnEffect(const char* templateName, const sf::RaycastHit& hit);
    void HitBot(const sf::RaycastHit& hit);
    void HitBody(const sf::RaycastHit& hit);
    // Dust after a hit tagged `tag`, unless the surface or the crosshair says otherwise.
    bool RaisesDust(const std::string& tag) const;
    sf::Node* Camera() const;
};

// A shot's damage to a bot: 101 from the AWP, else a whole number from 1 to 49.
int BotShotDamage(const std::string& weaponName, int roll1To49);
// Clamps a received bot damage to what one weapon shot can deal (bombs and grenades deal
// their own amounts through the bot directly).
int ClampBotShotDamage(int damage);
