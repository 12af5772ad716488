// The look step, angle clamping, the spectator camera's approach and the smoothed recoil.
#include "weapons/FPSMouseLook.h"

#include "core/GameSettings.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"

using sf::Quat;
using sf::Vec3;

// Adds look input to two stored angles and rebuilds the node's rotation from them in LateUpdate,
// so turns do not pile up rounding in the node itself. The single-axis modes turn from the rest
// rotation that Awake captures. AssignTarget sets the angles and starts MoveToTarget, and
// LateUpdate takes over the orbit only once that flight sets reachedTarget. Recoil feeds the same
// rotationY, so the kick shows at the next MouseY or orbit step.
FPSMouseLook::FPSMouseLook() = default;

void FPSMouseLook::Awake() {
    originalRotation = node()->localRotation();
}

// Wraps by one full turn at most before clamping: with limits of -360 and 360, 365 becomes 5,
// while 800 becomes 440 and is then cut to 360.
float FPSMouseLook::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return sf::Mathf::Clamp(angle, min, max);
}

void FPSMouseLook::LateUpdate() {
    GameSettings& gs = GameSettings::Get();
    if (gs.menuOpened) return;
    if (currentSensitivityX != gs.mouseSensitivity || currentSensitivityY != gs.mouseSensitivity)
        currentSensitivityX = currentSensitivityY = gs.mouseSensitivity;
    // A narrower field of view (aiming) slows the look; a zero default would stop it for good.
    float zoom = gs.defaultFOV != 0 ? gs.currentFOV / gs.defaultFOV : 1.0f;
    sensitivityX = currentSensitivityX * zoom;
    sensitivityY = currentSensitivityY * zoom;
    Vec3 look{gs.lookDirection.x, gs.lookDirection.y, 0};

    switch (axes) {
        case RotationAxes::MouseX:
            rotationX = ClampAngle(rotationX + look.x * sensitivityX, minimumX, maximumX);
            node()->SetLocalRotation(originalRotation * Quat::AngleAxis(rotationX, Vec3::up()));
            break;
        case RotationAxes::MouseY:
            rotationY = ClampAngle(rotationY + look.y * sensitivityY, minimumY, maximumY);
            node()->SetLocalRotation(originalRotation * Quat::AngleAxis(-rotationY, Vec3::right()));
            break;
        case RotationAxes::MouseOrbit: {
            sf::Node* t = target.Get();
            if (!reachedTarget || !t) break;
            rotationX = ClampAngle(rotationX + look.x * sensitivityX, minimumX, maximumX);
            rotationY = ClampAngle(rotationY + look.y * sensitivityY, minimumY, maximumY);
            node()->SetRotation(Quat::Euler(rotationY, rotationX, 0));
            node()->SetPosition(OrbitPoint(*t));
            break;
        }
    }
}

Vec3 FPSMouseLook::OrbitPoint(const sf::Node& t) const {
    return t.position() + Quat::Euler(rotationY, rotationX, 0) * Vec3(0, 0, -distance);
}

void FPSMouseLook::AssignTarget(sf::Node* t) {
    // An older flight must end first, or it could set reachedTarget while the new one is still on
    // its way.
    StopRoutine("MoveToTarget");
    if (t) {
        rotationX = t->eulerAngles().y;
        rotationY = 25;
        target = t;
        reachedTarget = false;
        StartRoutine("MoveToTarget", MoveToTarget());
    } else {
        rotationX = node()->eulerAngles().y;
        rotationY = 0;
        target = nullptr;
        reachedTarget = true;
    }
}

sf::Routine FPSMouseLook::MoveToTarget() {
    node()->SetRotation(Quat::Euler(rotationY, rotationX, 0));
    while (sf::Node* t = target.Get()) {
        // The goal is worked out again each frame because the target may move during the flight.
        Vec3 goal = OrbitPoint(*t);
        if (Vec3::Distance(node()->position(), goal) <= 0.1f) break;
        node()->SetPosition(Vec3::MoveTowards(node()->position(), goal, 79 * time().deltaTime()));
        co_await sf::NextFrame();
    }
    reachedTarget = true;
}

void FPSMouseLook::Recoil() {
    tempRecoil = 0;
    if (!doingRecoil) StartRoutine("SmoothRecoil", SmoothRecoil());
}

sf::Routine FPSMouseLook::SmoothRecoil() {
    doingRecoil = true;
    // With recoilAmount 0.15 and frames of 0.02 s, tempRecoil runs 0.045, 0.077, 0.099, 0.114 and
    // the loop ends, having added about 0.33 to rotationY.
    while (tempRecoil < recoilAmount - 0.05f) {
        float rate = tempRecoil < recoilAmount / 1.5f ? 15.0f : 9.0f;
        tempRecoil = sf::Mathf::Lerp(tempRecoil, recoilAmount, time().deltaTime() * rate);
        rotationY += tempRecoil;
        co_await sf::NextFrame();
    }
    doingRecoil = false;
}
