// An upright capsule moved along a straight line against an upright capsule at rest, worked out
// exactly. Characters meet characters this way many times a frame, and the general convex
// sweep pays for a penetration solver whenever two of them stand in each other (players spawned
// on one point), which these two vertical segments never need.
#pragma once

#include "platform/engine/Math.h"

namespace sf {

struct UprightCapsule {
    Vec3 centre;
    float radius = 0;
    float halfSegment = 0;  // half the straight part between the two round ends
};

struct CapsuleContact {
    float distance = 0;  // along the move, 0 when the capsules overlap at the start
    Vec3 normal;         // from the resting capsule towards the moving one
    Vec3 point;          // on the resting capsule's surface
};

// False when the move of `length` along the unit `direction` never touches `resting`, and when
// the two start with their axes on one line (no side to push towards).
bool SweepUprightCapsule(const UprightCapsule& moving, Vec3 direction, float length,
                         const UprightCapsule& resting, CapsuleContact& out);

}  // namespace sf
