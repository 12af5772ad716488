// Matrix builders (see Mat4.h). glm does the inverse; our conventions stay on this side.
#include "platform/render/Mat4.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace sf {

// Builds and applies transforms for column vectors: in A * B, B acts first. TRS stores the
// rotated, scaled axes as the first three columns and the position as the fourth, so a point is
// scaled, rotated, then moved. The at(row, col) accessor hides the column-major storage, while raw
// arrays such as the one in TRS list whole columns.
Mat4 Mat4::TRS(Vec3 p, Quat q, Vec3 s) {
    Vec3 x = q * Vec3(s.x, 0, 0);
    Vec3 y = q * Vec3(0, s.y, 0);
    Vec3 z = q * Vec3(0, 0, s.z);
    Mat4 r;
    float v[16] = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    std::memcpy(r.m, v, sizeof v);
    return r;
}

Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
    float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    Mat4 r;
    // A new Mat4 is the identity, whose 1 at (3, 3) would otherwise be added to w.
    std::memset(r.m, 0, sizeof r.m);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // With n = 1 and f = 3 this row gives 2z - 3, and w is z: z = 1 ends at -1 / 1 = -1, z = 3 at
    // 3 / 3 = 1.
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2.0f * f * n / (f - n);
    r.at(3, 2) = 1.0f;
    return r;
}

Mat4 Mat4::Orthographic(float hw, float hh, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 1.0f / hw;
    r.at(1, 1) = 1.0f / hh;
    r.at(2, 2) = 2.0f / (f - n);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::Ortho2D(float w, float h) {
    Mat4 r;
    r.at(0, 0) = 2.0f / w;
    // The negative scale flips y: 0 lands on 1 (top) and h on -1 (bottom).
    r.at(1, 1) = -2.0f / h;
    r.at(0, 3) = -1.0f;
    r.at(1, 3) = 1.0f;
    r.at(2, 2) = -1.0f;
    return r;
}

Mat4 Mat4::Inverse() const {
    glm::mat4 g = glm::make_mat4(m);
    glm::mat4 inv = glm::inverse(g);
    Mat4 r;
    std::memcpy(r.m, glm::value_ptr(inv), sizeof r.m);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * o.at(k, col);
            r.at(row, col) = sum;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // Under a perspective matrix w is 0 in the camera's own plane, where no divide is possible.
    if (w == 0) return {x, y, z};
    return {x / w, y / w, z / w};
}

// Ignores w, so it suits matrices whose last row is 0 0 0 1, such as those from TRS.
Vec3 Mat4::MultiplyPoint3x4(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, since a direction has no position.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

}  // namespace sf
