// The physics of one context, on Bullet: the colliders and bodies of its world, the layer
// collision matrix, the fixed-step simulation, trigger enter/exit by diffing overlap sets
// after each step, and the queries. Colliders of one object tree (one root node) never
// trigger each other: a player's hit boxes neither meet each other nor its own capsule. Colliders
// create it on demand (`Of`); add it at start-up to fix its place among the subsystems. Game code
// reaches the queries through Physics.h.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace sf {

class Context;
class Collider;
class Rigidbody;

namespace physics_detail {
struct Impl;
struct Body;
}  // namespace physics_detail

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Context& context);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The context's world, made (and added as a service) on first use.
    static PhysicsWorld& Of(Context& context);

    void PhysicsStep(float dt) override;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(Vec3 g);

    // --- layer collision matrix (symmetric, all pairs collide at first) ---
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    // Layers that collide with `layer`.
    LayerMask CollisionMask(int layer) const;

    // --- queries; they see the nodes' current transforms ---
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask, TriggerQuery triggers);
    // One hit per collider, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       LayerMask mask, TriggerQuery triggers);
    // Colliders the sphere overlaps where it starts are not reported.
    std::optional<RaycastHit> SphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, LayerMask mask, TriggerQuery triggers);
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                         TriggerQuery triggers);

    // Solid colliders without a moving body, as world-space triangles (for the navigation mesh).
    void CollectStaticGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices);
    size_t colliderCount() const;

    // --- for colliders, bodies and the character controller ---
    void Add(Collider* collider);
    void Remove(Collider* collider);
    // Rebuilds the bodies of the colliders on that node (a Rigidbody came or went).
    void RebuildNode(const Node* node);
    // Brings every body to its node's transform and settings (done before queries when any
    // transform changed, and at each step).
    void SyncTransforms(bool force = false);
    // One collider's node moved (a character's own move): update just that body, shape too,
    // and keep the rest counted in sync if they were before the move began at `epochBefore`.
    void SyncMoved(Collider* collider, uint64_t epochBefore);
    physics_detail::Impl& impl() { return *impl_; }
    Context& context() const { return context_; }

private:
    void Rebuild(physics_detail::Body& body);
    void SyncBody(physics_detail::Body& body);
    void SyncBodyTransform(physics_detail::Body& body);
    void ApplyBodiesToNodes();
    void UpdateTriggers();
    // Whether two bodies touch, from the last answer while neither has moved.
    bool Touching(physics_detail::Body& a, physics_detail::Body& b);

    Context& context_;
    std::unique_ptr<physics_detail::Impl> impl_;
    std::array<LayerMask, Layers::kCount> matrix_;
    Vec3 gravity_{0, -9.81f, 0};
    uint64_t syncedEpoch_ = ~uint64_t(0);
};

}  // namespace sf
