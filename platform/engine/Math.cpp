// Maths on the game's conventions (see Math.h).
#include "platform/engine/Math.h"

#include <algorithm>
#include <cstdio>

namespace sf {

namespace Mathf {

float InverseLerp(float a, float b, float v) {
    // An empty range has no position in it; returning 0 avoids a division by zero.
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float Repeat(float t, float length) {
    // Floor rounds down, so negative values wrap upwards: -30 with length 360 gives -30 + 360 =
    // 330. The clamp catches results that rounding pushes just outside the range.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // A triangle wave over twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2, already
    // on the way back.
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // Picks the shorter way round: from 10 to 350 the wrapped difference is 340, which becomes
    // -20.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself stops the step from overshooting it.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at `current + delta` rather than `target` to go the short way: from 350 to 10 by 5 it
    // moves towards 370 and returns 355. The result is not wrapped to 0..360.
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Keeps the division for `omega` away from zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // A polynomial approximation of exp(-x), the decay of a critically damped spring over this
    // step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    // The speed limit is applied as a limit on the distance left. `target` is then moved to match
    // the shortened `change`, while `original` keeps the real goal for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the result has passed the goal: from 0 to 10, an `out` of 10.2 makes both
    // comparisons true, and the result snaps to 10.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The curve 3t² - 2t³ is flat at both ends: t = 0.25 gives 0.15625, and 0.5 stays 0.5.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

bool Approximately(float a, float b) {
    // The tolerance grows with the larger value, about 0.001 at 1000; the fixed lower bound takes
    // over near zero, where a relative one would shrink to nothing.
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Round(float v) {
    // Halves go to the even neighbour in the default rounding mode: 0.5 gives 0 and 1.5 gives 2.
    return std::nearbyint(v);
}
int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}

}  // namespace Mathf

namespace {
// The same steps for Vec2 and Vec3.
template <typename V>
V MoveTowardsOf(V current, V target, float maxDelta) {
    V d = target - current;
    float m = d.magnitude();
    // The zero test matters when `maxDelta` is negative: the first test then fails even for equal
    // points, and `d / m` would divide by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}
template <typename V>
V ClampMagnitudeOf(V v, float maxLength) {
    float sq = v.sqrMagnitude();
    // The square root is taken only when the vector really is too long.
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}
}  // namespace

Vec2 Vec2::normalized() const {
    float m = magnitude();
    return m > 1e-5f ? *this / m : zero();
}
Vec2 Vec2::Lerp(Vec2 a, Vec2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}
Vec2 Vec2::MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    return MoveTowardsOf(current, target, maxDelta);
}
Vec2 Vec2::ClampMagnitude(Vec2 v, float maxLength) {
    return ClampMagnitudeOf(v, maxLength);
}

Vec3 Vec3::normalized() const {
    float m = magnitude();
    // Vectors too short to have a reliable direction become exactly zero. AngleAxis, LookRotation
    // and OrthoNormalize test for that zero to choose their fallbacks.
    return m > 1e-5f ? *this / m : zero();
}

float Vec3::Angle(Vec3 from, Vec3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1 or -1, where acos returns NaN.
    float c = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vec3::SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    float angle = Angle(from, to);
    // Angle() gives 0 to 180 without a side; the sign tells whether the turn from `from` to `to`
    // runs with `axis` or against it.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vec3 Vec3::Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vec3 Vec3::LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

Vec3 Vec3::Slerp(Vec3 a, Vec3 b, float t) {
    t = Mathf::Clamp01(t);
    float ma = a.magnitude(), mb = b.magnitude();
    // A vector of almost no length has no direction to turn, so the points are blended in a
    // straight line.
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vec3 na = a / ma, nb = b / mb;
    float angle = Angle(na, nb);
    Vec3 axis = Cross(na, nb);
    // Parallel vectors give no cross product and so no axis. The same direction needs no turn,
    // only a change of length.
    if (axis.sqrMagnitude() < 1e-12f) {
        if (Dot(na, nb) > 0.0f) return Lerp(a, b, t);
        // Opposite directions: turn about any axis orthogonal to a.
        axis = Cross(na, std::fabs(na.x) < 0.9f ? Vec3::right() : Vec3::up());
    }
    // Direction and length are blended separately: halfway between lengths 2 and 4 the result has
    // length 3, where a straight blend would cut the corner.
    Vec3 dir = Quat::AngleAxis(angle * t, axis.normalized()) * na;
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vec3 Vec3::MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    return MoveTowardsOf(current, target, maxDelta);
}

Vec3 Vec3::ClampMagnitude(Vec3 v, float maxLength) {
    return ClampMagnitudeOf(v, maxLength);
}

Vec3 Vec3::Project(Vec3 v, Vec3 onNormal) {
    float sq = onNormal.sqrMagnitude();
    if (sq < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

Vec3 Vec3::ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vec3 Vec3::Reflect(Vec3 direction, Vec3 normal) {
    // Expects a unit `normal`, as its length is not divided out.
    return direction - normal * (2.0f * Dot(normal, direction));
}

Vec3 Vec3::Min(Vec3 a, Vec3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vec3 Vec3::Max(Vec3 a, Vec3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

void Vec3::OrthoNormalize(Vec3& normal, Vec3& tangent) {
    normal = normal.normalized();
    if (normal.sqrMagnitude() == 0.0f) normal = Vec3::forward();
    // The normal is settled first because the tangent is flattened into its plane; the tangent
    // gives way, the normal keeps its direction.
    tangent = ProjectOnPlane(tangent, normal).normalized();
    // Nothing is left of a tangent that was zero or ran along the normal, so one is built from a
    // world axis not close to the normal.
    if (tangent.sqrMagnitude() == 0.0f) {
        tangent =
            Cross(normal, std::fabs(normal.y) < 0.9f ? Vec3::up() : Vec3::right()).normalized();
    }
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds half the angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float x, float y, float z) {
    // The rightmost factor acts first: z, then x, then y. eulerAngles() takes rotations apart in
    // this same order, so the two must change together.
    return AngleAxis(y, Vec3::up()) * AngleAxis(x, Vec3::right()) * AngleAxis(z, Vec3::forward());
}

// Quaternion from an orthonormal basis given as the columns of a rotation matrix.
static Quat FromBasis(Vec3 right, Vec3 up, Vec3 forward) {
    float m00 = right.x, m01 = up.x, m02 = forward.x;
    float m10 = right.y, m11 = up.y, m12 = forward.y;
    float m20 = right.z, m21 = up.z, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the square root for a component that is large enough, as the others are
    // divided by it. For the identity the trace is 3, so s is 4 and w is 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking along the up axis: pick a right vector that keeps the turn stable.
        return FromToRotation(Vec3::forward(), f);
    }
    r = r.normalized();
    // `up` need not be at right angles to `forward`; the true up is rebuilt from the other two, so
    // the basis is orthonormal.
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::Dot(a, b);
    if (d > 1.0f - 1e-7f) return identity();
    // Opposite vectors have no single turn between them, so half a turn about any perpendicular
    // axis serves. The second choice is for `a` lying along the right axis.
    if (d < -1.0f + 1e-7f) {
        Vec3 axis = Vec3::Cross(a, Vec3::right());
        if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::Cross(a, Vec3::up());
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    // The cross product has length sin(d) and w is 1 + cos(d) for the angle d between them. Both
    // hold the factor 2cos(d/2), and normalizing removes it, leaving the half-angle form without
    // any trigonometry.
    return Quat(c.x, c.y, c.z, 1.0f + d).normalized();
}

float Quat::Angle(Quat a, Quat b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle, hence the doubling below.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    // Negating `b` keeps its rotation but makes the blend take the shorter way.
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t)
        .normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) is close to zero and the divisions below lose
    // precision; the normalized Lerp is almost the same there.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .normalized();
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // Angle() returns exactly 0 for nearly equal rotations, so this also guards the division
    // below. With 90 degrees to go and a limit of 30, t is 1/3.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    // v' = v + 2w(q × v) + 2 q × (q × v)
    Vec3 q(x, y, z);
    // This shorter form of q * v * inverse(q) holds only for a unit quaternion.
    Vec3 t = Vec3::Cross(q, v) * 2.0f;
    return v + t * w + Vec3::Cross(q, t);
}

static float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Noise just below zero, such as -0.00001, would otherwise show up as almost 360.
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return d;
}

Vec3 Quat::eulerAngles() const {
    Quat q = normalized();
    // Rotation matrix entries needed for the Z-X-Y decomposition.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    // This entry is the sine of the x angle; rounding may take it past 1, which asin cannot
    // accept.
    float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx), ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // With x at about 90 or -90 degrees, y and z turn about the same line and cannot be told
        // apart, so y takes the whole turn and z is 0.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg),
            Wrap360(ez * Mathf::Rad2Deg)};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

bool Color::operator==(Color o) const {
    // The tolerance hides rounding noise but is far below one 8-bit step, about 0.0039.
    return std::fabs(r - o.r) < 1e-5f && std::fabs(g - o.g) < 1e-5f && std::fabs(b - o.b) < 1e-5f &&
           std::fabs(a - o.a) < 1e-5f;
}

Color32 Color32::From(Color c) {
    // Clamping first keeps the result in 0..255, so the cast cannot wrap; 0.5 becomes 127.5 and
    // rounds to 128.
    auto ch = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

std::string ToString(Vec3 v) {
    char buf[96];
    // snprintf stops at the end of the buffer, so very large components cut the text short instead
    // of running over.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

std::string ToString(Vec2 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

}  // namespace sf
