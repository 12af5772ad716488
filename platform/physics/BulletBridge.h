// Bullet behind the physics module: the world's pieces, one body per collider, conversions.
// Included by the module's own .cpp files only; game code never sees Bullet.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"

namespace sf {
class PhysicsWorld;

namespace physics_detail {

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

struct Body {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // set when this collider is a body's shape
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    std::vector<float> signature;
    float builtMass = 0;
    bool builtKinematic = false;
    bool builtTrigger = false;
    // Where the last step put the node of a dynamic body: a different value means game code
    // placed it, and the body jumps there.
    Vec3 writtenPosition;
    Quat writtenRotation;
    bool dynamic() const { return rigidbody && !builtKinematic; }
};

// Blocks pairs that the layer matrix, disabled colliders or a shared node rule out.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* config, PhysicsWorld& world)
        : btCollisionDispatcher(config), world_(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    PhysicsWorld& world_;
};

struct Impl {
    explicit Impl(PhysicsWorld& world);
    ~Impl();
    btDefaultCollisionConfiguration config;
    FilteringDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<Body>> bodies;
    // Trigger pairs overlapping after the last step, ordered (lower address first).
    std::set<std::pair<Collider*, Collider*>> overlaps;
};

inline Collider* ColliderOf(const btCollisionObject* object) {
    return object ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

// Whether two colliders may touch at all: both live and enabled, different nodes, layers on.
bool PairAllowed(const PhysicsWorld& world, const Collider* a, const Collider* b);
// The shape's world transform for a collider (node transform with the collider's centre).
btTransform WorldTransformOf(const Collider& collider);

}  // namespace physics_detail
}  // namespace sf
