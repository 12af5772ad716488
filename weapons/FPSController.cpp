// Movement step, ground probe, crouch camera, fall damage and the zone reactions.
#include "weapons/FPSController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Context.h"
#include "platform/engine/Format.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "player/PlayerNetwork.h"
#include "weapons/LadderScript.h"
#include "weapons/PlayerWeapons.h"

using sf::Vec3;

namespace {
// Layer of the player objects, and the layer whose collisions with it are switched off.
constexpr int kPlayersLayer = 2;
constexpr int kNoPlayerContactLayer = 8;
// Walking speeds by what the player holds or does.
constexpr float kCrouchOrWaterWalk = 3.0f;
constexpr float kDefaultWalk = 6.75f;
constexpr float kKnifeWalk = 7.1f;
constexpr float kHeavyGunWalk = 6.0f;
// A body part code that marks fall damage in the damage record.
constexpr int kFallBodyPart = -35;

// The node a ladder zone is climbed along: the one its script names, or the zone itself.
sf::Node* LadderNode(sf::Node* zone) {
    auto* ladder = zone->GetComponent<LadderScript>();
    return ladder && ladder->thisT ? ladder->thisT.Get() : zone;
}

bool IsBombSite(const std::string& tag) {
    return tag == "A" || tag == "B";
}
}  // namespace

FPSController::FPSController() = default;

bool FPSController::ready() const {
    return WhoTeam && controller && myTransform;
}

void FPSController::startWhoTeam() {
    WhoTeam = true;
    if (pn) firstPersonView = pn->firstPersonView;
    int team = pn ? pn->playerTeam : 0;
    sf::Node* camera = team == TeamA   ? playerCamCounter.Get()
                       : team == TeamB ? playerCamTerror.Get()
                                       : nullptr;
    if (!camera) return;
    playerCamera = camera;
    controller = node()->GetComponent<sf::CharacterController>();
    myTransform = node();
    if (!controller) return;
    speed = walkSpeed;
    rayDistance = controller->height * 0.5f + controller->radius;
    slideLimit = controller->slopeLimit - 0.1f;
    if (firstPersonView) defaultCamPos = firstPersonView->localPosition();
    defaultControllerHeight = controller->height;
    isMoving = false;
    firstPersonViewRotation = Vec3::zero();
    C4tg = Diffusetg = C4XTG = false;
}

void FPSController::Update() {
    if (!ready()) return;
    float dt = time().deltaTime();
    sf::Physics::IgnoreLayerCollision(kPlayersLayer, kNoPlayerContactLayer);

    bool withGravity = true;
    if (pn && pn->playerKilled) {
        // A dead body keeps settling where it fell.
        if (isGrounded) {
            moveDirection = Vec3::Lerp(moveDirection, Vec3::zero(), dt * 1.5f);
            withGravity = false;
        }
    } else {
        if (walkSpeed != kCrouchOrWaterWalk && pn && pn->playerWeapons) {
            if (auto type = pn->playerWeapons->CurrentFireType()) {
                walkSpeed = *type == FireType::Knife  ? kKnifeWalk
                            : *type == FireType::m246 ? kHeavyGunWalk
                                                      : kDefaultWalk;
            }
        }
        ReadInput(dt);
        firstPersonViewRotation = Vec3::Lerp(firstPersonViewRotation, Vec3::zero(), dt * 5);
        if (firstPersonView) firstPersonView->SetLocalEulerAngles(firstPersonViewRotation);

        if (currentLadder) {
            withGravity = ClimbLadder();
        } else if (isGrounded) {
            MoveOnGround(dt);
        } else {
            if (!falling) {
                falling = true;
                fallStartLevel = myTransform->position().y;
            }
            if (airControl) {
                moveDirection = myTransform->TransformDirection(
                    {inputX * speed * inputModifyFactor, moveDirection.y,
                     inputY * speed * inputModifyFactor});
            }
            movementState = MoveAirborne;
        }
    }
    if (withGravity) moveDirection.y -= gravity * dt;

    sf::CollisionFlags flags = controller->Move(moveDirection * dt);
    isGrounded = (flags & sf::CollidedBelow) != 0 ||
                 ((flags & sf::CollidedSides) != 0 && StandsOnSteepGround());
    isMoving = controller->velocity().magnitude() > 0.15f;
}

bool FPSController::StandsOnSteepGround() const {
    // The capsule reports a face steeper than its slope limit as a side, not as ground; the
    // player standing on one still counts as grounded, so that the slide below takes over
    // (and a long slide is no fall).
    sf::RaycastHit below;
    if (!sf::Physics::Raycast(myTransform->position(), Vec3::down(), below, rayDistance,
                              sf::Layers::kDefaultRaycast, sf::TriggerQuery::Ignore))
        return false;
    float angle = Vec3::Angle(below.normal, Vec3::up());
    if (angle <= slideLimit || angle >= 89) return false;
    // The round bottom of the capsule rests on the face, a little above it at the feet.
    float r = controller->radius;
    float gap = r / std::cos(angle * sf::Mathf::Deg2Rad) - r;
    return below.distance <= gap + controller->skinWidth + 0.05f;
}

void FPSController::FixedUpdate() {
    if (!ready() || !isGrounded) return;
    sf::RaycastHit below;
    // Zones are not ground; the player's own capsule is on a layer rays skip.
    if (sf::Physics::Raycast(myTransform->position(), Vec3::down(), below, rayDistance,
                             sf::Layers::kDefaultRaycast, sf::TriggerQuery::Ignore)) {
        hit = below;
        slopeAngle = Vec3::Angle(below.normal, Vec3::up());
        sliding = slopeAngle > slideLimit;
    } else {
        sliding = false;
    }
}

void FPSController::ReadInput(float dt) {
    GameSettings& gs = GameSettings::Get();
    if (gs.menuOpened) {
        inputXSet = inputYSet = 0;
    } else if (gs.currentGameMode != net::ModeNormal || gs.MoveOn) {
        // In bomb rounds the stick is held for the first seconds after a spawn: the last
        // input stays in force until then.
        inputXSet = gs.moveDirection.x;
        inputYSet = gs.moveDirection.y;
    }
    isSprintingSlowly =
        std::fabs(inputXSet) < 0.5f && std::fabs(inputYSet) < 0.5f && walkSpeed > runSpeed;
    movementState = isSprintingSlowly ? MoveSlowSprint : MoveWalking;
    speed = walkSpeed;

    inputY = sf::Mathf::Lerp(inputY, inputYSet, dt * 19);
    inputX = sf::Mathf::Lerp(inputX, inputXSet, dt * 19);
    float diagonal = inputXSet != 0 && inputYSet != 0 && limitDiagonalSpeed ? 0.75f : 1.0f;
    inputModifyFactor = sf::Mathf::Lerp(inputModifyFactor, diagonal, dt * 19);
    fallSlowDown = sf::Mathf::Lerp(fallSlowDown, 1, dt * 5);
    inputModifyFactor *= fallSlowDown;
}

bool FPSController::ClimbLadder() {
    GameSettings& gs = GameSettings::Get();
    Vec3 body = myTransform->position();
    // A fall after letting go counts from the last height on the ladder.
    falling = true;
    fallStartLevel = body.y;
    if (gs.menuOpened) {
        // The stick is ignored with the menu open; the climber holds still instead of going
        // on at the last speed.
        moveDirection = Vec3::zero();
    } else {
        float vertical = (climbingDirection * inputY * ladderSpeed * inputModifyFactor).y;
        // Looking down while pushing forward climbs down.
        if (!(playerCamera && playerCamera->forward().y > climbDownThreshold)) vertical = -vertical;
        Vec3 local{inputModifyFactor * inputX * ladderSpeed / 1.75f, vertical,
                   inputModifyFactor * inputY * ladderSpeed / 1.75f};
        moveDirection = currentLadder->TransformDirection(local);
    }
    ladderAngle = Vec3::Angle(body - currentLadder->position(), myTransform->forward());
    if (ladderAngle < 90) {
        currentLadder = nullptr;  // turned away from the ladder
    } else if (gs.mobileJumping && !gs.menuOpened) {
        // The jump request (touch button or key) jumps off backwards.
        moveDirection = currentLadder->TransformDirection({moveDirection.x, jumpSpeed, -3.5f});
        currentLadder = nullptr;
    }
    // A press on the ladder is spent here: it must not jump again on landing.
    gs.mobileJumping = false;
    movementState = MoveLadder;
    return false;
}

void FPSController::MoveOnGround(float dt) {
    float height = myTransform->position().y;
    if (falling) {
        falling = false;
        if (height < fallStartLevel - fallingDamageThreshold)
            FallingDamageAlert(fallStartLevel - height);
    }
    if (sliding && slideWhenOverSlopeLimit) {
        Vec3 n = hit.normal;
        slidingDirection = moveDirection = Vec3(n.x, -n.y, n.z);
        Vec3::OrthoNormalize(n, moveDirection);
        slidingSpeedTmp = sf::Mathf::Lerp(slidingSpeedTmp, slideSpeed, dt * slopeAngle * 0.015f);
        moveDirection *= slidingSpeedTmp;
    } else {
        moveDirection =
            myTransform->TransformDirection(
                {inputX * inputModifyFactor, -antiBumpFactor, inputY * inputModifyFactor}) *
                speed +
            slidingDirection * slidingSpeedTmp;
        slidingDirection = Vec3::Lerp(slidingDirection, Vec3::zero(), dt * 1.5f);
        slidingSpeedTmp = sf::Mathf::Lerp(slidingSpeedTmp, 0, dt * 1.5f);
    }
    CrouchOrJumpPresses();
}

void FPSController::CrouchOrJumpPresses() {
    GameSettings& gs = GameSettings::Get();
    if (gs.mobileCrounch && !gs.menuOpened) {
        if (!isCrouching) {
            isCrouching = true;
        } else if (CanGetUp()) {
            isCrouching = false;
            walkSpeed = StandingWalk();
            movementState = MoveWalking;
        }
        StopRoutine("MoveCameraCrouch");
        StartRoutine("MoveCameraCrouch", MoveCameraCrouch());
    }
    if (isCrouching) {
        walkSpeed = kCrouchOrWaterWalk;
        movementState = MoveCrouched;
    }
    gs.mobileCrounch = false;

    if (gs.mobileJumping && !gs.menuOpened) {
        if (!isCrouching) {
            moveDirection.y = jumpSpeed;
        } else if (CanGetUp()) {
            // A jump press while crouched only stands up.
            isCrouching = false;
            walkSpeed = StandingWalk();
            movementState = MoveWalking;
            StopRoutine("MoveCameraCrouch");
            StartRoutine("MoveCameraCrouch", MoveCameraCrouch());
        }
    }
    gs.mobileJumping = false;
}

float FPSController::StandingWalk() const {
    // Standing up in water keeps the water's pace.
    return inWater ? kCrouchOrWaterWalk : kDefaultWalk;
}

bool FPSController::CanGetUp() {
    if (!controller || !myTransform) return false;
    // The top sphere of the crouched capsule is swept up to where the standing capsule's top
    // would be, plus its skin. It is a little narrower than the capsule, so that a wall the
    // player stands against is no ceiling; zones (bomb sites, water, ladders) are none either.
    float radius = std::max(controller->radius - controller->skinWidth, 0.01f);
    float crouchedTop = defaultControllerHeight / 1.5f;
    Vec3 start = myTransform->position() + Vec3(0, crouchedTop - controller->radius, 0);
    float reach = defaultControllerHeight - crouchedTop + controller->skinWidth;
    // A sweep skips what it starts inside: something already at the crouched head blocks too.
    if (!sf::Physics::OverlapSphere(start, radius, layerMask, sf::TriggerQuery::Ignore).empty())
        return false;
    sf::RaycastHit above;
    return !sf::Physics::SphereCast(start, radius, Vec3::up(), above, reach, layerMask,
                                    sf::TriggerQuery::Ignore);
}

sf::Routine FPSController::MoveCameraCrouch() {
    if (!controller) co_return;
    float height = isCrouching ? defaultControllerHeight / 1.5f : defaultControllerHeight;
    controller->height = height;
    controller->center = {0, height / 2, 0};
    // Standing returns the view to the eye height of the spawn, so that the aim height (and
    // the view next to the head hit box) is the same all life long.
    camHeight = isCrouching ? defaultCamPos.y / 1.5f : defaultCamPos.y;
    while (firstPersonView && std::fabs(camHeight - firstPersonView->localPosition().y) > 0.01f) {
        Vec3 goal{defaultCamPos.x, camHeight, defaultCamPos.z};
        firstPersonView->SetLocalPosition(
            Vec3::Lerp(firstPersonView->localPosition(), goal, time().deltaTime() * 11));
        co_await sf::NextFrame();
    }
}

void FPSController::FallingDamageAlert(float fallDistance) {
    log().Info("Ouch! Fell " + sf::FormatFloat(fallDistance) + " units!");
    fallSlowDown = 0.35f;
    firstPersonViewRotation.z = 7;
    SendFallDamage(-3 * static_cast<int>(fallDistance));
}

void FPSController::SendFallDamage(int amount) {
    auto* client = context().GetService<sf::NetworkClient>();
    auto* identity = node()->GetComponent<sf::NetworkIdentity>();
    if (!client || !identity || !client->inRoom()) {
        log().Warning("FPSController: fall damage not sent, the player object is not in a room");
        return;
    }
    std::vector<int32_t> record{amount, kFallBodyPart, -1};
    client->Rpc(identity->id(), net::DamageRemote, sf::RpcTarget::All,
                {sf::Value(std::move(record)), sf::Value(int32_t(client->localNumber()))});
}

void FPSController::AssignLadder(sf::Node* ladder) {
    if (!ladder) return;
    currentLadder = ladder;
    climbingDirection = ladder->up();
}

void FPSController::RemoveLadder(sf::Node* ladder) {
    if (ladder && currentLadder == ladder) currentLadder = nullptr;
}

void FPSController::OnTriggerEnter(sf::Collider* other) {
    if (!other || !other->node()) return;
    sf::Node* zone = other->node();
    const std::string& tag = zone->tag;
    if (tag == "Ladder") {
        AssignLadder(LadderNode(zone));
    } else if (tag == "Sea") {
        inWater = true;
        gravity = 4.5f;
        crouchSpeed = 2.5f;
        jumpSpeed = 5;
        walkSpeed = kCrouchOrWaterWalk;
    } else if (IsBombSite(tag)) {
        C4tg = true;
    } else if (tag == "C4") {
        if (pn && pn->playerTeam == TeamA) Diffusetg = true;
    } else if (tag == "C4Box") {
        if (pn && pn->playerTeam == TeamB && !pn->playerKilled &&
            pn->MeName != GameSettings::Get().C4Who) {
            C4XTG = true;
            DestroyPickedBox(other);
        }
    }
}

void FPSController::OnTriggerExit(sf::Collider* other) {
    if (!other || !other->node()) return;
    sf::Node* zone = other->node();
    const std::string& tag = zone->tag;
    if (tag == "Ladder") {
        RemoveLadder(LadderNode(zone));
    } else if (tag == "Sea") {
        inWater = false;
        gravity = 20;
        walkSpeed = isCrouching ? kCrouchOrWaterWalk : kDefaultWalk;
        crouchSpeed = 4;
        jumpSpeed = 8;
    } else if (IsBombSite(tag)) {
        C4tg = false;
    } else if (tag == "C4") {
        if (pn && pn->playerTeam == TeamA) Diffusetg = false;
    }
}

void FPSController::DestroyPickedBox(sf::Collider* box) {
    // The box the body entered goes, not whichever dropped box a search by name finds first.
    sf::Node* target = box->node();
    for (sf::Node* n = target; n; n = n->parent())
        if (n->name == "C4Box(Clone)") {
            target = n;
            break;
        }
    context().world.Destroy(target);
}
