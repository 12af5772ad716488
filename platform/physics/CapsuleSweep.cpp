// Upright capsule against upright capsule (see CapsuleSweep.h). The moving capsule shrinks to a
// point on its centre and the resting one grows by its radius and half segment: a ray against
// one capsule, its side a vertical cylinder and its ends two spheres.
#include "platform/physics/CapsuleSweep.h"

#include <algorithm>
#include <cmath>

namespace sf {

namespace {

// Where the grown axis comes nearest to a point at `offset` from the resting centre.
Vec3 AxisPoint(Vec3 offset, float half) {
    return {0, std::clamp(offset.y, -half, half), 0};
}

}  // namespace

bool SweepUprightCapsule(const UprightCapsule& moving, Vec3 direction, float length,
                         const UprightCapsule& resting, CapsuleContact& out) {
    const float radius = moving.radius + resting.radius;
    const float half = moving.halfSegment + resting.halfSegment;
    const Vec3 start = moving.centre - resting.centre;
    auto contactAt = [&](float t, Vec3 offset) {
        Vec3 axis = AxisPoint(offset, half);
        Vec3 away = offset - axis;
        float gap = away.magnitude();
        if (gap < 1e-6f) return false;
        out.distance = t;
        out.normal = away / gap;
        // The resting capsule's own axis point, moved out to its surface.
        Vec3 own = AxisPoint(offset, resting.halfSegment);
        out.point = resting.centre + own + out.normal * resting.radius;
        return true;
    };

    // Already overlapping: a contact at the start, pushing apart.
    Vec3 inside = start - AxisPoint(start, half);
    if (inside.sqrMagnitude() < radius * radius) return contactAt(0, start);

    float best = Mathf::Infinity;
    // The side: the horizontal distance to the axis reaches the radius, within the segment.
    float a = direction.x * direction.x + direction.z * direction.z;
    if (a > 1e-12f) {
        float b = start.x * direction.x + start.z * direction.z;
        float c = start.x * start.x + start.z * start.z - radius * radius;
        float disc = b * b - a * c;
        if (disc >= 0) {
            float t = (-b - std::sqrt(disc)) / a;
            float y = start.y + direction.y * t;
            if (t >= 0 && t <= length && std::fabs(y) <= half) best = t;
        }
    }
    // The round ends.
    for (float end : {half, -half}) {
        Vec3 m = start - Vec3(0, end, 0);
        float b = Vec3::Dot(m, direction);
        float c = m.sqrMagnitude() - radius * radius;
        float disc = b * b - c;
        if (disc < 0) continue;
        float t = -b - std::sqrt(disc);
        float y = start.y + direction.y * t;
        bool beyondEnd = end > 0 ? y >= half : y <= -half;
        if (t >= 0 && t <= length && beyondEnd) best = std::min(best, t);
    }
    if (best > length) return false;
    return contactAt(best, start + direction * best);
}

}  // namespace sf
