// A simulated body on a node with a (non-trigger) collider: mass, gravity, velocity, forces and
// impulses in world or own axes, kinematic mode. Stepped in the fixed step; the node follows
// the body, and setting the node's position or rotation places the body there.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

enum class ForceMode {
    Force,           // mass * distance / s², spread over the step
    Acceleration,    // distance / s², spread over the step, mass ignored
    Impulse,         // mass * distance / s, at once
    VelocityChange,  // distance / s, at once, mass ignored
};

class Rigidbody : public Component {
public:
    // Read every step; a change rebuilds the body and keeps its velocity.
    float mass = 1.0f;
    bool useGravity = true;
    // A kinematic body is moved only by its node and pushes dynamic bodies aside.
    bool isKinematic = false;
    // Linear and angular damping per second (0: none).
    float drag = 0.0f;
    float angularDrag = 0.05f;

    Vec3 velocity() const { return velocity_; }
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void SetAngularVelocity(Vec3 w);
    // Zero linear and angular velocity ("stop the body").
    void Stop();

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // The force in the node's own axes.
    void AddRelativeForce(Vec3 force, ForceMode mode = ForceMode::Force);

    void OnEnable() override;
    void OnDisable() override;

    // --- for the physics module ---
    Vec3 TakePendingForce();
    void MirrorVelocity(Vec3 linear, Vec3 angular) {
        velocity_ = linear;
        angularVelocity_ = angular;
    }
    bool velocityDirty = false;

private:
    Vec3 velocity_;
    Vec3 angularVelocity_;
    Vec3 pendingForce_;  // world-space force for the next step (mass included)
};

}  // namespace sf
