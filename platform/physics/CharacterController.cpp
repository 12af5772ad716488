// Collide-and-slide for the character capsule (see CharacterController.h). A move is done in
// passes: lift by the step offset, slide horizontally, then come down by the lift plus any
// downward motion. A lift that does not end on walkable ground is undone and the move redone
// flat, so a steep ramp cannot be climbed by repeated small steps.
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/CapsuleSweep.h"
#include "platform/physics/PhysicsWorld.h"

namespace sf {

using namespace physics_detail;

namespace {

// An upright capsule collider, read from its Bullet object; false for any other shape or a
// tilted one.
bool AsUprightCapsule(const btCollisionObject& object, UprightCapsule& out) {
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
    const auto* capsule = static_cast<const btCapsuleShape*>(shape);
    if (capsule->getUpAxis() != 1) return false;
    const btTransform& t = object.getWorldTransform();
    btVector3 up = t.getBasis().getColumn(1);
    if (std::fabs(up.x()) > 1e-5f || std::fabs(up.z()) > 1e-5f || up.y() < 0) return false;
    out.centre = FromBt(t.getOrigin());
    out.radius = capsule->getRadius();
    out.halfSegment = capsule->getHalfHeight();
    return true;
}

struct CapsuleSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    const PhysicsWorld& world;
    const Collider* self;
    btVector3 direction;
    // Upright capsules in reach: swept exactly afterwards instead of by Bullet.
    mutable std::vector<UprightCapsule> capsules;

    CapsuleSweepCallback(const btVector3& from, const btVector3& to, const PhysicsWorld& w,
                         const Collider* s)
        : ClosestConvexResultCallback(from, to), world(w), self(s), direction((to - from)) {
        direction.safeNormalize();
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        Collider* c = ColliderOf(object);
        if (!c || c == self || c->isTrigger || !PairAllowed(world, self, c)) return false;
        UprightCapsule capsule;
        if (!AsUprightCapsule(*object, capsule)) return true;
        capsules.push_back(capsule);
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                          r.m_hitNormalLocal;
        // Surfaces we move away from or along do not stop us (we may rest against them).
        if (n.dot(direction) > -1e-4f) return 1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vec3 normal;
    Vec3 point;
};

struct GroundProbeCallback : btCollisionWorld::ClosestRayResultCallback {
    const PhysicsWorld& world;
    const Collider* self;
    GroundProbeCallback(const btVector3& from, const btVector3& to, const PhysicsWorld& w,
                        const Collider* s)
        : ClosestRayResultCallback(from, to), world(w), self(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return c && c != self && !c->isTrigger && PairAllowed(world, self, c);
    }
};

class Mover {
public:
    Mover(PhysicsWorld& world, const CharacterController& self)
        : world_(world),
          self_(self),
          shape_(std::max(self.radius, 0.01f),
                 std::max(0.0f, self.height - 2 * std::max(self.radius, 0.01f))),
          cosLimit_(std::cos(Mathf::Clamp(self.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad)),
          skin_(std::max(self.skinWidth, 0.001f)) {}

    SweepHit Sweep(Vec3 from, Vec3 dir, float distance) const {
        SweepHit out;
        if (distance <= 1e-7f) return out;
        btTransform a(btQuaternion::getIdentity(), ToBt(from));
        btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * distance));
        CapsuleSweepCallback cb(a.getOrigin(), b.getOrigin(), world_, &self_);
        world_.impl().world.convexSweepTest(&shape_, a, b, cb);
        if (cb.hasHit()) {
            out.hit = true;
            out.distance = cb.m_closestHitFraction * distance;
            out.normal = FromBt(cb.m_hitNormalWorld.normalized());
            out.point = FromBt(cb.m_hitPointWorld);
        }
        const UprightCapsule moving{from, shape_.getRadius(), shape_.getHalfHeight()};
        for (const UprightCapsule& other : cb.capsules) {
            CapsuleContact contact;
            if (!SweepUprightCapsule(moving, dir, distance, other, contact)) continue;
            // As above: what we move away from or along does not stop us.
            if (Vec3::Dot(contact.normal, dir) > -1e-4f) continue;
            if (out.hit && contact.distance >= out.distance) continue;
            out = {true, contact.distance, contact.normal, contact.point};
        }
        return out;
    }

    // What lies just beyond a contact, away from the capsule's axis: a round end touching an
    // edge meets it at an angle of its own, and the surface there tells a step's top or a
    // ramp's face from the edge itself. Returns false when nothing is there.
    bool SurfaceBeyond(Vec3 capsuleCentre, Vec3 contact, Vec3& normal) const {
        Vec3 out{contact.x - capsuleCentre.x, 0, contact.z - capsuleCentre.z};
        if (out.sqrMagnitude() < 1e-10f) return false;
        Vec3 from = contact + out.normalized() * 0.02f + Vec3(0, 0.05f, 0);
        Vec3 to = from - Vec3(0, 0.1f, 0);
        GroundProbeCallback cb(ToBt(from), ToBt(to), world_, &self_);
        world_.impl().world.rayTest(ToBt(from), ToBt(to), cb);
        if (!cb.hasHit()) return false;
        normal = FromBt(cb.m_hitNormalWorld.normalized());
        return true;
    }
    bool EdgeIsWalkable(Vec3 capsuleCentre, Vec3 contact) const {
        Vec3 n;
        return SurfaceBeyond(capsuleCentre, contact, n) && Walkable(n);
    }
    // A walkable contact on a real slope (not the rounded meeting with an edge).
    bool OnSlope(Vec3 capsuleCentre, Vec3 contact, Vec3 contactNormal) const {
        Vec3 n;
        return SurfaceBeyond(capsuleCentre, contact, n) && Vec3::Dot(n, contactNormal) > 0.995f;
    }

    bool Walkable(Vec3 n) const { return n.y >= cosLimit_ - 1e-4f; }

    // Slides along what it meets; a downward pass stops on walkable ground touched no higher
    // than `highestFoothold` (the feet at the start of the move plus the step offset).
    Vec3 Slide(Vec3 pos, Vec3 move, bool horizontal, unsigned& flags,
               float highestFoothold = Mathf::Infinity) const {
        Vec3 remaining = move;
        for (int i = 0; i < 5; ++i) {
            float dist = remaining.magnitude();
            if (dist < 1e-6f) break;
            Vec3 dir = remaining / dist;
            SweepHit hit = Sweep(pos, dir, dist + skin_);
            if (!hit.hit) {
                pos += remaining;
                break;
            }
            float travel = Mathf::Clamp(hit.distance - skin_, 0.0f, dist);
            pos += dir * travel;
            remaining = dir * (dist - travel);
            Vec3 n = hit.normal;
            if (horizontal) {
                // Edges block sideways motion: only the lift takes a character over them.
                if (Walkable(n) && OnSlope(pos, hit.point, n)) {
                    remaining = Vec3::ProjectOnPlane(remaining, n);  // up the slope
                } else {
                    flags |= n.y < -0.1f ? CollidedAbove : CollidedSides;
                    Vec3 wall{n.x, 0, n.z};
                    if (wall.sqrMagnitude() > 1e-8f) {
                        wall = wall.normalized();
                        float into = Vec3::Dot(remaining, wall);
                        if (into < 0) remaining -= wall * into;
                    }
                    remaining.y = 0;
                }
            } else if (move.y < 0) {
                bool foothold = hit.point.y <= highestFoothold + 1e-3f;
                if (foothold && (Walkable(n) || EdgeIsWalkable(pos, hit.point))) {
                    flags |= CollidedBelow;
                    break;
                }
                flags |= CollidedSides;
                remaining = Vec3::ProjectOnPlane(remaining, n);  // down the steep face
            } else {
                flags |= CollidedAbove;
                break;
            }
        }
        return pos;
    }

    Vec3 Attempt(Vec3 start, Vec3 motion, float lift, unsigned& flags, bool& landed) const {
        float feet = start.y - std::max(self_.height, 2 * self_.radius) / 2;
        float highestFoothold = feet + std::max(self_.stepOffset, 0.0f);
        Vec3 pos = start;
        float raised = 0;
        if (lift > 0) {
            SweepHit up = Sweep(pos, Vec3::up(), lift + skin_);
            raised = up.hit ? Mathf::Clamp(up.distance - skin_, 0.0f, lift) : lift;
            pos.y += raised;
        }
        if (motion.y > 0) pos = Slide(pos, {0, motion.y, 0}, false, flags);
        pos = Slide(pos, {motion.x, 0, motion.z}, true, flags);
        float down = std::min(motion.y, 0.0f) - raised;
        unsigned before = flags;
        if (down < 0) pos = Slide(pos, {0, down, 0}, false, flags, highestFoothold);
        landed = (flags & CollidedBelow) && !(before & CollidedBelow);
        return pos;
    }

private:
    PhysicsWorld& world_;
    const CharacterController& self_;
    btCapsuleShape shape_;
    float cosLimit_;
    float skin_;
};

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

CollisionFlags CharacterController::Move(Vec3 motion) {
    if (!body() || !Finite(motion)) {
        if (!body()) log().Warning("CharacterController.Move called on an inactive controller");
        return CollidedNone;
    }
    PhysicsWorld& world = PhysicsWorld::Of(context());
    world.SyncTransforms();
    Mover mover(world, *this);
    Node& n = *node();
    Vec3 offset = n.rotation() * center;
    Vec3 start = n.position() + offset;

    unsigned flags = 0;
    bool landed = false;
    bool horizontal = motion.x * motion.x + motion.z * motion.z > 1e-12f;
    Vec3 end;
    if (horizontal && motion.y <= 0 && stepOffset > 0) {
        end = mover.Attempt(start, motion, stepOffset, flags, landed);
        if (!landed) {
            flags = 0;
            end = mover.Attempt(start, motion, 0, flags, landed);
        }
    } else {
        end = mover.Attempt(start, motion, 0, flags, landed);
    }

    uint64_t epochBefore = Node::transformEpoch();
    n.SetPosition(end - offset);
    world.SyncMoved(this, epochBefore);
    float dt = context().time.deltaTime();
    velocity_ = dt > 0 ? (end - start) / dt : Vec3::zero();
    flags_ = static_cast<CollisionFlags>(flags);
    isGrounded_ = (flags & CollidedBelow) != 0;
    return flags_;
}

void CharacterController::SetPosition(Vec3 position) {
    node()->SetPosition(position);
}

std::unique_ptr<btCollisionShape> CharacterController::CreateShape(Vec3) const {
    float r = std::max(radius, 0.01f);
    return std::make_unique<btCapsuleShape>(r, std::max(0.0f, height - 2 * r));
}

void CharacterController::ShapeSignature(std::vector<float>& out) const {
    out.insert(out.end(), {5, radius, height});
}

}  // namespace sf
