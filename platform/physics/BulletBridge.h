// Bullet behind the physics module: the world's pieces, one body per collider, conversions.
// Included by the module's own .cpp files only; game code never sees Bullet.
#pragma once

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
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
    // Changes whenever the object is rebuilt or its world transform changes: trigger pairs
    // whose two stamps are as they were keep their last answer without a contact test.
    uint64_t moveStamp = 0;
    btTransform stampedTransform = btTransform::getIdentity();
    // The Rigidbody this collider would claim, as worked out for a world structure and a set
    // of claims: both unchanged, the answer stands (finding it searches components).
    Rigidbody* wantedRigidbody = nullptr;
    uint64_t wantedForStructure = ~uint64_t(0);
    uint64_t wantedForClaims = ~uint64_t(0);
    bool dynamic() const { return rigidbody && !builtKinematic; }
};

// The last contact answer of a trigger pair and the move stamps it was computed with.
struct PairAnswer {
    uint64_t stampA = 0, stampB = 0;
    uint64_t pass = 0;
    bool touching = false;
};

struct ObjectPairHash {
    size_t operator()(
        const std::pair<const btCollisionObject*, const btCollisionObject*>& p) const {
        auto a = reinterpret_cast<uintptr_t>(p.first), b = reinterpret_cast<uintptr_t>(p.second);
        return std::hash<uintptr_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
    }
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
    // Trigger pairs overlapping after the last step (older collider first), sorted.
    std::vector<std::pair<Collider*, Collider*>> overlaps;
    // Reused by each trigger update, so that a quiet step allocates nothing.
    std::vector<std::pair<Collider*, Collider*>> overlapsNow, entered, exited;
    std::vector<Body*> candidates;
    std::unordered_map<std::pair<const btCollisionObject*, const btCollisionObject*>, PairAnswer,
                       ObjectPairHash>
        pairAnswers;
    uint64_t pairPass = 0;
    uint64_t moveCounter = 0;
    // Grows whenever a body is built or removed: what any collider may claim changes then.
    uint64_t claims = 0;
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
