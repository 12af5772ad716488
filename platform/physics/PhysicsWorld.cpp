// The physics world on Bullet (see PhysicsWorld.h).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/BulletBridge.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace sf {

using namespace physics_detail;

namespace physics_detail {

// Keeps a Bullet world in step with the colliders and nodes of one context, simulates it, reports
// trigger overlaps and answers spatial queries. Each collider in the world has one Body that owns
// its Bullet shape and object, and a Rigidbody is claimed by at most one of them. A step syncs
// nodes into Bullet, applies forces, simulates, writes dynamic bodies back to their nodes and only
// then compares trigger pairs with the last step. Queries sync first if a transform has changed.
// Counters for claims, moves and passes decide when cached answers must be worked out again.
Impl::Impl(PhysicsWorld& owner)
    : dispatcher(&config, owner), world(&dispatcher, &broadphase, &solver, &config) {}

// Bullet holds raw pointers to objects that the bodies own, so they are taken out of the world
// while both still exist.
Impl::~Impl() {
    for (auto& body : bodies) {
        if (body->object) world.removeCollisionObject(body->object.get());
        body->collider = nullptr;
    }
}

// Bullet asks this before the narrow phase of a pair. Layers and the enabled state are read at
// that moment, so changing them needs no rebuild of the body.
bool FilteringDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    return btCollisionDispatcher::needsCollision(a, b) &&
           PairAllowed(world_, ColliderOf(a), ColliderOf(b));
}

namespace {
int LayerOf(const Node* node) {
    // A layer outside the valid range counts as layer 0, the same fallback CollisionMask uses for
    // its rows.
    return Layers::IsValid(node->layer) ? node->layer : 0;
}
}  // namespace

bool PairAllowed(const PhysicsWorld& world, const Collider* a, const Collider* b) {
    if (!a || !b || !a->alive() || !b->alive() || !a->enabled() || !b->enabled()) return false;
    if (a->node() == b->node()) return false;
    // Looking up one row is enough, because IgnoreLayerCollision changes both rows together and
    // keeps the matrix symmetric.
    return Layers::Contains(world.CollisionMask(LayerOf(a->node())), LayerOf(b->node()));
}

// The Bullet object sits at the collider's centre, not at the node. A node at (1, 0, 0) with scale
// 2, no rotation and centre (0, 0.5, 0) gives a body at (1, 1, 0). ApplyBodiesToNodes undoes
// exactly this offset, so the two must change together.
btTransform WorldTransformOf(const Collider& collider) {
    const Node& node = *collider.node();
    Quat rotation = node.rotation();
    Vec3 centre = node.position() + rotation * Vec3::Scale(node.lossyScale(), collider.center);
    return btTransform(ToBt(rotation), ToBt(centre));
}

}  // namespace physics_detail

namespace {

bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether a query with this mask and trigger rule sees a collider.
bool QuerySees(const Collider* c, LayerMask mask, TriggerQuery triggers) {
    if (!c || !c->alive() || !c->enabled() || !c->body()) return false;
    if (triggers == TriggerQuery::Ignore && c->isTrigger) return false;
    int layer = Layers::IsValid(c->node()->layer) ? c->node()->layer : 0;
    return Layers::Contains(mask, layer);
}

// Keeps the nearest hit of every collider along a ray.
struct RayCollector : btCollisionWorld::RayResultCallback {
    LayerMask mask;
    TriggerQuery triggers;
    bool nearestOnly;
    std::map<const btCollisionObject*, std::pair<btScalar, btVector3>> hits;

    RayCollector(LayerMask m, TriggerQuery t, bool nearest)
        : mask(m), triggers(t), nearestOnly(nearest) {}
    // Replaces Bullet's own group and mask test, so the query's layer mask and trigger rule alone
    // decide what the ray sees.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QuerySees(ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject)), mask,
                         triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const btCollisionObject* object = r.m_collisionObject;
        btVector3 normal = normalInWorld
                               ? r.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A shape made of many parts, such as a mesh, can report several hits for one object. Only
        // the smallest fraction is kept, together with its normal.
        auto it = hits.find(object);
        if (it == hits.end() || r.m_hitFraction < it->second.first)
            hits[object] = {r.m_hitFraction, normal};
        // Shortening the ray lets Bullet skip whatever lies behind the nearest hit so far. When
        // all hits are wanted the fraction stays at 1, or farther colliders would be lost.
        if (nearestOnly && r.m_hitFraction < m_closestHitFraction)
            m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = object;
        return nearestOnly ? m_closestHitFraction : btScalar(1);
    }
};

// Collects what overlaps one object (penetrating or touching).
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    std::function<bool(const Collider*)> accept;
    std::vector<Collider*> found;

    OverlapCollector(const btCollisionObject* s, std::function<bool(const Collider*)> a)
        : self(s), accept(std::move(a)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        return object != self && accept(ColliderOf(object));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports points that are close but still apart. A gap above 0.0001 does not
        // count as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can arrive on either side of the pair, so the other object has to be picked
        // out by comparison.
        const btCollisionObject* other =
            a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
        Collider* c = ColliderOf(other);
        // One collider can produce several contact points, but it is listed once.
        if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

std::vector<Collider*> Overlapping(btCollisionWorld& world, btCollisionObject& probe,
                                   std::function<bool(const Collider*)> accept) {
    OverlapCollector collector(&probe, std::move(accept));
    world.contactTest(&probe, collector);
    return std::move(collector.found);
}

// Older collider first, so deliveries run in creation order whatever the addresses.
std::pair<Collider*, Collider*> OrderedPair(Collider* a, Collider* b) {
    return a->slot() < b->slot() ? std::make_pair(a, b) : std::make_pair(b, a);
}

const Node* RootOf(const Node* node) {
    while (node->parent())
        node = node->parent();
    return node;
}

// The bodies whose boxes overlap a box in the broad phase.
struct BoxCandidates : btBroadphaseAabbCallback {
    // Stored boxes may be larger than the shapes inside them, so an entry here is only a candidate
    // and still needs a contact test.
    std::vector<Body*>& out;
    explicit BoxCandidates(std::vector<Body*>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (Collider* c = ColliderOf(object))
            if (c->body()) out.push_back(c->body());
        return true;
    }
};

// Whether two objects touch or overlap, as the trigger rules count it.
struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() <= 1e-4f) touching = true;
        return 0;
    }
};
// Whether two objects overlap or touch. Two convex shapes need only the distance between
// their cores: cores that meet mean a deep overlap, and the penetration depth, which is what
// makes the general contact test expensive, is never needed for a yes or no.
bool ObjectsTouch(btCollisionObject& a, btCollisionObject& b, btCollisionWorld& world) {
    const btCollisionShape* sa = a.getCollisionShape();
    const btCollisionShape* sb = b.getCollisionShape();
    if (sa->isConvex() && sb->isConvex()) {
        const auto* ca = static_cast<const btConvexShape*>(sa);
        const auto* cb = static_cast<const btConvexShape*>(sb);
        btGjkEpaSolver2::sResults r;
        // GJK needs a search direction to start from. Coinciding centres would give a zero vector,
        // so the x axis stands in.
        btVector3 guess = b.getWorldTransform().getOrigin() - a.getWorldTransform().getOrigin();
        if (guess.length2() < 1e-12f) guess = btVector3(1, 0, 0);
        // The distance is between the cores, without margins, so both margins are taken off
        // afterwards. Two spheres of radius 0.5 are points with margin 0.5: with centres 0.9 apart
        // the result is -0.1 and they touch, with centres 1.1 apart it is 0.1 and they do not.
        if (btGjkEpaSolver2::Distance(ca, a.getWorldTransform(), cb, b.getWorldTransform(), guess,
                                      r))
            return r.distance - ca->getMargin() - cb->getMargin() <= 1e-4f;
        if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
        // A degenerate case GJK gave up on: the general test decides.
    }
    TouchTest test;
    world.contactPairTest(&a, &b, test);
    return test.touching;
}

// The pair lists are sorted by address for the set differences. Sorting them again by slot makes
// the order of hooks independent of where colliders lie in memory.
void SortBySlots(std::vector<std::pair<Collider*, Collider*>>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        return std::make_pair(x.first->slot(), x.second->slot()) <
               std::make_pair(y.first->slot(), y.second->slot());
    });
}

void DeliverTrigger(Collider* self, Collider* other, bool enter) {
    // A collider that has left the world has no body any more, so a pair gathered before an
    // earlier hook removed it is not delivered.
    if (!self->alive() || !other->alive() || !self->body() || !other->body()) return;
    // The copied list keeps the loop valid when a hook adds or removes components on this node,
    // and each component is checked again just before its turn.
    std::vector<Component*> components = self->node()->components();
    for (Component* c : components) {
        if (!c->alive()) continue;
        if (enter) {
            c->OnTriggerEnter(other);
        } else {
            c->OnTriggerExit(other);
        }
        if (!self->alive() || !other->alive()) return;
    }
}

}  // namespace

PhysicsWorld::PhysicsWorld(Context& context)
    : context_(context), impl_(std::make_unique<Impl>(*this)) {
    // Every layer starts out colliding with every other. A set bit b in row a means that layers a
    // and b collide.
    matrix_.fill(Layers::kAll);
    impl_->world.setGravity(ToBt(gravity_));
}

// Colliders may outlive the world, so their pointers back into it are cleared before impl_ and its
// bodies are destroyed.
PhysicsWorld::~PhysicsWorld() {
    for (auto& body : impl_->bodies) {
        if (body->collider) {
            body->collider->body_ = nullptr;
            body->collider->world_ = nullptr;
        }
    }
}

// The first caller in a context creates the world, and later callers get the same one.
PhysicsWorld& PhysicsWorld::Of(Context& context) {
    if (auto* world = context.GetService<PhysicsWorld>()) return *world;
    return context.AddService<PhysicsWorld>(context);
}

void PhysicsWorld::SetGravity(Vec3 g) {
    gravity_ = g;
    impl_->world.setGravity(ToBt(g));
    // Bullet's own setGravity passes the new value only to bodies that are awake, so this loop
    // reaches the sleeping ones too. Bodies flagged to ignore world gravity keep their zero.
    for (auto& body : impl_->bodies) {
        if (!body->dynamic()) continue;
        auto* rb = btRigidBody::upcast(body->object.get());
        if (!(rb->getFlags() & BT_DISABLE_WORLD_GRAVITY)) rb->setGravity(ToBt(g));
    }
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!Layers::IsValid(a) || !Layers::IsValid(b)) {
        context_.log.Error("IgnoreLayerCollision: layers must be 0..31");
        return;
    }
    // Both directions are written so that the matrix stays symmetric. Ignoring 3 and 5 clears bit
    // 5 in row 3 and bit 3 in row 5; with a equal to b both lines touch the same bit.
    if (ignore) {
        matrix_[a] &= ~Layers::Bit(b);
        matrix_[b] &= ~Layers::Bit(a);
    } else {
        matrix_[a] |= Layers::Bit(b);
        matrix_[b] |= Layers::Bit(a);
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    // Invalid layers are reported as not ignored, without the error that the setter logs.
    if (!Layers::IsValid(a) || !Layers::IsValid(b)) return false;
    return !Layers::Contains(matrix_[a], b);
}

LayerMask PhysicsWorld::CollisionMask(int layer) const {
    return Layers::IsValid(layer) ? matrix_[layer] : matrix_[0];
}

size_t PhysicsWorld::colliderCount() const {
    return impl_->bodies.size();
}

// --- membership ---

void PhysicsWorld::Add(Collider* collider) {
    // A set body_ marks a collider that is already in a world, so adding it twice does nothing.
    if (!collider || collider->body_) return;
    auto body = std::make_unique<Body>();
    body->collider = collider;
    collider->body_ = body.get();
    collider->world_ = this;
    // The Body lives on the heap, so this reference and collider->body_ stay valid when the vector
    // of owners grows or shifts.
    Body& ref = *body;
    impl_->bodies.push_back(std::move(body));
    Rebuild(ref);
    // A new solid collider may take over a body that had none.
    if (!collider->isTrigger) RebuildNode(collider->node());
}

void PhysicsWorld::Remove(Collider* collider) {
    if (!collider || !collider->body_) return;
    Body* body = collider->body_;
    // Pairs with a collider that left end without an exit: its node's state is gone with it.
    std::erase_if(impl_->overlaps, [&](const auto& pair) {
        return pair.first == collider || pair.second == collider;
    });
    // Cached answers are keyed by object address. They must go while the object still exists, or a
    // later object at the same address could meet them.
    if (body->object)
        std::erase_if(impl_->pairAnswers, [&](const auto& entry) {
            return entry.first.first == body->object.get() ||
                   entry.first.second == body->object.get();
        });
    if (body->object) impl_->world.removeCollisionObject(body->object.get());
    collider->body_ = nullptr;
    collider->world_ = nullptr;
    const Node* node = collider->node();
    // Read before the erase below, which frees the Body.
    bool hadBody = body->rigidbody != nullptr;
    std::erase_if(impl_->bodies, [&](const std::unique_ptr<Body>& b) { return b.get() == body; });
    // Tells the other bodies that the Rigidbody they may claim could have changed. If this
    // collider held one, the node's remaining colliders are rebuilt at once so that another can
    // take it over.
    ++impl_->claims;
    if (hadBody) RebuildNode(node);
}

// Bodies are visited in the order they were added, and each gives up its own claim before asking
// again. A current holder therefore keeps its Rigidbody against earlier colliders on the node,
// which find it taken.
void PhysicsWorld::RebuildNode(const Node* node) {
    for (auto& body : impl_->bodies)
        if (body->collider && body->collider->node() == node) Rebuild(*body);
}

namespace {

// The Rigidbody a collider should be the shape of, if it is free.
Rigidbody* ClaimRigidbody(const std::vector<std::unique_ptr<Body>>& bodies, const Body& body) {
    const Collider& c = *body.collider;
    // Triggers and characters never become the moving shape of a Rigidbody; Rebuild gives them a
    // plain collision object that follows the node.
    if (c.isTrigger || c.isCharacter()) return nullptr;
    // Bullet cannot move concave shapes: a mesh stays static even under a Rigidbody.
    if (body.shape && body.shape->isConcave()) return nullptr;
    Rigidbody* rb = c.node()->GetComponent<Rigidbody>();
    if (!rb || !rb->isActiveAndEnabled()) return nullptr;
    // A Rigidbody drives one Bullet body only. Further colliders on the same node find it taken
    // and are built without one.
    for (const auto& other : bodies)
        if (other.get() != &body && other->rigidbody == rb) return nullptr;
    return rb;
}

// Flattens what a body was built from into numbers, so that SyncBody can spot a change by
// comparing two vectors. A solid collider with scale (1, 2, 1) and a dynamic Rigidbody of mass 3
// ends in 1, 2, 1, 0, 3, 0 after its shape values. Position is left out because a move needs no
// rebuild.
void MakeSignature(const Body& body, std::vector<float>& out) {
    const Collider& c = *body.collider;
    out.clear();
    c.ShapeSignature(out);
    Vec3 s = c.node()->lossyScale();
    out.insert(out.end(), {s.x, s.y, s.z, c.isTrigger ? 1.0f : 0.0f});
    if (auto* rb = body.rigidbody) out.insert(out.end(), {rb->mass, rb->isKinematic ? 1.0f : 0});
}

}  // namespace

void PhysicsWorld::Rebuild(Body& body) {
    Collider& c = *body.collider;
    btDiscreteDynamicsWorld& world = impl_->world;
    // The old object points at the old shape, so it leaves the world and is destroyed before the
    // shape is replaced.
    if (body.object) world.removeCollisionObject(body.object.get());
    body.object.reset();
    body.rigidbody = nullptr;
    body.shape = c.CreateShape(c.node()->lossyScale());
    // An empty mesh (filled in later) stands in as a point until its triangles arrive.
    if (!body.shape) body.shape = std::make_unique<btSphereShape>(0.0f);
    // Has to come after the shape is made, since a concave shape may not claim a Rigidbody, and
    // before the signature, which includes the mass of the claimed one.
    body.rigidbody = ClaimRigidbody(impl_->bodies, body);
    ++impl_->claims;
    MakeSignature(body, body.signature);
    body.builtTrigger = c.isTrigger;
    // A fresh stamp makes Touching's stored answers for this body stale, even if the new object
    // lands at the address of the old one.
    body.moveStamp = ++impl_->moveCounter;
    btTransform transform = WorldTransformOf(c);

    if (Rigidbody* rb = body.rigidbody) {
        body.builtKinematic = rb->isKinematic;
        // Bullet treats mass 0 as immovable. Kinematic bodies want that; a dynamic one with mass 0
        // is raised to 0.0001 so that it still moves.
        body.builtMass = rb->isKinematic ? 0.0f : std::max(rb->mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (!rb->isKinematic) body.shape->calculateLocalInertia(body.builtMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(body.builtMass, nullptr, body.shape.get(),
                                                      inertia);
        info.m_startWorldTransform = transform;
        auto object = std::make_unique<btRigidBody>(info);
        if (rb->isKinematic) {
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
            // A kinematic body is moved by its node rather than by forces, so it must not fall
            // asleep.
            object->setActivationState(DISABLE_DEACTIVATION);
        }
        object->setUserPointer(&c);
        btRigidBody* raw = object.get();
        body.object = std::move(object);
        if (rb->isKinematic) {
            world.addRigidBody(raw, btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        } else {
            world.addRigidBody(raw);
            // The velocity comes from the Rigidbody, so a rebuild in mid-flight, for instance
            // after a change of mass, does not stop the body.
            raw->setLinearVelocity(ToBt(rb->velocity()));
            raw->setAngularVelocity(ToBt(rb->angularVelocity()));
        }
        // Records the pose the body was built at, so the SyncBody call at the end does not take it
        // for a move by game code.
        body.writtenPosition = c.node()->position();
        body.writtenRotation = c.node()->rotation();
    } else {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(body.shape.get());
        object->setWorldTransform(transform);
        int flags = object->getCollisionFlags();
        flags |= c.isCharacter() ? btCollisionObject::CF_KINEMATIC_OBJECT
                                 : btCollisionObject::CF_STATIC_OBJECT;
        object->setCollisionFlags(flags);
        object->setUserPointer(&c);
        btCollisionObject* raw = object.get();
        body.object = std::move(object);
        // Static, character and trigger objects share this group and do not pair with each other
        // in the simulation. Overlaps between them are still found, because UpdateTriggers asks
        // the broad phase directly.
        world.addCollisionObject(raw, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    }
    // Bullet still detects contacts with such an object but does not push anything apart.
    if (c.isTrigger)
        body.object->setCollisionFlags(body.object->getCollisionFlags() |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Applies the settings the constructor did not, such as damping and gravity. It does not
    // rebuild again, because the signature and the claim were taken just now.
    SyncBody(body);
}

// --- per step ---

void PhysicsWorld::SyncBody(Body& body) {
    static thread_local std::vector<float> signature;
    Collider& c = *body.collider;
    MakeSignature(body, signature);
    const uint64_t structure = context_.world.structureEpoch();
    // ClaimRigidbody scans all bodies, so its answer is kept until the node structure or any claim
    // changes.
    if (body.wantedForStructure != structure || body.wantedForClaims != impl_->claims) {
        body.wantedRigidbody = ClaimRigidbody(impl_->bodies, body);
        body.wantedForStructure = structure;
        body.wantedForClaims = impl_->claims;
    }
    Rigidbody* wanted = body.wantedRigidbody;
    if (signature != body.signature || wanted != body.rigidbody) {
        Rebuild(body);
        // Rebuild has already ended with its own SyncBody, which also reused the shared signature
        // buffer, so nothing is left to do here.
        return;
    }
    btCollisionObject& object = *body.object;
    if (body.dynamic()) {
        Rigidbody& rb = *body.rigidbody;
        auto& rigid = *btRigidBody::upcast(&object);
        Node& node = *c.node();
        // The written pose is what the last step or rebuild left on the node. Any exact difference
        // means something else moved the node since.
        if (!(node.position() == body.writtenPosition) ||
            !(node.rotation() == body.writtenRotation)) {
            // Placed by game code: jump there.
            btTransform t = WorldTransformOf(c);
            rigid.setWorldTransform(t);
            rigid.setInterpolationWorldTransform(t);
            // Refreshes the broad phase box, so a query made before the next step finds the body
            // at its new place.
            impl_->world.updateSingleAabb(&rigid);
            body.writtenPosition = node.position();
            body.writtenRotation = node.rotation();
            rigid.activate(true);
        }
        if (rb.velocityDirty) {
            rigid.setLinearVelocity(ToBt(rb.velocity()));
            rigid.setAngularVelocity(ToBt(rb.angularVelocity()));
            rb.velocityDirty = false;
            rigid.activate(true);
        }
        bool gravityOff = (rigid.getFlags() & BT_DISABLE_WORLD_GRAVITY) != 0;
        // Equal values mean a mismatch: gravity is off in Bullet but wanted, or on but not wanted.
        // The flag is changed along with the value so that SetGravity respects the choice.
        if (gravityOff == rb.useGravity) {
            rigid.setFlags(rb.useGravity ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                         : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
            rigid.activate(true);
        }
        rigid.setDamping(Mathf::Clamp01(rb.drag), Mathf::Clamp01(rb.angularDrag));
        return;
    }
    SyncBodyTransform(body);
}

void PhysicsWorld::SyncBodyTransform(Body& body) {
    if (body.dynamic()) return;  // dynamic bodies move their nodes, and jump at the step
    btCollisionObject& object = *body.object;
    btTransform t = WorldTransformOf(*body.collider);
    // Objects that have not moved skip the box update, which keeps a sync over many static
    // colliders cheap.
    if (!(t == object.getWorldTransform())) {
        object.setWorldTransform(t);
        impl_->world.updateSingleAabb(&object);
    }
}

void PhysicsWorld::SyncMoved(Collider* collider, uint64_t epochBefore) {
    if (!collider || !collider->body_) return;
    SyncBody(*collider->body_);
    // If the world was in step at epochBefore, syncing this one collider is taken to bring it back
    // in step. With both at 7 and the move raising the epoch to 8, 8 is stored. If they differ,
    // the old value stays and the next query syncs every body.
    if (epochBefore == syncedEpoch_) syncedEpoch_ = Node::transformEpoch();
}

void PhysicsWorld::SyncTransforms(bool force) {
    uint64_t epoch = Node::transformEpoch();
    // Queries pay for a full pass only after a transform has changed. A forced call compares every
    // signature as well, so changes of shape, mass or trigger flag are picked up by the next step
    // at the latest.
    if (!force && epoch == syncedEpoch_) return;
    // Copy: a rebuild never adds or removes bodies, but keep the loop safe anyway.
    for (size_t i = 0; i < impl_->bodies.size(); ++i)
        SyncBody(*impl_->bodies[i]);
    syncedEpoch_ = Node::transformEpoch();
}

void PhysicsWorld::PhysicsStep(float dt) {
    SyncTransforms(true);
    for (auto& body : impl_->bodies) {
        if (!body->dynamic()) continue;
        Vec3 force = body->rigidbody->TakePendingForce();
        // A zero force is not applied, so that it does not wake a sleeping body.
        if (force.sqrMagnitude() > 0) {
            auto* rigid = btRigidBody::upcast(body->object.get());
            rigid->applyCentralForce(ToBt(force));
            rigid->activate(true);
        }
    }
    // One substep of exactly dt, so no time is left over for the next call. With dt at zero
    // nothing is simulated, but triggers are still updated.
    if (dt > 0) impl_->world.stepSimulation(dt, 1, dt);
    ApplyBodiesToNodes();
    syncedEpoch_ = Node::transformEpoch();
    UpdateTriggers();
}

void PhysicsWorld::ApplyBodiesToNodes() {
    for (auto& body : impl_->bodies) {
        if (!body->dynamic()) continue;
        auto* rigid = btRigidBody::upcast(body->object.get());
        Collider& c = *body->collider;
        Node& node = *c.node();
        const btTransform& t = rigid->getWorldTransform();
        Quat rotation = FromBt(t.getRotation());
        // The inverse of WorldTransformOf: the rotated and scaled centre is taken off the body's
        // origin to get the node's position.
        Vec3 position = FromBt(t.getOrigin()) - rotation * Vec3::Scale(node.lossyScale(), c.center);
        node.SetPosition(position);
        node.SetRotation(rotation);
        // Read back from the node instead of storing the computed pose. Passing through parent
        // transforms can round the values, and SyncBody's exact comparison would take that for a
        // move by game code.
        body->writtenPosition = node.position();
        body->writtenRotation = node.rotation();
        body->rigidbody->MirrorVelocity(FromBt(rigid->getLinearVelocity()),
                                        FromBt(rigid->getAngularVelocity()));
    }
}

bool PhysicsWorld::Touching(Body& a, Body& b) {
    // Ordered by object address, so (a, b) and (b, a) share one entry. When both are triggers, the
    // second lookup in a pass reuses the first answer.
    auto key = a.object.get() < b.object.get() ? std::make_pair(&a, &b) : std::make_pair(&b, &a);
    auto [it, added] = impl_->pairAnswers.try_emplace(
        std::make_pair(key.first->object.get(), key.second->object.get()));
    PairAnswer& answer = it->second;
    answer.pass = impl_->pairPass;
    // Stamps come from a counter that only goes up, so equal stamps mean that neither body has
    // moved or been rebuilt since. With 12 and 15 stored, the test runs again once either body
    // carries another stamp.
    if (!added && answer.stampA == key.first->moveStamp && answer.stampB == key.second->moveStamp)
        return answer.touching;
    answer.stampA = key.first->moveStamp;
    answer.stampB = key.second->moveStamp;
    answer.touching = ObjectsTouch(*key.first->object, *key.second->object, impl_->world);
    return answer.touching;
}

void PhysicsWorld::UpdateTriggers() {
    Impl& im = *impl_;
    ++im.pairPass;
    for (auto& body : im.bodies) {
        const btTransform& t = body->object->getWorldTransform();
        // A body gets a new stamp only when its transform differs from the one last seen, so
        // resting pairs keep their stored answers.
        if (!(t == body->stampedTransform)) {
            body->stampedTransform = t;
            body->moveStamp = ++im.moveCounter;
        }
    }
    // Broad phase first; then the cheap rules (layers, enabled, one object tree); the contact
    // test last, and only for pairs that moved since their last answer.
    std::vector<std::pair<Collider*, Collider*>>& now = im.overlapsNow;
    now.clear();
    for (auto& body : im.bodies) {
        Collider* trigger = body->collider;
        // A trigger that was switched off adds no pairs, so those it had in the last step show up
        // as exits.
        if (!trigger->isTrigger || !trigger->enabled()) continue;
        btVector3 low, high;
        body->object->getCollisionShape()->getAabb(body->object->getWorldTransform(), low, high);
        im.candidates.clear();
        BoxCandidates candidates(im.candidates);
        im.broadphase.aabbTest(low, high, candidates);
        const Node* tree = RootOf(trigger->node());
        for (Body* other : im.candidates) {
            if (other == body.get() || !PairAllowed(*this, trigger, other->collider)) continue;
            if (RootOf(other->collider->node()) == tree) continue;
            if (Touching(*body, *other)) now.push_back(OrderedPair(trigger, other->collider));
        }
    }
    // Answers not asked for in this pass belong to pairs that are no longer candidates. Dropping
    // them keeps the cache from growing.
    std::erase_if(im.pairAnswers,
                  [&](const auto& entry) { return entry.second.pass != im.pairPass; });
    // set_difference needs both lists in the same order, and a pair of two triggers was added once
    // from each side. im.overlaps is already sorted, being an earlier result of these lines.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    im.exited.clear();
    im.entered.clear();
    std::set_difference(im.overlaps.begin(), im.overlaps.end(), now.begin(), now.end(),
                        std::back_inserter(im.exited));
    std::set_difference(now.begin(), now.end(), im.overlaps.begin(), im.overlaps.end(),
                        std::back_inserter(im.entered));
    // The new pairs are in place before any hook runs, so a Remove called from a hook edits the
    // current list.
    std::swap(im.overlaps, now);
    if (im.exited.empty() && im.entered.empty()) return;
    // Hooks may move, create or destroy colliders (each delivery checks both sides again) and
    // may query the world: deliver from copies.
    std::vector<std::pair<Collider*, Collider*>> exited = im.exited, entered = im.entered;
    SortBySlots(exited);
    SortBySlots(entered);
    // Exits go out before enters, and both colliders of a pair are told.
    for (auto& [a, b] : exited) {
        DeliverTrigger(a, b, false);
        DeliverTrigger(b, a, false);
    }
    for (auto& [a, b] : entered) {
        DeliverTrigger(a, b, true);
        DeliverTrigger(b, a, true);
    }
}

// --- queries ---

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) {
    std::vector<RaycastHit> out;
    // A direction shorter than about 0.000001 cannot be normalised reliably and counts as zero.
    if (!Finite(origin) || !Finite(direction) || direction.sqrMagnitude() < 1e-12f) return out;
    // Written as a negation so that NaN is refused along with zero and negative distances.
    // Infinity passes and is cut to kMaxCastDistance below.
    if (!(maxDistance > 0)) return out;
    float range = std::min(maxDistance, Physics::kMaxCastDistance);
    SyncTransforms();
    Vec3 dir = direction.normalized();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * range);
    RayCollector collector(mask, triggers, false);
    impl_->world.rayTest(from, to, collector);
    for (auto& [object, hit] : collector.hits) {
        RaycastHit h;
        h.collider = ColliderOf(object);
        h.node = h.collider->node();
        // Bullet reports a fraction of the ray, so 0.2 on a range of 50 becomes a distance of 10.
        h.distance = hit.first * range;
        h.point = origin + dir * h.distance;
        h.normal = FromBt(hit.second.normalized());
        out.push_back(h);
    }
    // The hits come out of the map in address order, so this sort is what puts the nearest first.
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, TriggerQuery triggers) {
    if (!Finite(origin) || !Finite(direction) || direction.sqrMagnitude() < 1e-12f) return {};
    if (!(maxDistance > 0)) return {};
    float range = std::min(maxDistance, Physics::kMaxCastDistance);
    SyncTransforms();
    Vec3 dir = direction.normalized();
    RayCollector collector(mask, triggers, true);
    impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * range), collector);
    if (collector.hits.empty()) return {};
    // Farther hits found before the nearest one are still in the map, so the smallest fraction has
    // to be looked up.
    auto best = std::min_element(
        collector.hits.begin(), collector.hits.end(),
        [](const auto& a, const auto& b) { return a.second.first < b.second.first; });
    RaycastHit h;
    h.collider = ColliderOf(best->first);
    h.node = h.collider->node();
    h.distance = best->second.first * range;
    h.point = origin + dir * h.distance;
    h.normal = FromBt(best->second.second.normalized());
    return h;
}

namespace {

struct SweepCollector : btCollisionWorld::ClosestConvexResultCallback {
    LayerMask mask;
    TriggerQuery triggers;
    const std::vector<Collider*>* skip;
    SweepCollector(const btVector3& from, const btVector3& to, LayerMask m, TriggerQuery t,
                   const std::vector<Collider*>* s)
        : ClosestConvexResultCallback(from, to), mask(m), triggers(t), skip(s) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        Collider* c = ColliderOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!QuerySees(c, mask, triggers)) return false;
        return std::find(skip->begin(), skip->end(), c) == skip->end();
    }
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, LayerMask mask,
                                                   TriggerQuery triggers) {
    if (!Finite(origin) || !Finite(direction) || direction.sqrMagnitude() < 1e-12f) return {};
    if (!(maxDistance > 0) || !(radius > 0) || !std::isfinite(radius)) return {};
    float range = std::min(maxDistance, Physics::kMaxCastDistance);
    SyncTransforms();
    Vec3 dir = direction.normalized();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(origin)));
    // Colliders already touching the sphere at its start are gathered first and skipped in the
    // sweep; otherwise they could be reported at distance zero and hide what lies ahead.
    std::vector<Collider*> startsInside = Overlapping(
        impl_->world, probe, [&](const Collider* c) { return QuerySees(c, mask, triggers); });

    btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * range));
    SweepCollector collector(from.getOrigin(), to.getOrigin(), mask, triggers, &startsInside);
    impl_->world.convexSweepTest(&sphere, from, to, collector);
    if (!collector.hasHit()) return {};
    RaycastHit h;
    h.collider = ColliderOf(collector.m_hitCollisionObject);
    h.node = h.collider->node();
    // How far the sphere's centre travels before contact, not the distance from the origin to the
    // contact point.
    h.distance = collector.m_closestHitFraction * range;
    h.point = FromBt(collector.m_hitPointWorld);
    h.normal = FromBt(collector.m_hitNormalWorld.normalized());
    return h;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                   TriggerQuery triggers) {
    if (!Finite(centre) || !(radius >= 0) || !std::isfinite(radius)) return {};
    SyncTransforms();
    // A radius of zero is allowed and tests a tiny sphere, in effect a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    return Overlapping(impl_->world, probe,
                       [&](const Collider* c) { return QuerySees(c, mask, triggers); });
}

// Appends to both lists without clearing them. Triggers, characters, disabled colliders and bodies
// holding a Rigidbody, kinematic ones included, are left out.
void PhysicsWorld::CollectStaticGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices) {
    SyncTransforms(true);
    for (auto& body : impl_->bodies) {
        const Collider& c = *body->collider;
        if (c.isTrigger || c.isCharacter() || body->rigidbody || !c.enabled()) continue;
        c.AppendTriangles(vertices, indices);
    }
}

}  // namespace sf
