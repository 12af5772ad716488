// The loadout: set-up, slot switching, the per-frame handling of the shared touch requests,
// aiming and zoom, the weapon bob, the bomb hand-over and the remote-copy side.
#include "weapons/PlayerWeapons.h"

#include <cmath>
#include <string>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "player/PlayerNetwork.h"
#include "weapons/CrosshairState.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/SoldierAnimation.h"

using sf::Vec3;

namespace {

// Keeps one player's weapons in totalWeapons, which QuickSetup rebuilds from the six slot lists
// and which must exist before anything is switched. Slot, grenade, flashbang and bomb switches use
// Live to find the playing entry and SwitchWeapon to swap the models. Update turns request flags
// in GameSettings into calls on the weapon in hand and clears the one-shot ones, while FixedUpdate
// moves the holder. Remote copies take their weapon from globalWeaponIndex instead.
constexpr float kAimLerp = 19;
constexpr float kSwayReturn = 5;

bool IsScoped(const FPSWeapon& weapon) {
    return weapon.weaponName == "AUG" || weapon.weaponName == "SG552";
}

void Show(const sf::Ref<sf::Node>& node, bool on) {
    if (sf::Node* n = node.Get()) n->SetActive(on);
}

}  // namespace

// Invoke finds these two by string, so the names must match the ones passed in BombHandOver and
// HandleFiring.
PlayerWeapons::PlayerWeapons() {
    Method("SwitchWeaponC4Show", &PlayerWeapons::SwitchWeaponC4Show);
    Method("BombAfter", &PlayerWeapons::BombAfter);
}

WeaponSet* PlayerWeapons::Entry(std::vector<WeaponSet>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(index)];
}

// Finds the list by address, so the caller must pass one of the six members, not a copy. The sizes
// of the lists before it are added up: with 4 primaries and 3 secondaries, secondaryWeapons[2]
// stands at 4 + 2 = 6. This holds only while the lists keep the sizes they had in QuickSetup.
WeaponSet* PlayerWeapons::Live(const std::vector<WeaponSet>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    size_t offset = 0;
    for (const auto* l :
         {&primaryWeapons, &secondaryWeapons, &specialWeapons, &Grenade, &Flash, &C4}) {
        if (l == &list) break;
        offset += l->size();
    }
    return Entry(totalWeapons, static_cast<int>(offset) + index);
}

WeaponSet* PlayerWeapons::CurrentEntry() {
    return Entry(totalWeapons, globalWeaponIndex);
}

std::optional<FireType> PlayerWeapons::CurrentFireType() const {
    if (globalWeaponIndex < 0 || globalWeaponIndex >= static_cast<int>(totalWeapons.size()))
        return std::nullopt;
    return totalWeapons[static_cast<size_t>(globalWeaponIndex)].fireType;
}

void PlayerWeapons::QuickSetup(bool isLocal) {
    firstPersonWeapons = firstPersonAudioSource ? firstPersonAudioSource->node() : nullptr;
    // Without the clear, a second set-up would append every entry again, and SwitchWeapon would
    // pick the later duplicate's index.
    totalWeapons.clear();
    // This order must stay the same as in Live, which computes its offsets from it.
    for (auto* list : {&primaryWeapons, &secondaryWeapons, &specialWeapons, &Grenade, &Flash, &C4})
        PrepareWepaons(*list);
    MeC4 = false;
    if (!isLocal) return;
    if (firstPersonWeapons) defaultSwayPosition = firstPersonWeapons->localPosition();
    mainPlayerCamera = playerCamera ? playerCamera->GetComponent<sf::Camera>() : nullptr;
    if (sf::Camera* camera = mainPlayerCamera.Get())
        camera->fieldOfView = GameSettings::Get().defaultFOV;
}

// Entries are copied into totalWeapons, so the model references are cleared in the slot lists as
// well; one left there would come back with the next QuickSetup.
void PlayerWeapons::DropViewModels() {
    sf::World& world = context().world;
    for (auto* list : {&totalWeapons, &primaryWeapons, &secondaryWeapons, &specialWeapons, &Grenade,
                       &Flash, &C4})
        for (WeaponSet& entry : *list)
            if (FPSWeapon* fp = entry.firstPersonWeapon.Get()) {
                world.Destroy(fp->node());
                entry.firstPersonWeapon = nullptr;
            }
    if (sf::Node* scope = scopeModel.Get()) world.Destroy(scope);
    scopeModel = nullptr;
    scopeModelMuzleflash1 = scopeModelMuzleflash2 = nullptr;
}

void PlayerWeapons::PrepareWepaons(std::vector<WeaponSet>& list) {
    for (WeaponSet& entry : list) {
        if (FPSWeapon* fp = entry.firstPersonWeapon.Get()) {
            fp->playerWeapons = this;
            fp->audioSource = firstPersonAudioSource;
            fp->playerNetwork = playerNetwork;
            fp->isThirdPerson = false;
            fp->node()->SetActive(false);
        }
        if (FPSWeapon* tp = entry.thirdPersonWeapon.Get()) {
            tp->playerWeapons = this;
            tp->audioSource = thirdPersonAudioSource;
            tp->soldierAnimation = soldierAnimation;
            tp->playerNetwork = playerNetwork;
            tp->isThirdPerson = true;
            tp->node()->SetActive(false);
        }
        totalWeapons.push_back(entry);
    }
    // The weapons read their settings from the concatenated list, which no longer moves.
    for (size_t i = 0; i < totalWeapons.size(); ++i) {
        // A push_back may move the whole vector, so every call repoints all entries gathered so
        // far, not just the new ones. After the last list the pointers hold as long as nothing
        // resizes totalWeapons.
        WeaponSet& entry = totalWeapons[i];
        if (FPSWeapon* fp = entry.firstPersonWeapon.Get()) fp->wSettings = &entry;
        if (FPSWeapon* tp = entry.thirdPersonWeapon.Get()) tp->wSettings = &entry;
    }
}

// Taking the weapon already in hand returns early, so its deploy is not replayed. Only
// first-person calls set globalWeaponIndex, searched by model pointer; a remote copy got here from
// that index and must keep it.
void PlayerWeapons::SwitchWeapon(FPSWeapon* weapon, bool firstPerson) {
    if (!weapon || weapon == currentSelectedWeapon.Get()) return;
    if (FPSWeapon* old = currentSelectedWeapon.Get()) old->node()->SetActive(false);
    // Aim belongs to the old weapon; dropping it lets UpdateAim ease the zoom back to defaultFOV.
    isAimed = false;
    currentSelectedWeapon = weapon;
    weapon->node()->SetActive(true);
    if (firstPerson) {
        for (size_t i = 0; i < totalWeapons.size(); ++i)
            if (totalWeapons[i].firstPersonWeapon.Get() == weapon)
                globalWeaponIndex = static_cast<int>(i);
        weapon->weaponIndex = globalWeaponIndex;
    }
    weapon->Deploy();
}

void PlayerWeapons::TakeEntry(WeaponSet* entry) {
    if (entry) SwitchWeapon(entry->firstPersonWeapon.Get(), true);
}

// Without a primary the slots close up: slot 1 gives the secondary and slot 2 the special weapon,
// which otherwise sit at 2 and 3. A slot outside the range changes nothing.
void PlayerWeapons::GetWeaponToSelect(int slot) {
    if (HasPrimary()) {
        if (slot == 1) TakeEntry(Live(primaryWeapons, selectedPrimary));
        if (slot == 2) TakeEntry(Live(secondaryWeapons, selectedSecondary));
        if (slot == 3) TakeEntry(Live(specialWeapons, selectedSpecial));
    } else {
        if (slot == 1) TakeEntry(Live(secondaryWeapons, selectedSecondary));
        if (slot == 2) TakeEntry(Live(specialWeapons, selectedSpecial));
    }
}

void PlayerWeapons::SwitchWeaponGrenade() {
    TakeEntry(Live(Grenade, selectedGrenade));
}

void PlayerWeapons::SwitchWeaponFlash() {
    TakeEntry(Live(Flash, selectedFlash));
}

void PlayerWeapons::SwitchWeaponC4() {
    TakeEntry(Live(C4, selectedC4));
}

void PlayerWeapons::SwitchWeaponC4Show() {
    GameSettings::Get().ShowMessageBombMe = true;
    SwitchWeaponC4();
}

void PlayerWeapons::BombAfter() {
    TakeEntry(HasPrimary() ? Live(primaryWeapons, selectedPrimary)
                           : Live(secondaryWeapons, selectedSecondary));
}

// --- remote copies ---

void PlayerWeapons::FireRemote() {
    // The remote replays act on whatever SwitchWeaponRemote last put in hand, and do nothing
    // before the first switch.
    if (FPSWeapon* weapon = currentSelectedWeapon.Get()) weapon->Fire();
}

void PlayerWeapons::FireRemoteC4() {
    if (FPSWeapon* weapon = currentSelectedWeapon.Get()) weapon->C4Fire();
}

void PlayerWeapons::IdleRemoteC4() {
    if (FPSWeapon* weapon = currentSelectedWeapon.Get()) weapon->C4idle();
}

void PlayerWeapons::ReloadRemoteSync() {
    if (FPSWeapon* weapon = currentSelectedWeapon.Get()) weapon->ReloadNetworkSync();
}

void PlayerWeapons::SwitchWeaponRemote() {
    // The player object checks the streamed index; this guards the other callers.
    if (WeaponSet* entry = CurrentEntry()) SwitchWeapon(entry->thirdPersonWeapon.Get(), false);
}

// --- the local player's frame ---

void PlayerWeapons::BombHandOver() {
    GameSettings& gs = GameSettings::Get();
    // MeC4 latches the hand-over, so the bomb is taken once per set-up; QuickSetup lowers it
    // again.
    if (MeC4 || gs.currentGameMode != net::ModeNormal) return;
    PlayerNetwork* pn = playerNetwork.Get();
    if (!pn || pn->playerTeam != 2) return;
    // The empty test keeps an unset C4Who from matching a player whose name is still empty.
    bool carrier = !gs.C4Who.empty() && gs.C4Who == pn->MeName;
    bool pickedUp = fpsController && fpsController->C4XTG;
    if (!carrier && !pickedUp) return;
    Invoke("SwitchWeaponC4Show", 0.5f);
    MeC4 = true;
}

// The slot switch and the bomb come before the weapon in hand is read, so a switch made in this
// frame already decides which weapon reloads, fires and aims.
void PlayerWeapons::Update() {
    GameSettings& gs = GameSettings::Get();
    // A bought grenade or flashbang is always ready to throw.
    if (selectedGrenade == 1)
        if (WeaponSet* e = Live(Grenade, 1)) e->bulletsPerClip = 1;
    if (selectedFlash == 2)
        if (WeaponSet* e = Live(Flash, 2)) e->bulletsPerClip = 1;
    if (gs.menuOpened) {
        isFiring = false;
        return;
    }

    if (gs.switchWeaponIndex != previousWeaponIndex) {
        int highest = HasPrimary() ? 3 : 2;
        // Out-of-range slots become 1: without a primary, 3 exceeds the highest slot 2 and turns
        // into 1. The corrected value is written to both indexes, so the switch runs once.
        if (gs.switchWeaponIndex <= 0 || gs.switchWeaponIndex > highest) gs.switchWeaponIndex = 1;
        previousWeaponIndex = gs.switchWeaponIndex;
        GetWeaponToSelect(gs.switchWeaponIndex);
    }
    BombHandOver();

    FPSWeapon* weapon = currentSelectedWeapon.Get();
    WeaponSet* entry = weapon ? weapon->wSettings : nullptr;
    if (!weapon || !entry) return;

    // The request is dropped even when a reload is already running, so repeated taps do not queue
    // another one.
    if (gs.mobileReloading) {
        if (!weapon->isReloading) weapon->ReloadRemote();
        gs.mobileReloading = false;
    }
    if (gs.mobileLook) {
        if (!weapon->isLooking) weapon->LookWeapons();
        gs.mobileLook = false;
    }
    CrosshairState::Of(context()).Ease(time().deltaTime(), weapon->timeToSpreadCooldown);
    weapon->CrosshairCheck();
    // Automatic fire presses its own request; the bomb never fires by itself.
    bool automatic = weapon->autoFireRequest && entry->fireType != FireType::C4;
    HandleFiring(*weapon, entry->fireType, gs.mobileFiring || automatic);
    // Re-read: a shot may have switched weapons (none does today, but a spent grenade may).
    if (currentSelectedWeapon.Get() != weapon) return;
    UpdateAim(*weapon, time().deltaTime());
}

// Grenades, flashbangs and the bomb read the shared flags themselves; fireRequest, which includes
// automatic fire, counts only for the sniper, knife and default cases.
void PlayerWeapons::HandleFiring(FPSWeapon& weapon, FireType type, bool fireRequest) {
    GameSettings& gs = GameSettings::Get();
    switch (type) {
        case FireType::GRENADE_LAUNCHER:
            if (gs.mobileFiring) weapon.Fire2();
            if (gs.grenadeShoot) {
                weapon.Fire();
                gs.grenadeShoot = false;
                isFiring = false;
                // Clearing the selection marks the grenade as spent and stops Update from
                // refilling entry 1. BombAfter puts a slot weapon back in hand 0.75 seconds later.
                selectedGrenade = 0;
                Invoke("BombAfter", 0.75f);
            }
            break;
        case FireType::FlashBang:
            if (gs.mobileFiring) weapon.Fire2();
            if (gs.flashShoot) {
                weapon.Fire();
                gs.flashShoot = false;
                isFiring = false;
                selectedFlash = 0;
                Invoke("BombAfter", 0.75f);
            }
            break;
        case FireType::C4: {
            if (gs.C4Fire) {
                if (gs.mobileFiring) weapon.Fire();
                gs.C4Fire = false;
                isFiring = false;
                Invoke("BombAfter", 0.25f);
            }
            bool inSite = fpsController && fpsController->C4tg;
            if (gs.C4CreateUI && inSite && !gs.AnimOn) {
                // AnimOn lets C4Fire2 start once per planting instead of each frame. It is raised
                // before the idle test below, so this frame cannot also count as idle unless
                // C4idle is set.
                gs.AnimOn = true;
                c4IdleSent = false;
                weapon.C4Fire2();
            }
            // The idle pose goes to the others once per change, not every frame.
            bool idle = (gs.C4CreateUI && !inSite && !gs.AnimOn) || gs.C4idle;
            if (idle && !c4IdleSent) {
                weapon.C4idle2();
                c4IdleSent = true;
            }
            // Going idle lowers AnimOn, so standing in the site again can start the planting anew.
            if (idle) gs.AnimOn = false;
            if (!idle && gs.AnimOn) c4IdleSent = false;
            break;
        }
        case FireType::SniperRifle:
        case FireType::Knife:
            if (fireRequest) {
                weapon.Fire();
                // One shot uses up both kinds of request; the next shot needs a new one.
                gs.mobileFiring = false;
                weapon.autoFireRequest = false;
            }
            isFiring = false;
            break;
        default:
            if (fireRequest)
                weapon.Fire();
            else
                isFiring = false;
            break;
    }
}

void PlayerWeapons::UpdateAim(FPSWeapon& weapon, float dt) {
    GameSettings& gs = GameSettings::Get();
    WeaponSet& entry = *weapon.wSettings;
    if (gs.mobileAiming) {
        if (entry.aimType != AimType::None) {
            isAimed = !isAimed;
            gs.currentScopeTexture =
                isAimed && entry.aimType == AimType::CameraOnly ? entry.scopeTexture : nullptr;
        }
        gs.mobileAiming = false;
    }
    // Checked after the toggle, so a tap during a reload cannot raise the aim; it does not return
    // by itself afterwards.
    if (weapon.isReloading) isAimed = false;
    const bool scoped = IsScoped(weapon);
    sf::Camera* camera = mainPlayerCamera.Get();
    const bool hasAimOffset = !(weapon.aimOffset == Vec3::zero());
    // Each frame covers a share of the remaining distance, capped at 1 so that a long frame cannot
    // overshoot. At 60 frames a second the share is 19/60, about 0.32: a zoom from 60 toward 40
    // reaches about 53.7 after one frame.
    float blend = std::min(1.0f, dt * kAimLerp);
    if (isAimed) {
        if (scoped) {
            Show(scopeModelMuzleflash1, false);
            Show(scopeModelMuzleflash2, false);
            Show(scopeModel, true);
        }
        if (camera) camera->fieldOfView += (entry.aimFOV - camera->fieldOfView) * blend;
        if (hasAimOffset)
            weapon.node()->SetLocalPosition(
                Vec3::Lerp(weapon.node()->localPosition(), weapon.aimOffset, blend));
    } else {
        if (scoped) {
            Show(scopeModelMuzleflash1, true);
            Show(scopeModelMuzleflash2, true);
        }
        // Only a scoped rifle shows the scope, and only while aimed.
        Show(scopeModel, false);
        if (camera) camera->fieldOfView += (gs.defaultFOV - camera->fieldOfView) * blend;
        if (hasAimOffset)
            weapon.node()->SetLocalPosition(
                Vec3::Lerp(weapon.node()->localPosition(), weapon.defaultPosition, blend));
        // Also covers an aim ended by a reload or a switch, where the toggle above did not clear
        // the texture.
        gs.currentScopeTexture = nullptr;
    }
    // Publishes the target angle, not the eased one the camera has in this frame.
    gs.currentFOV = isAimed ? entry.aimFOV : gs.defaultFOV;
}

void PlayerWeapons::FixedUpdate() {
    sf::Node* holder = firstPersonWeapons.Get();
    FPSController* controller = fpsController.Get();
    if (!holder || !controller) return;
    float dt = time().deltaTime();
    if (!controller->isMoving || !controller->isGrounded) {
        timer = 0;
        holder->SetLocalPosition(Vec3::Lerp(holder->localPosition(), defaultSwayPosition,
                                            std::min(1.0f, dt * kSwayReturn)));
        return;
    }
    // The phase grows per fixed step: at the default 0.0135 and a speed of 6 it gains 0.081, so a
    // full cycle takes about 78 steps.
    currentBobbingSpeed = bobbingSpeed * controller->speed;
    float wave = std::sin(timer);
    timer += currentBobbingSpeed;
    if (timer > 2 * sf::Mathf::PI) timer -= 2 * sf::Mathf::PI;
    if (wave != 0) {
        // The offset starts from the rest position and not from the present one, so steps cannot
        // add up; with the default amount the holder stays within 0.0175 of it along z.
        Vec3 p = defaultSwayPosition;
        p.z -= wave * bobbingAmount;
        holder->SetLocalPosition(p);
    }
}
