// The queries and layer switches for game code, on the current context's physics world.
// Directions need not be unit length; a zero direction finds nothing.
#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/Layers.h"
#include "platform/physics/RaycastHit.h"

namespace sf {

class Collider;

namespace Physics {

// Casts reach at most this far when asked for an endless range.
inline constexpr float kMaxCastDistance = 100000.0f;

bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             LayerMask mask = Layers::kDefaultRaycast,
             TriggerQuery triggers = TriggerQuery::Collide);
bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = Mathf::Infinity,
             LayerMask mask = Layers::kDefaultRaycast,
             TriggerQuery triggers = TriggerQuery::Collide);
std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = Mathf::Infinity,
                                   LayerMask mask = Layers::kDefaultRaycast,
                                   TriggerQuery triggers = TriggerQuery::Collide);
// True when something lies on the segment from `start` to `end`.
bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask mask = Layers::kDefaultRaycast,
              TriggerQuery triggers = TriggerQuery::Collide);
bool Linecast(Vec3 start, Vec3 end, LayerMask mask = Layers::kDefaultRaycast,
              TriggerQuery triggers = TriggerQuery::Collide);
// Colliders the sphere starts inside are skipped.
bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                float maxDistance = Mathf::Infinity, LayerMask mask = Layers::kDefaultRaycast,
                TriggerQuery triggers = TriggerQuery::Collide);
// Every layer in `mask` counts, layer 2 included.
std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, LayerMask mask = Layers::kAll,
                                     TriggerQuery triggers = TriggerQuery::Collide);

void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

}  // namespace Physics
}  // namespace sf
