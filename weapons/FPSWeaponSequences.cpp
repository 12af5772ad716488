// The timed sequences of a weapon: the magazine reload with its three sounds, the shotgun's
// shell-by-shell reload, the reload as the other clients see it, the throw of a grenade or a
// flashbang, and the sounds and poses of planting the bomb. A deploy stops all of them.
#include <algorithm>

#include "core/GameSettings.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSWeapon.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/SoldierAnimation.h"

using sf::Node;

namespace {

// The waits of the sequences, in seconds.
constexpr struct {
    float autoReloadPause = 0.5f;  // before an automatic magazine reload
    float shellOpening = 0.5f, shellInsert = 0.4f, shellClosing = 0.6f, shellSettle = 0.75f;
    // The held grenade disappears just after the throw starts and would show again this late.
    float hideDelay = 0.025f, hiddenFor = 1.75f;
} kWait;
constexpr float kShellClipSpeed = 0.75f;
// A shotgun that ends its reload holding this many rounds works the pump.
constexpr int kPumpAtRounds = 8;

}  // namespace

void FPSWeapon::PlaySound(const std::shared_ptr<sf::AudioClip>& clip) {
    sf::AudioSource* source = audioSource.Get();
    if (!source) return;
    source->Stop();
    source->clip = clip;
    if (clip) source->Play();
}

bool FPSWeapon::CanReload() const {
    switch (fireType()) {
        case FireType::Knife:
        case FireType::GRENADE_LAUNCHER:
        case FireType::FlashBang:
        case FireType::C4:
            return false;
        default:
            return wSettings != nullptr;
    }
}

// --- reloads ---

void FPSWeapon::ReloadRemote() {
    if (isThirdPerson || !CanReload() || bulletsLeft >= defaultBulletsPerClip ||
        reserveBulletsLeft <= 0)
        return;
    if (fireType() == FireType::Shotgun) {
        if (ShotGunReload) return;
        StopRoutine("ReloadCoroutineShotGun");
        StartRoutine("ReloadCoroutineShotGun", ReloadCoroutineShotGun(false));
        return;
    }
    StopRoutine("ReloadCoroutine");
    StartRoutine("ReloadCoroutine", ReloadCoroutine(false));
}

sf::Routine FPSWeapon::ReloadCoroutine(bool extraDelay) {
    isReloading = true;
    if (extraDelay) co_await sf::WaitForSeconds(kWait.autoReloadPause);
    const float seconds = wSettings->reloadTime;
    // An empty magazine has its own clip when the model brings one; either lasts the reload.
    const std::string& name = bulletsLeft <= 0 && animationController &&
                                      animationController->HasClip(fpsAnimations.reloadEmpty)
                                  ? fpsAnimations.reloadEmpty
                                  : fpsAnimations.reload;
    if (sf::ClipPlayer* player = animationController.Get())
        if (sf::AnimationState* clip = player->GetState(name))
            PlayClip(name, clip->length() / seconds);
    if (!isThirdPerson)
        if (PlayerNetwork* pn = playerNetwork.Get()) pn->DoReload();
    StopRoutine("ReloadTimes");
    StartRoutine("ReloadTimes", ReloadTimes());
    co_await sf::WaitForSeconds(seconds);

    const int size = defaultBulletsPerClip;
    const int inMagazine = bulletsLeft;
    const int reserve = reserveBulletsLeft;
    if (inMagazine <= 0) {
        bulletsLeft = std::min(size, reserve);
        reserveBulletsLeft = std::max(0, reserve - size);
    } else {
        const int need = size - inMagazine;
        bulletsLeft = need <= reserve ? size : inMagazine + reserve;
        reserveBulletsLeft = std::max(0, reserve - need);
    }
    wSettings->bulletsPerClip = bulletsLeft;
    wSettings->reserveBullets = reserveBulletsLeft;
    isReloading = false;
}

sf::Routine FPSWeapon::ReloadTimes() {
    // Each wait counts from the sound before it.
    co_await sf::WaitForSeconds(wSettings->clipOutTime);
    PlaySound(wSettings->clipOut);
    co_await sf::WaitForSeconds(wSettings->clipInTime);
    PlaySound(wSettings->clipIn);
    co_await sf::WaitForSeconds(wSettings->clipPullTime);
    PlaySound(wSettings->clipPull);
}

sf::Routine FPSWeapon::ReloadTimesC4() {
    // The same sounds under a name of their own, so a plant and a reload stop only themselves.
    co_await ReloadTimes();
}

sf::Routine FPSWeapon::ReloadCoroutineShotGun(bool extraDelay) {
    ShotGunReload = true;
    if (extraDelay) co_await sf::WaitForSeconds(kWait.autoReloadPause);
    PlayClip(fpsAnimations.reload, 1);
    if (!isThirdPerson)
        if (PlayerNetwork* pn = playerNetwork.Get()) pn->DoReload();
    co_await sf::WaitForSeconds(kWait.shellOpening);
    // The plan is fixed here: shells fired meanwhile are not made up by this reload.
    shellsToInsert =
        std::max(0, std::min<int>(defaultBulletsPerClip - bulletsLeft,
                                  std::min<int>(wSettings->reserveBullets, reserveBulletsLeft)));
    shellsInserted = 0;
    while (shellsInserted < shellsToInsert) {
        PlayClip(fpsAnimations.reload2, kShellClipSpeed);
        co_await sf::WaitForSeconds(kWait.shellInsert);
        PlaySound(wSettings->clipIn);
        bulletsLeft += 1;
        reserveBulletsLeft -= 1;
        wSettings->bulletsPerClip = bulletsLeft;
        wSettings->reserveBullets = reserveBulletsLeft;
        ++shellsInserted;
    }
    PlayClip(fpsAnimations.reload3, 1);
    co_await sf::WaitForSeconds(kWait.shellClosing);
    if (bulletsLeft == kPumpAtRounds) PlaySound(wSettings->clipPull);
    co_await sf::WaitForSeconds(kWait.shellSettle);
    ShotGunReload = false;
}

void FPSWeapon::ReloadNetworkSync() {
    if (!wSettings) return;
    if (SoldierAnimation* body = soldierAnimation.Get())
        body->PlayReloadAnimation(wSettings->reloadTime);
    PlaySound(wSettings->clipOut);
}

bool FPSWeapon::RefillAmmo() {
    if (!wSettings || reserveBulletsLeft >= defaultReserveBulelts) return false;
    reserveBulletsLeft =
        std::min<int>(defaultReserveBulelts, reserveBulletsLeft + defaultBulletsPerClip);
    wSettings->reserveBullets = reserveBulletsLeft;
    return true;
}

// --- throws ---

void FPSWeapon::Fire2() {
    if (nextFireTime >= time().timeAsDouble()) return;
    // Once per press: the request is released, and a held button (the desktop sets it again
    // every frame) does not restart the wind-up before the throw.
    GameSettings::Get().mobileFiring = false;
    if (woundUp) return;
    woundUp = true;
    PlayClip(fpsAnimations.fire2, 1.5f);
}

void FPSWeapon::ShowThrownParts(bool shown) {
    ShowFlash(GrenadeTop.Get(), shown);
    ShowFlash(FlashTop.Get(), shown);
    ShowFlash(FlashDown.Get(), shown);
}

sf::Routine FPSWeapon::BombGrenade() {
    co_await sf::WaitForSeconds(kWait.hideDelay);
    ShowFlash(GrenadeTop.Get(), false);
    co_await sf::WaitForSeconds(kWait.hiddenFor);
    ShowFlash(GrenadeTop.Get(), true);
}

sf::Routine FPSWeapon::FlashBang() {
    co_await sf::WaitForSeconds(kWait.hideDelay);
    ShowFlash(FlashTop.Get(), false);
    ShowFlash(FlashDown.Get(), false);
    co_await sf::WaitForSeconds(kWait.hiddenFor);
    ShowFlash(FlashTop.Get(), true);
    ShowFlash(FlashDown.Get(), true);
}

Node* FPSWeapon::Throw(const std::string& templateName) {
    if (templateName.empty()) return nullptr;
    Node* self = node();
    Node* thrown =
        context().templates.Instantiate(templateName, self->position(), self->rotation());
    if (!thrown) return nullptr;
    if (Node* point = ThrowPoint.Get()) {
        thrown->SetPosition(point->position());
        thrown->SetRotation(point->rotation());
    }
    thrown->SetActive(true);
    if (auto* body = thrown->GetComponent<sf::Rigidbody>())
        body->AddRelativeForce({0, UpwardThrowForce, ForwardThrowForce}, sf::ForceMode::Impulse);
    return thrown;
}

void FPSWeapon::GrenadeShootm() {
    if (Grenade.empty()) return;
    PlayerNetwork* thrower = playerNetwork.Get();
    const int team = thrower ? thrower->playerTeam : 0;
    // The copy's name carries the thrower's team (the damage rule spares it); a thrower
    // without one throws the plain template.
    const std::string name = team == 1 || team == 2 ? GrenadeTemplateFor(team) : Grenade;
    if (Node* thrown = Throw(name))
        if (auto* grenade = thrown->GetComponent<::Grenade>())
            grenade->kilrID = thrower ? thrower->playerID : 0;
}

void FPSWeapon::FlashShootm() {
    Throw(Flash);
}

void FPSWeapon::C4Shoot() {
    if (C4.empty()) return;
    Node* self = node();
    Node* bomb = context().templates.Instantiate(C4, self->position(), self->rotation());
    if (!bomb) return;
    if (Node* point = C4Throw.Get()) bomb->SetPosition(point->position());
    bomb->SetActive(true);
    // Only the planter's own plant ends the requests; another player's copy leaves ours alone.
    if (isThirdPerson) return;
    GameSettings& gs = GameSettings::Get();
    gs.C4Fire = gs.C4CreateUI = gs.C4idle = gs.mobileFiring = false;
}

// --- the bomb's planting pose ---

void FPSWeapon::C4Fire2() {
    StopRoutine("ReloadTimesC4");
    PlayClip(fpsAnimations.fire, 0.7f);
    if (!GameSettings::Get().AnimOn) return;
    if (PlayerNetwork* pn = playerNetwork.Get()) pn->FireSingleRemoteC4Fire();
    // The three reload sounds serve as the sounds of typing the code.
    if (wSettings) StartRoutine("ReloadTimesC4", ReloadTimesC4());
}

void FPSWeapon::C4idle2() {
    if (PlayerNetwork* pn = playerNetwork.Get()) pn->FireSingleRemoteC4Idle();
    StopRoutine("ReloadTimesC4");
    PlayClip(fpsAnimations.idle, 1);
}

void FPSWeapon::C4Fire() {
    if (!isThirdPerson || !wSettings) return;
    PlaySound(wSettings->clipIn);
}

void FPSWeapon::C4idle() {
    if (!isThirdPerson) return;
    if (sf::AudioSource* source = audioSource.Get()) source->Stop();
}
