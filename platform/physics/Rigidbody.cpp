// Rigidbody state kept on the component; the physics world applies it each step.
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/PhysicsWorld.h"

namespace sf {

// Raising velocityDirty marks this velocity as set by the caller; MirrorVelocity writes the same
// fields and leaves the flag alone.
void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    velocityDirty = true;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    velocityDirty = true;
}

// The queued force goes too, or the next step would set the stopped body moving again.
void Rigidbody::Stop() {
    pendingForce_ = Vec3::zero();
    SetVelocity(Vec3::zero());
    SetAngularVelocity(Vec3::zero());
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // A kinematic body drops the force; nothing is queued for when it turns dynamic.
    if (isKinematic) return;
    // The floor keeps the impulse division finite when mass is zero or negative.
    float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // pendingForce_ includes mass, so an acceleration of 3 on mass 2 adds 6.
            pendingForce_ += force * m;
            break;
        case ForceMode::Impulse:
            SetVelocity(velocity_ + force / m);
            break;
        case ForceMode::VelocityChange:
            SetVelocity(velocity_ + force);
            break;
    }
}

void Rigidbody::AddRelativeForce(Vec3 force, ForceMode mode) {
    AddForce(node()->TransformDirection(force), mode);
}

// Reading empties the store, so each queued force is handed out once.
Vec3 Rigidbody::TakePendingForce() {
    Vec3 f = pendingForce_;
    pendingForce_ = Vec3::zero();
    return f;
}

// The colliders on this node turn into (or stop being) the body's shape.
void Rigidbody::OnEnable() {
    PhysicsWorld::Of(context()).RebuildNode(node());
}

void Rigidbody::OnDisable() {
    // GetService rather than Of, so that disabling a body does not create a world.
    if (auto* world = context().GetService<PhysicsWorld>()) world->RebuildNode(node());
}

}  // namespace sf
