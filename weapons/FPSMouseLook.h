// Touch-look: turns the body about the vertical axis (MouseX), pitches the first-person camera
// (MouseY), or orbits the spectator camera round a target it first flies to (MouseOrbit).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}

enum class RotationAxes : int { MouseX = 0, MouseY = 1, MouseOrbit = 2 };

class FPSMouseLook : public sf::Component {
public:
    FPSMouseLook();

    RotationAxes axes = RotationAxes::MouseX;
    sf::Ref<sf::Node> target;
    float currentSensitivityX = 1.5f, currentSensitivityY = 1.5f;
    float sensitivityX = 1.5f, sensitivityY = 1.5f;
    float minimumY = -60, maximumY = 60;
    float rotationX = 0, rotationY = 0;
    float minimumX = -360, maximumX = 360;
    sf::Quat originalRotation;
    bool doingRecoil = false;
    float recoilAmount = 0.15f;
    float tempRecoil = 0;
    float distance = 5;
    bool reachedTarget = false;

    void Awake() override;
    // The look step runs after every other per-frame update.
    void LateUpdate() override;

    static float ClampAngle(float angle, float min, float max);
    // Gives the spectator camera a target to fly to and orbit, or releases it (nullptr).
    void AssignTarget(sf::Node* t);
    sf::Routine MoveToTarget();
    void Recoil();
    sf::Routine SmoothRecoil();

private:
    sf::Vec3 OrbitPoint(const sf::Node& t) const;
};
