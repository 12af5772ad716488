// Queries on the current context's physics world (see Physics.h).
#include "platform/physics/Physics.h"

#include "platform/engine/Context.h"
#include "platform/physics/PhysicsWorld.h"

namespace sf::Physics {

namespace {
// Forwards each query to the physics world of the current context, which is looked up again on
// every call. With no current context the queries report no hit, an empty list or false, and
// settings are dropped, so callers need no check of their own. The shorter overloads fill in a
// throwaway hit and go through the full ones.
PhysicsWorld* Current() {
    Context* ctx = Context::Current();
    return ctx ? &PhysicsWorld::Of(*ctx) : nullptr;
}
}  // namespace

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
    PhysicsWorld* world = Current();
    if (!world) return false;
    auto found = world->Raycast(origin, direction, maxDistance, mask, triggers);
    // On a miss, hit keeps whatever the caller had in it, so read it only after a true result.
    if (found) hit = *found;
    return found.has_value();
}

bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
             TriggerQuery triggers) {
    RaycastHit ignored;
    return Raycast(origin, direction, ignored, maxDistance, mask, triggers);
}

std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                   TriggerQuery triggers) {
    PhysicsWorld* world = Current();
    return world ? world->RaycastAll(origin, direction, maxDistance, mask, triggers)
                 : std::vector<RaycastHit>{};
}

bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask, TriggerQuery triggers) {
    Vec3 d = end - start;
    // The segment's length serves as maxDistance: from (0, 0, 0) to (3, 0, 4) the cast reaches 5
    // units. The direction is handed on at full length, not as a unit vector.
    return Raycast(start, d, hit, d.magnitude(), mask, triggers);
}

bool Linecast(Vec3 start, Vec3 end, LayerMask mask, TriggerQuery triggers) {
    RaycastHit ignored;
    return Linecast(start, end, ignored, mask, triggers);
}

bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                LayerMask mask, TriggerQuery triggers) {
    PhysicsWorld* world = Current();
    if (!world) return false;
    auto found = world->SphereCast(origin, radius, direction, maxDistance, mask, triggers);
    if (found) hit = *found;
    return found.has_value();
}

std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask,
                                     TriggerQuery triggers) {
    PhysicsWorld* world = Current();
    return world ? world->OverlapSphere(centre, radius, mask, triggers) : std::vector<Collider*>{};
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    // Without a current context the setting is lost, not kept for a world made later.
    if (PhysicsWorld* world = Current()) world->IgnoreLayerCollision(a, b, ignore);
}

bool GetIgnoreLayerCollision(int a, int b) {
    PhysicsWorld* world = Current();
    // False can mean either that the pair is not ignored or that there is no current context.
    return world && world->GetIgnoreLayerCollision(a, b);
}

}  // namespace sf::Physics
