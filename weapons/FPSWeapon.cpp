// Taking a weapon out, the fire-rate clock, one shot of every fire type, the bullet rays with
// wall penetration, spread, view kick, flashes, casings, impacts, inspect and automatic fire.
#include "weapons/FPSWeapon.h"

#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "player/HitBox.h"
#include "player/PlayerNetwork.h"
#include "weapons/CrosshairState.h"
#include "weapons/FPSController.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

using sf::Node;
using sf::RaycastHit;
using sf::Vec3;

namespace {

// Runs a held weapon from drawing to shooting, both for the local player's first-person weapon and
// for third-person copies, with isThirdPerson choosing the path. Deploy prepares the state and
// resets what the last use left behind, and firing waits until it has set doneTaking. Fire paces
// the shots, FireOneShot plays the effects and spends ammunition, and ShootBullet casts the rays
// and sorts hits by node tag. Only the first-person path spends bullets or deals damage.
// CrosshairCheck looks along the same AimLine, and its result holds back dust and starts automatic
// fire.
constexpr const char* kDust = "ImpactDust";
constexpr const char* kMetal = "ImpactMetal";
constexpr const char* kBlood = "ImpactBlood";
constexpr float kCrosshairRange = 150;
constexpr int kShotgunPellets = 7;

bool OneOf(const std::string& tag, std::initializer_list<const char*> tags) {
    for (const char* t : tags)
        if (tag == t) return true;
    return false;
}

// The marker tag a hit stands for: a hit box speaks for its player's team marker.
std::string MarkerTag(const RaycastHit& hit) {
    if (!hit.node) return {};
    if (HitBox* box = hit.node->GetComponent<HitBox>()) {
        PlayerNetwork* pn = box->playerNetwork.Get();
        // A killed player, or a hit box with no player, gives an empty tag, so the crosshair
        // neither marks nor fires at it.
        if (!pn || pn->playerKilled) return {};
        return pn->playerTeam == 1 ? "CT" : pn->playerTeam == 2 ? "T" : "";
    }
    return hit.node->tag;
}

}  // namespace

bool FPSWeapon::CastShot(Vec3 origin, Vec3 direction, float range, RaycastHit& hit) const {
    // The nearest-hit ray settles most cases, and the full list is walked only when the shooter's
    // own hit box comes first. On false, hit may still hold that own box, so callers must not read
    // it.
    if (!sf::Physics::Raycast(origin, direction, hit, range)) return false;
    PlayerNetwork* self = playerNetwork.Get();
    HitBox* box = hit.node ? hit.node->GetComponent<HitBox>() : nullptr;
    if (!self || !box || box->playerNetwork.Get() != self) return true;
    // A held weapon's ray starts inside its own body: the shooter's hit boxes never stop it.
    bool found = false;
    for (const RaycastHit& h : sf::Physics::RaycastAll(origin, direction, range)) {
        HitBox* b = h.node ? h.node->GetComponent<HitBox>() : nullptr;
        if (b && b->playerNetwork.Get() == self) continue;
        // The first foreign hit replaces the own box whatever its distance, because the own box is
        // nearer and would win the comparison. After that the nearest wins, so the list needs no
        // order: own box at 0.1, wall at 12 and player at 8 gives 12, then 8.
        if (!found || h.distance < hit.distance) hit = h;
        found = true;
    }
    return found;
}

int BotShotDamage(const std::string& weaponName, int roll1To49) {
    return weaponName == "AWP" ? 101 : std::clamp(roll1To49, 1, 49);
}

// The ceiling equals the AWP's fixed value in BotShotDamage, so raising that value means raising
// this one too.
int ClampBotShotDamage(int damage) {
    return std::clamp(damage, 0, 101);
}

FPSWeapon::FPSWeapon() {
    // The Invoke calls in FireOneShot use these same strings, so renaming one means changing both
    // places.
    Method("Deploy", &FPSWeapon::Deploy);
    Method("GrenadeShootm", &FPSWeapon::GrenadeShootm);
    Method("FlashShootm", &FPSWeapon::FlashShootm);
    Method("C4Shoot", &FPSWeapon::C4Shoot);
}

void FPSWeapon::Awake() {
    thisT = node();
}

FireType FPSWeapon::fireType() const {
    return wSettings ? wSettings->fireType : FireType::MachineGun;
}

// Decides how Fire paces a type: those listed may fire several shots in one long frame and set
// isFiring, while any other type, including one added later, fires at most once per call.
bool FPSWeapon::IsContinuous() const {
    switch (fireType()) {
        case FireType::MachineGun:
        case FireType::Pistol:
        case FireType::Shotgun:
        case FireType::MachinePistol:
        case FireType::SniperRifleAuto:
        case FireType::Dual:
        case FireType::m246:
            return true;
        default:
            return false;
    }
}

Node* FPSWeapon::Camera() const {
    return playerWeapons ? playerWeapons->playerCamera.Get() : nullptr;
}

void FPSWeapon::PlayClip(const std::string& name, float speed) {
    sf::ClipPlayer* player = animationController.Get();
    if (!player) return;
    sf::AnimationState* state = player->GetState(name);
    if (!state) return;
    state->speed = speed;
    // Rewinding first makes a clip that is still running start over, which quick shots need.
    player->Rewind(name);
    player->Play(name);
}

void FPSWeapon::ShowFlash(Node* flash, bool shown) {
    if (!flash) return;
    for (sf::MeshRenderer* r : flash->GetComponentsInChildren<sf::MeshRenderer>(true))
        r->visible = shown;
}

// --- taking out ---

void FPSWeapon::Deploy() {
    if (!wSettings) return;
    WeaponSet& s = *wSettings;
    if (!setupDone) {
        aimOffset = Vec3::zero();
        defaultPosition = Vec3::zero();
        bulletsLeft = defaultBulletsPerClip = s.bulletsPerClip;
        reserveBulletsLeft = defaultReserveBulelts = s.reserveBullets;
        if (sf::ClipPlayer* player = animationController.Get()) {
            player->Stop();
        } else if (!isThirdPerson) {
            log().Error(
                "First person weapon require Animation component to be assigned near FPSWeapon");
        }
        // These floors keep later arithmetic sound: with a fireRate of 0 the loop in Fire would
        // never move its clock forward, and timeToDeploy is a divisor in TakeInAnimation.
        if (s.fireRate <= 0) s.fireRate = 0.01f;
        if (s.timeToDeploy <= 0) s.timeToDeploy = 0.01f;
        if (s.reloadTime <= 0) s.reloadTime = 0.01f;
        isReloading = isLooking = ShotGunReload = false;
        thisT = node();
        defaultPosition = node()->localPosition();
        weaponName = node()->name;
        if (Node* aim = s.aimObject.Get()) {
            Vec3 scale = node()->localScale();
            Vec3 local = aim->localPosition();
            // Moves the weapon opposite to the sight's own scaled offset, so the sight comes to
            // the parent's centre line: a local x of 0.02 at scale 2 gives -0.04. The depth stays
            // that of the default position.
            aimOffset = {-(local.x * scale.x), -(local.y * scale.y), defaultPosition.z};
        }
        setupDone = true;
    }
    // The flashes are hidden by hand because the routines that would hide them are stopped just
    // below.
    ShowFlash(muzzleFlash.Get(), false);
    ShowFlash(muzzleFlash2.Get(), false);
    if (Node* dual = EliteDual.Get()) dual->SetActive(s.fireType == FireType::Dual);
    // Ends whatever the last use left pending, such as a reload or a delayed throw. It has to come
    // before TakeInAnimation starts, or that routine would be stopped too and doneTaking would not
    // be set.
    StopAllRoutines();
    CancelInvoke();
    isReloading = ShotGunReload = woundUp = knifeStabs = false;
    // A throw hides the held parts and the switch away ends the routine that shows them again.
    ShowThrownParts(true);
    // A deploy ends any burst and any inspect.
    isFire = false;
    autoFireRequest = false;
    isLooking = false;
    if (isThirdPerson) {
        doneTaking = true;
    } else if (node()->activeInHierarchy()) {
        StartRoutine("TakeInAnimation", TakeInAnimation());
    }
    if (sf::AudioSource* source = audioSource.Get())
        if (s.takeInSound) source->PlayOneShot(s.takeInSound);
    node()->SetLocalPosition(defaultPosition);
    // FireOneShot starts the cooldown routine only from a spread of exactly 0. That routine was
    // stopped above, so a leftover spread would never shrink again.
    bulletSpread = 0;
}

sf::Routine FPSWeapon::TakeInAnimation() {
    doneTaking = false;
    float seconds = wSettings ? wSettings->timeToDeploy : 0.01f;
    // The clip is sped up or slowed to fill the deploy time exactly: a 1.2 s clip with 0.6 s to
    // deploy plays at speed 2.
    if (sf::ClipPlayer* player = animationController.Get())
        if (sf::AnimationState* deploy = player->GetState(fpsAnimations.deploy))
            PlayClip(fpsAnimations.deploy, deploy->length() / seconds);
    co_await sf::WaitForSeconds(seconds);
    doneTaking = true;
}

// --- firing ---

void FPSWeapon::Fire() {
    if (!wSettings) return;
    WeaponSet& s = *wSettings;
    // The knife, the bomb and thrown weapons do not count bulletsLeft down, and third-person
    // copies spend nothing, so an empty magazine does not stop them.
    bool emptyHere = !isThirdPerson && bulletsLeft <= 0 && s.fireType != FireType::Knife &&
                     s.fireType != FireType::C4 && s.fireType != FireType::GRENADE_LAUNCHER &&
                     s.fireType != FireType::FlashBang;
    if (!doneTaking || isReloading || emptyHere) {
        if (playerWeapons) playerWeapons->isFiring = false;
        return;
    }
    if (IsContinuous() && playerWeapons) playerWeapons->isFiring = true;
    // The release spent here is the local player's own: a copy showing another player's
    // throw leaves it alone.
    if (!isThirdPerson) {
        GameSettings& gs = GameSettings::Get();
        if (s.fireType == FireType::GRENADE_LAUNCHER) gs.grenadeShoot = false;
        if (s.fireType == FireType::FlashBang) gs.flashShoot = false;
    }

    // Thrown weapons, the bomb and single-press weapons fire once per call, whatever the frame.
    if (!IsContinuous()) {
        double t = time().timeAsDouble();
        if (nextFireTime < t) {
            FireOneShot();
            nextFireTime = t + s.fireRate;
        }
        return;
    }
    double t = time().timeAsDouble();
    // After a pause longer than one interval the clock is pulled up to one frame ago, so idle time
    // earns no burst. With fireRate 0.1, a frame of 0.02 s and t = 10, an old 9.5 becomes 9.98,
    // one shot is fired and the next is due at 10.08.
    if (nextFireTime < t - s.fireRate) nextFireTime = t - time().deltaTime();
    // Adding the interval, not restarting from t, keeps the rate independent of the frame rate. A
    // 0.25 s frame ending at 10.35 with the clock at 10.10 fires for 10.10, 10.20 and 10.30,
    // leaving 10.40.
    while (nextFireTime < t) {
        // A long frame may ask for several shots: the magazine decides each one.
        if (!isThirdPerson && bulletsLeft <= 0) {
            nextFireTime = t;
            break;
        }
        FireOneShot();
        nextFireTime += s.fireRate;
    }
}

// The direction is about 100 units long, not a unit vector, and spread offsets are added to it at
// that length: an offset of 1 turns the shot by roughly 0.6 degrees. A third-person ray starts at
// the weapon but heads for the point 100 units ahead of the camera, so both views meet there.
void FPSWeapon::AimLine(Vec3& origin, Vec3& direction) const {
    Node* camera = Camera();
    Vec3 camPos = camera ? camera->position() : node()->position();
    Vec3 camFwd = camera ? camera->forward() : node()->forward();
    if (!isThirdPerson) {
        origin = camPos;
        direction = camFwd * 100;
    } else {
        direction = (camPos + camFwd * 100) - node()->position();
        origin = node()->position() + direction * 0.001f;
    }
}

void FPSWeapon::FireOneShot() {
    // Fire has already checked wSettings, and any new caller must do the same.
    WeaponSet& s = *wSettings;
    const FireType type = s.fireType;
    GameSettings& gs = GameSettings::Get();
    ++shotsFired;
    if (isThirdPerson) {
        if (SoldierAnimation* body = soldierAnimation.Get()) body->PlayFireAnimation();
        // animSay picks the side for a pair. DoMuzzleFlash ends by setting it to 0 and
        // DoMuzzleFlash2 by setting it to 1, so the sides swap once each 0.05 s flash is over.
        if (type == FireType::Dual) {
            if (animSay == 1 && muzzleFlash2)
                StartRoutine("DoMuzzleFlash", DoMuzzleFlash());
            else if (animSay == 0 && muzzleFlash)
                StartRoutine("DoMuzzleFlash2", DoMuzzleFlash2());
        }
    } else {
        if (PlayerNetwork* pn = playerNetwork.Get()) pn->FireSingleRemote();
        if (type == FireType::Dual) {
            if (animSay == 1) {
                PlayClip(fpsAnimations.fire2, 1);
                if (muzzleFlash2) StartRoutine("DoMuzzleFlash", DoMuzzleFlash());
            } else {
                PlayClip(fpsAnimations.fire, 1);
                if (muzzleFlash) StartRoutine("DoMuzzleFlash2", DoMuzzleFlash2());
            }
        } else if (type == FireType::Knife) {
            // The knife slashes and stabs by turns (its second clip is the stab).
            const bool stab = knifeStabs && animationController &&
                              animationController->HasClip(fpsAnimations.fire2);
            PlayClip(stab ? fpsAnimations.fire2 : fpsAnimations.fire, 1);
            knifeStabs = !knifeStabs;
        } else if (type != FireType::C4) {
            PlayClip(fpsAnimations.fire, 1);
        }
        CrosshairState::Of(context()).distance = CrosshairState::kShotDistance;
        float kick = (type == FireType::Shotgun || type == FireType::SniperRifle ||
                      type == FireType::SniperRifleAuto)
                         ? 1.95f
                         : 0.41f;
        FPSController* controller = playerWeapons ? playerWeapons->fpsController.Get() : nullptr;
        if (controller) {
            // The kick is halved once even if both flags are set: 0.41 becomes 0.205, and 1.95
            // becomes 0.975.
            if (controller->isCrouching || controller->isSprintingSlowly) kick /= 2;
            controller->firstPersonViewRotation = Vec3(-kick, kick, 0);
        }
    }
    if (sf::AudioSource* source = audioSource.Get()) {
        source->Stop();
        source->clip = s.fireSound;
        if (s.fireSound) source->Play();
    }
    if (!isThirdPerson) {
        if (type == FireType::GRENADE_LAUNCHER || type == FireType::FlashBang) {
            s.bulletsPerClip = 0;
        } else if (type != FireType::Knife && type != FireType::C4) {
            bulletsLeft -= 1;
            // From the first shot on, the settings' bulletsPerClip holds the live count. The full
            // size was saved by Deploy in defaultBulletsPerClip.
            s.bulletsPerClip = bulletsLeft;
        }
    }
    // A pair has already started its flash above, and its flash routines drop the casings
    // themselves.
    if (type != FireType::Dual) {
        if (muzzleFlash) {
            // Without the stop, the previous flash's ending could hide the new one early.
            StopRoutine("DoMuzzleFlash");
            StartRoutine("DoMuzzleFlash", DoMuzzleFlash());
        }
        if (!casingPrefab.empty()) {
            StopRoutine("CasingDelay");
            StartRoutine("CasingDelay", CasingDelay());
        }
    }
    woundUp = false;
    if (type == FireType::GRENADE_LAUNCHER && GrenadeTop) {
        StopRoutine("BombGrenade");
        StartRoutine("BombGrenade", BombGrenade());
    }
    if (type == FireType::FlashBang && FlashTop) {
        StopRoutine("FlashBang");
        StartRoutine("FlashBang", FlashBang());
    }

    Vec3 origin, base;
    AimLine(origin, base);
    sf::Random& rng = random();
    if (type == FireType::Shotgun) {
        // Each pellet gets its own offset at the full spread, whatever bulletSpread is. With h = 2
        // a pellet strays up to 2 units on each axis per 100 units of travel.
        const float h = highestBulletSpread;
        for (int i = 0; i < kShotgunPellets; ++i)
            ShootBullet(origin, base + Vec3(rng.Range(-h, h), rng.Range(-h, h), rng.Range(-h, h)));
    } else if (type == FireType::GRENADE_LAUNCHER) {
        Invoke("GrenadeShootm", 0.25f);
    } else if (type == FireType::FlashBang) {
        Invoke("FlashShootm", 0.25f);
    } else if (type == FireType::C4) {
        Invoke("C4Shoot", 0.05f);
    } else {
        Vec3 offset;
        // Any field of view other than the default counts as aiming. Aimed shots follow the exact
        // line, though they still build up bulletSpread below.
        const bool aimed = gs.currentFOV != gs.defaultFOV;
        if (!aimed && !isThirdPerson) {
            const float b = bulletSpread;
            offset = Vec3(rng.Range(-b, b), rng.Range(-b, b), rng.Range(-b, b));
        }
        ShootBullet(origin, base + offset);
        if (highestBulletSpread > bulletSpread) {
            // The test must come before the addition: 0 means no cooldown routine is running, and
            // later shots leave the running one to carry on. With fireRate 0.1 and a highest
            // spread of 4, each shot adds 0.4, so the first shot from rest is exact and the next
            // may stray.
            if (bulletSpread == 0) StartRoutine("ReduceSpreadOverTime", ReduceSpreadOverTime());
            bulletSpread += s.fireRate * highestBulletSpread;
        }
    }
    // An emptied magazine reloads by itself: the shotgun shell by shell at once, the others
    // after a short pause.
    if (!isThirdPerson && bulletsLeft < 1 && reserveBulletsLeft > 0 && CanReload()) {
        if (type == FireType::Shotgun) {
            if (!ShotGunReload) {
                StopRoutine("ReloadCoroutineShotGun");
                StartRoutine("ReloadCoroutineShotGun", ReloadCoroutineShotGun(false));
            }
        } else {
            StopRoutine("ReloadCoroutine");
            StartRoutine("ReloadCoroutine", ReloadCoroutine(true));
        }
    }
}

void FPSWeapon::SpawnEffect(const char* templateName, const RaycastHit& hit) {
    // Names are compared by address, not by text, so callers must pass kDust, kMetal or kBlood
    // themselves. Any other pointer is counted as blood.
    ++(templateName == kDust    ? lastShot.dust
       : templateName == kMetal ? lastShot.metal
                                : lastShot.blood);
    // A zero normal gives LookRotation no direction to face, so up stands in for it.
    Vec3 normal = hit.normal.sqrMagnitude() > 1e-8f ? hit.normal : Vec3::up();
    context().templates.Instantiate(templateName, hit.point, sf::Quat::LookRotation(normal));
}

bool FPSWeapon::RaisesDust(const std::string& tag) const {
    if (OneOf(tag, {"Walo", "Sea", "C4", "C4Box", "A", "B", "Ai", "AiTr", "T", "CT"})) return false;
    // This flag dates from the last CrosshairCheck, not from this bullet: while the crosshair
    // rests on a player, a stray pellet that hits a wall raises no dust.
    return !crosshairOnPlayer;
}

void FPSWeapon::HitBot(const RaycastHit& hit) {
    ++lastShot.botHits;
    Node* bot = hit.node;
    // Only the shooter's own weapon rolls and sends damage. If third-person copies did so too, one
    // shot would hurt the bot once per copy.
    if (!isThirdPerson) {
        auto* client = context().GetService<sf::NetworkClient>();
        auto* identity = bot->GetComponentInParent<sf::NetworkIdentity>();
        int damage = BotShotDamage(weaponName, random().Range(1, 50));
        // To all, not buffered: a player joining later must not replay old hits.
        if (client && identity)
            client->Rpc(identity->id(), net::AiDamage, sf::RpcTarget::All,
                        {sf::Value(int32_t(damage)), sf::Value(weaponName)});
    }
    SpawnEffect(kBlood, hit);
}

void FPSWeapon::HitBody(const RaycastHit& hit) {
    ++lastShot.bodyHits;
    SpawnEffect(kBlood, hit);
    if (isThirdPerson) return;
    if (HitBox* box = hit.node->GetComponent<HitBox>())
        box->Damage({weaponIndex, static_cast<int>(box->bodyPart), 0}, hit.point);
}

void FPSWeapon::ShootBullet(Vec3 firePoint, Vec3 fireDirection) {
    const bool knife = fireType() == FireType::Knife;
    const float range = static_cast<float>(knife ? knifeRange : bulletRange);
    RaycastHit hit;
    if (!CastShot(firePoint, fireDirection, range, hit)) return;
    // Without a player the team is 0, which matches neither bot tag, so such a shot does not reach
    // HitBot.
    int team = playerNetwork ? playerNetwork->playerTeam : 0;
    const std::string& tag = hit.node->tag;
    // There is no return after a bot hit: RaisesDust excludes both bot tags, and the bullet goes
    // on to the second ray below, unlike one that hits a body or metal.
    if ((tag == "Ai" && team == 2) || (tag == "AiTr" && team == 1)) HitBot(hit);
    if (tag == "Body") {
        HitBody(hit);
        return;
    }
    if (tag == "Metal" && !knife) {
        SpawnEffect(kMetal, hit);
        return;
    }
    if (!knife && RaisesDust(tag)) SpawnEffect(kDust, hit);
    if (knife) return;
    RaycastHit behind;
    Vec3 dir = fireDirection.normalized();
    // The second ray starts just past the first surface and reaches half the range. The step uses
    // the normalized direction, since 0.001 of the 100-unit one would skip about 0.1 units. No
    // third ray follows, so a bullet passes through one surface at most.
    if (!CastShot(hit.point + dir * 0.001f, fireDirection, static_cast<float>(bulletRange / 2),
                  behind))
        return;
    lastShot.penetrated = true;
    const std::string& next = behind.node->tag;
    if (next == "Body") {
        HitBody(behind);
    } else if (next == "Metal") {
        SpawnEffect(kMetal, behind);
    } else if (!OneOf(next, {"Walo", "Sea", "C4", "C4Box", "A", "B", "T", "CT"}) &&
               !crosshairOnPlayer) {
        SpawnEffect(kDust, behind);
    }
}

// --- spread and effects ---

sf::Routine FPSWeapon::ReduceSpreadOverTime() {
    // FireOneShot starts this routine before it adds the shot's spread. Without the wait the loop
    // could see 0 and end at once.
    co_await sf::WaitForEndOfFrame();
    while (bulletSpread > 0.001f) {
        // The cap keeps a long frame from overshooting below zero. With a cooldown of 0.5 and
        // frames of 0.1 s, t is 0.2 and a spread of 2 falls to 1.6, then 1.28.
        float t = std::min(1.0f, time().deltaTime() / timeToSpreadCooldown);
        bulletSpread += (0 - bulletSpread) * t;
        co_await sf::NextFrame();
    }
    bulletSpread = 0;
}

sf::Routine FPSWeapon::DoMuzzleFlash() {
    ShowFlash(muzzleFlash.Get(), true);
    if (Capsules) Capsules->Emit(1);
    if (Fumaca) Fumaca->Emit(1);
    // For a pair, this side's casing leaves from point 1 and the other side's from point 0. Other
    // types drop theirs in CasingDelay, from every point.
    if (!isThirdPerson && fireType() == FireType::Dual && casingSpawnPoints.size() > 1 &&
        !casingPrefab.empty())
        if (Node* p = casingSpawnPoints[1].Get())
            context().templates.Instantiate(casingPrefab, p->position(), p->rotation());
    if (Node* flash = muzzleFlash.Get())
        flash->Rotate(Vec3::forward(), static_cast<float>(random().Range(-360, 360)));
    co_await sf::WaitForSeconds(0.05);
    ShowFlash(muzzleFlash.Get(), false);
    animSay = 0;
}

sf::Routine FPSWeapon::DoMuzzleFlash2() {
    ShowFlash(muzzleFlash2.Get(), true);
    if (Capsules2) Capsules2->Emit(1);
    if (Fumaca2) Fumaca2->Emit(1);
    if (!isThirdPerson && !casingSpawnPoints.empty() && !casingPrefab.empty())
        if (Node* p = casingSpawnPoints[0].Get())
            context().templates.Instantiate(casingPrefab, p->position(), p->rotation());
    if (Node* flash = muzzleFlash2.Get())
        flash->Rotate(Vec3::forward(), static_cast<float>(random().Range(-360, 360)));
    co_await sf::WaitForSeconds(0.05);
    ShowFlash(muzzleFlash2.Get(), false);
    animSay = 1;
}

sf::Routine FPSWeapon::CasingDelay() {
    co_await sf::WaitForSeconds(0.1);
    for (const auto& point : casingSpawnPoints)
        if (Node* p = point.Get())
            context().templates.Instantiate(casingPrefab, p->position(), p->rotation());
}

// --- inspect and automatic fire ---

void FPSWeapon::LookWeapons() {
    isLooking = true;
    StartRoutine("WeaponsLook", WeaponsLook());
}

sf::Routine FPSWeapon::WeaponsLook() {
    PlayClip(fpsAnimations.look, 1);
    // The inspect lasts a fixed two seconds, whatever the clip's length, and also ends on time
    // when there is no clip.
    co_await sf::WaitForSeconds(2);
    isLooking = false;
}

// Gives a short pulse of autoFireRequest. isFire keeps CrosshairCheck from starting a second pulse
// during the first, and while the crosshair stays on an enemy the next check after the pulse
// starts another.
sf::Routine FPSWeapon::MaticFire() {
    isFire = true;
    autoFireRequest = true;
    co_await sf::WaitForSeconds(0.01);
    autoFireRequest = false;
    isFire = false;
}

void FPSWeapon::CrosshairCheck() {
    if (isThirdPerson || !wSettings) return;
    Vec3 origin, direction;
    AimLine(origin, direction);
    automaticFireHit = sf::Physics::Raycast(origin, direction, automaticFire, kCrosshairRange);
    if (!automaticFireHit) {
        crosshairOnPlayer = false;
        return;
    }
    std::string tag = MarkerTag(automaticFire);
    crosshairOnPlayer = tag == "T" || tag == "CT";
    const FireType type = fireType();
    // These types get no automatic fire, but crosshairOnPlayer is already up to date for them.
    if (type == FireType::Knife || type == FireType::FlashBang ||
        type == FireType::GRENADE_LAUNCHER || type == FireType::C4)
        return;
    const int ourTeam = GameSettings::Get().ourTeam;
    // Team 1 aims at "T" markers, team 2 at "CT" ones.
    const char* enemy = ourTeam == 1 ? "T" : ourTeam == 2 ? "CT" : "";
    // The test for an empty enemy is needed because MarkerTag can return an empty tag too: with
    // ourTeam at 0 the two would match and the weapon would fire at nothing.
    crosshairOnEnemy = *enemy && tag == enemy;
    CrosshairState::Of(context()).onEnemy = crosshairOnEnemy;
    if (crosshairOnEnemy && !isFire) StartRoutine("MaticFire", MaticFire());
}
