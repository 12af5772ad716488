// The weapon loadout of one player object: the catalogue in six slot lists, which entry of each
// the player owns, the weapon in hand and the switching between them, the shared touch requests
// turned into fire, reload, inspect and aim, the zoom, the weapon bob and the bomb hand-over.
// Remote copies only switch and replay shots (the player object drives them).
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "weapons/WeaponSet.h"

namespace sf {
class AudioSource;
class Camera;
class Node;
}  // namespace sf
class SoldierAnimation;
class PlayerNetwork;
class FPSController;
class FPSWeapon;

class PlayerWeapons : public sf::Component {
public:
    PlayerWeapons();

    // The first-person camera: origin and direction of shots.
    sf::Ref<sf::Node> playerCamera;
    // Shown while the "AUG" or "SG552" aims; the flashes hidden meanwhile.
    sf::Ref<sf::Node> scopeModel;
    sf::Ref<sf::Node> scopeModelMuzleflash1, scopeModelMuzleflash2;
    sf::Ref<sf::AudioSource> firstPersonAudioSource, thirdPersonAudioSource;
    std::vector<WeaponSet> primaryWeapons, secondaryWeapons, specialWeapons, Grenade, Flash, C4;
    // The six lists concatenated in that order; a weapon's global index is its place here.
    std::vector<WeaponSet> totalWeapons;
    int selectedPrimary = 0, selectedSecondary = 0, selectedSpecial = 0, selectedGrenade = 0,
        selectedFlash = 0, selectedC4 = 0;
    sf::Vec3 defaultSwayPosition;
    float bobbingSpeed = 0.0135f;
    float bobbingAmount = 0.0175f;
    float timer = 0;
    float currentBobbingSpeed = 0;
    sf::Ref<sf::Node> firstPersonWeapons;
    sf::Ref<FPSWeapon> currentSelectedWeapon;
    // Index of the weapon in hand in totalWeapons; -1 before one is taken.
    int globalWeaponIndex = -1;
    // A continuous-fire weapon is firing (streamed).
    bool isFiring = false;
    sf::Ref<SoldierAnimation> soldierAnimation;
    sf::Ref<PlayerNetwork> playerNetwork;
    sf::Ref<FPSController> fpsController;
    sf::Ref<sf::Camera> mainPlayerCamera;
    bool isAimed = false;
    bool MeC4 = false;
    int previousWeaponIndex = 0;
    // The bomb pose has been sent to the others (so the idle call goes out on a change only).
    bool c4IdleSent = false;

    void Update() override;
    void FixedUpdate() override;

    // Another player's copy is seen from outside only: its first-person models and scope go.
    void DropViewModels();
    void QuickSetup(bool isLocal);
    void PrepareWepaons(std::vector<WeaponSet>& list);
    void SwitchWeapon(FPSWeapon* weapon, bool firstPerson);
    void GetWeaponToSelect(int slot);
    void SwitchWeaponGrenade();
    void SwitchWeaponFlash();
    void SwitchWeaponC4();
    void SwitchWeaponC4Show();
    void BombAfter();
    void FireRemote();
    void FireRemoteC4();
    void IdleRemoteC4();
    // The owner reloads: the weapon in hand shows it.
    void ReloadRemoteSync();
    void SwitchWeaponRemote();

    bool HasPrimary() const { return selectedPrimary >= 2; }
    // The entry at `index` of `list`, or nullptr outside it.
    static WeaponSet* Entry(std::vector<WeaponSet>& list, int index);
    // The entry of totalWeapons that stands for `list`[index] (the one the weapons read while
    // playing), or nullptr outside the list.
    WeaponSet* Live(const std::vector<WeaponSet>& list, int index);
    // The entry in hand, or nullptr.
    WeaponSet* CurrentEntry();
    // Fire type of the weapon in hand; nullopt without one.
    std::optional<FireType> CurrentFireType() const;

private:
    void TakeEntry(WeaponSet* entry);
    void HandleFiring(FPSWeapon& weapon, FireType type, bool fireRequest);
    void UpdateAim(FPSWeapon& weapon, float dt);
    void BombHandOver();
};
