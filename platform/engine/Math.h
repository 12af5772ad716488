// Vectors, rotations, colours and rectangles on the game's conventions: left-handed, Y up,
// angles in degrees, Euler angles applied Z, then X, then Y. Interpolation factors are clamped.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace sf {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
// The API takes degrees while the standard trigonometric functions take radians, so 90 * Deg2Rad
// gives about 1.5708.
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest normal float, not the rounding step near 1: adding it to 1.0f still gives exactly
// 1.0f. It suits tests against zero, not tolerances between larger values.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = INFINITY;

// Both comparisons are false for NaN, so NaN passes through unchanged. The lower bound is tested
// first, so callers must pass lo <= hi for the result to lie between them.
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
// The clamp stops the result from leaving the range a..b: Lerp(10, 20, 1.5) uses t = 1 and gives
// 20.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// Without the clamp, t outside 0..1 extrapolates: LerpUnclamped(10, 20, 1.5) gives 25.
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference between two angles, in -180..180.
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);
// 1 for zero and positive values, -1 for negative ones.
inline float Sign(float v) {
    // Negative zero compares equal to zero and gives 1. NaN fails the comparison and gives -1.
    return v >= 0.0f ? 1.0f : -1.0f;
}
// Rounds to the nearest whole number, halves to the even neighbour.
float Round(float v);
int RoundToInt(float v);
inline int FloorToInt(float v) {
    // A bare cast truncates towards zero, so floor has to come first: -1.5 becomes -2, not -1. The
    // floored value must fit in an int, since the cast is undefined outside that range.
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    // Rounds towards positive infinity before the cast: 1.2 becomes 2 and -1.5 becomes -1. The
    // same int range limit applies as for FloorToInt.
    return static_cast<int>(std::ceil(v));
}
}  // namespace Mathf

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, so compare it with a squared limit: for a distance of 3, test
    // against 9.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    Vec2 normalized() const;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // There is no zero check: dividing by 0 yields infinities, or NaN for a component that is
    // itself 0.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    // Equal when closer than 1e-5, as game code compares positions.
    bool operator==(Vec2 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    static float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t);
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
    static Vec2 ClampMagnitude(Vec2 v, float maxLength);
};
// Lets the scalar stand on the left, as in 2 * v.
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    // Forward is +Z, which with right as +X and up as +Y makes the axes left-handed.
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    Vec3 normalized() const;
    // Index 0 is x and 1 is y; every other index, negative ones included, falls through to z
    // without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    // The limit is squared, so vectors closer than 1e-5 count as equal. Equality is therefore not
    // transitive: a can equal b and b equal c while a and c differ. It is also unsuitable as a
    // match for an exact hash.
    bool operator==(Vec3 o) const { return (*this - o).sqrMagnitude() < 1e-10f; }

    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of operands sets the sign: Cross(right, up) is (0, 0, 1), which is forward, and
    // swapping them gives back. Parallel inputs give zero, so check before normalizing the result.
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // Multiplies axis by axis. Node uses it both to combine parent and child scales and, with
    // reciprocals, to undo them.
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
    // Unsigned angle in degrees, 0..180.
    static float Angle(Vec3 from, Vec3 to);
    static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
    static Vec3 Lerp(Vec3 a, Vec3 b, float t);
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t);
    static Vec3 Slerp(Vec3 a, Vec3 b, float t);
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
    static Vec3 ClampMagnitude(Vec3 v, float maxLength);
    static Vec3 Project(Vec3 v, Vec3 onNormal);
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
    static Vec3 Reflect(Vec3 direction, Vec3 normal);
    static Vec3 Min(Vec3 a, Vec3 b);
    static Vec3 Max(Vec3 a, Vec3 b);
    // Makes normal unit length and tangent unit length and orthogonal to it.
    static void OrthoNormalize(Vec3& normal, Vec3& tangent);
};
inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

struct Quat {
    // With w = 1 the default is the identity, so a new Node starts unrotated. All four components
    // at zero would not be a rotation.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // Rotation by z about forward, then x about right, then y about up.
    static Quat Euler(float x, float y, float z);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    static Quat AngleAxis(float degrees, Vec3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // This is the conjugate, which equals the inverse only for unit quaternions. At length 2 it
    // would be four times the true inverse, so Node normalizes rotations as it stores them.
    static Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
    // For unit quaternions this is the cosine of half the angle between the two rotations.
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quat a, Quat b);
    static Quat Lerp(Quat a, Quat b, float t);
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);

    // Euler angles in 0..360, the inverse of Euler().
    Vec3 eulerAngles() const;
    Quat normalized() const;

    // The right operand is applied first: Node builds a world rotation as parent * local.
    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    // For unit quaternions the tolerance is a turn of about 0.16 degrees, since the dot product is
    // the cosine of half the angle. Sign counts: q and -q have a dot product of -1 and compare
    // unequal.
    bool operator==(Quat o) const { return Dot(*this, o) > 1.0f - 1e-6f; }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    // Alpha is 0 here, whereas a default-constructed Color is opaque black.
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure red plus green: the green and blue channels are 235/255 and 4/255.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static Color Lerp(Color a, Color b, float t);

    // Alpha is scaled along with the colour, so white() * 0.5f is half-transparent grey. Restore a
    // afterwards if only the brightness should change.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    // Tints channel by channel: white leaves the other colour unchanged, and clear wipes out
    // everything, alpha included.
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Sums are not clamped, so channels can pass 1. Color32::From limits them on conversion.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    bool operator==(Color o) const;
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Channels are rounded from 0..1 to 0..255 and clamped.
    static Color32 From(Color c);
    // Dividing by 255 rather than 256 maps 255 to exactly 1, so full white and full opacity
    // survive the conversion.
    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    constexpr bool operator==(const Color32&) const = default;
};

struct Rect {
    // Stored as a corner and a size; the upper edges are derived. Changing x therefore moves the
    // whole rectangle instead of stretching it.
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // Turns two corners into corner and size: MinMax(2, 3, 10, 7) has width 8 and height 4.
    // Corners are not reordered, so swapped ones give a negative size, and Contains is then false
    // for every point.
    static constexpr Rect MinMax(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // Includes the lower edges, excludes the upper ones.
    constexpr bool Contains(Vec2 p) const {
        // Half-open ranges let neighbours tile without sharing points: with spans 0..10 and
        // 10..20, x = 10 belongs to the second alone. A rectangle of zero width or height contains
        // nothing.
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons mean that touching edges do not overlap: spans 0..10 and 10..20 fail
        // because 10 < 10 is false.
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    // Compares the floats exactly, without the tolerance that the vectors use.
    constexpr bool operator==(const Rect&) const = default;
};

std::string ToString(Vec3 v);
std::string ToString(Vec2 v);

}  // namespace sf
