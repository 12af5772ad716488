// The local player's movement: stick walking with smoothing and the diagonal limit, crouch and
// stand with the ceiling check, jumps, sliding on steep slopes, ladders, water, fall damage and
// the view kick. Its trigger reactions (bomb sites, the planted bomb, the dropped bomb) run on
// every copy, so each client sees the same zone flags for the body that entered.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace sf {
class Node;
class CharacterController;
}  // namespace sf
class PlayerNetwork;

class FPSController : public sf::Component {
public:
    FPSController();

    sf::Ref<sf::Node> firstPersonView;
    sf::Ref<sf::Node> playerCamera;
    sf::Ref<sf::Node> playerCamCounter;
    sf::Ref<sf::Node> playerCamTerror;
    float walkSpeed = 9;
    float runSpeed = 11;
    float crouchSpeed = 4;
    float jumpSpeed = 8;
    float ladderSpeed = 6.5f;
    float gravity = 20;
    float fallingDamageThreshold = 10;
    bool slideWhenOverSlopeLimit = true;
    float slideSpeed = 12;
    bool airControl = false;
    int movementState = 0;
    bool isMoving = false;
    bool isGrounded = false;
    bool isCrouching = false;
    bool C4tg = false;
    bool Diffusetg = false;
    bool C4XTG = false;
    bool isSprintingSlowly = false;
    float speed = 0;
    sf::Ref<PlayerNetwork> pn;
    float fallSlowDown = 1;
    sf::Vec3 firstPersonViewRotation;
    float antiBumpFactor = 0.75f;
    sf::Vec3 moveDirection;
    sf::LayerMask layerMask = ~sf::Layers::Bit(2);
    sf::Ref<sf::CharacterController> controller;
    sf::Ref<sf::Node> myTransform;
    sf::RaycastHit hit;
    float fallStartLevel = 0;
    bool falling = false;
    float slideLimit = 0;
    float rayDistance = 0;
    bool sliding = false;
    bool limitDiagonalSpeed = true;
    float inputX = 0, inputY = 0;
    float inputXSet = 0, inputYSet = 0;
    float inputModifyFactor = 1;
    sf::Vec3 defaultCamPos;
    float defaultControllerHeight = 0;
    float camHeight = 0;
    sf::Ref<sf::Node> currentLadder;
    sf::Vec3 climbingDirection;
    float climbDownThreshold = -0.4f;
    float ladderAngle = 0;
    sf::Vec3 slidingDirection;
    float slidingSpeedTmp = 0;
    float slopeAngle = 0;
    bool WhoTeam = false;
    // Inside a water zone ("Sea").
    bool inWater = false;

    // Team-dependent set-up, called once by the player object after it chose the team models.
    void startWhoTeam();
    void AssignLadder(sf::Node* ladder);
    void RemoveLadder(sf::Node* ladder);
    // Whether there is room above to stand up.
    bool CanGetUp();
    void FallingDamageAlert(float fallDistance);
    sf::Routine MoveCameraCrouch();

    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(sf::Collider* other) override;
    void OnTriggerExit(sf::Collider* other) override;

private:
    // The ground speed after standing up: the water's while in water.
    float StandingWalk() const;
    bool ready() const;
    bool StandsOnSteepGround() const;
    void ReadInput(float dt);
    // Returns false when the frame's motion is done without gravity (ladders).
    bool ClimbLadder();
    void MoveOnGround(float dt);
    void CrouchOrJumpPresses();
    void StandUp();
    void SendFallDamage(int amount);
    void DestroyPickedBox(sf::Collider* box);
};
