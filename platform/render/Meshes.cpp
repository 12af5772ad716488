// Procedural meshes (see Meshes.h).
#include "platform/render/Meshes.h"

#include <algorithm>
#include <cmath>

namespace sf {

namespace {
using Verts = std::vector<MeshVertex>;
using Idx = std::vector<uint32_t>;

// Generates vertex and index lists for simple shapes and wraps them in a Mesh through Make. Round
// shapes come from Lathe, which sweeps a profile about the y axis, with Disc adding the cylinder's
// flat ends; both append to the caller's lists, so pieces can be combined. The flat shapes write
// their corners directly. Make does not report what Set returns, so the lists handed to it must
// already hold whole triangles with indices in range.
std::shared_ptr<Mesh> Make(std::string name, Verts v, Idx i) {
    auto m = std::make_shared<Mesh>(std::move(name));
    m->Set(std::move(v), std::move(i));
    return m;
}

std::shared_ptr<Mesh> Closed(std::shared_ptr<Mesh> m) {
    m->closed = true;
    return m;
}

// Rings of a surface of revolution about y: profile points (radius, height) from bottom to
// top, with normals given by `normalOf`.
template <typename F>
void Lathe(Verts& v, Idx& idx, int segments, const std::vector<Vec2>& profile, F normalOf) {
    // Indices are offset by what the list already holds.
    uint32_t base = static_cast<uint32_t>(v.size());
    int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s <= segments; ++s) {
            // The last column, s == segments, repeats the first direction but carries u = 1
            // instead of 0, so the texture does not run backwards across the seam. With 16
            // segments a row therefore has 17 vertices.
            float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 dir{std::sin(a), 0, std::cos(a)};
            Vec3 p{dir.x * profile[r].x, profile[r].y, dir.z * profile[r].x};
            v.push_back({p,
                         normalOf(r, dir),
                         {static_cast<float>(s) / segments, static_cast<float>(r) / (rows - 1)}});
        }
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = base + r * (segments + 1) + s, b = a + segments + 1;
            // Clockwise seen from outside (left-handed, front faces clockwise).
            idx.insert(idx.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// A fan around a centre vertex. It has its own rim vertices because the wall's normals point
// sideways while these point up or down, which keeps the edge sharp. In a 16-segment cylinder the
// wall takes vertices 0 to 33, so the top centre is 34 and the bottom centre 52.
void Disc(Verts& v, Idx& idx, int segments, float y, float radius, bool up) {
    uint32_t centre = static_cast<uint32_t>(v.size());
    Vec3 n = up ? Vec3::up() : Vec3::down();
    v.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
        // The uv traces the circle that just fits inside the texture square.
        v.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                     n,
                     {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f}});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = centre + 1 + s;
        // The angle runs from +z towards +x, which is clockwise seen from above; a disc facing
        // down needs the opposite order.
        if (up)
            idx.insert(idx.end(), {centre, a, a + 1});
        else
            idx.insert(idx.end(), {centre, a + 1, a});
    }
}
}  // namespace

std::shared_ptr<Mesh> Meshes::Box() {
    Verts v;
    Idx idx;
    const Vec3 normals[6] = {Vec3::right(), Vec3::left(),    Vec3::up(),
                             Vec3::down(),  Vec3::forward(), Vec3::back()};
    // Each face gets four vertices of its own, 24 in all, because a shared corner could hold only
    // one normal.
    for (const Vec3& n : normals) {
        // Two axes spanning the face, chosen so the winding faces outward.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3::right() : Vec3::up();
        // With w = n x u, u x w points back along n. For the +x face u is +y and w is +z.
        Vec3 w = Vec3::Cross(n, u);
        uint32_t b = static_cast<uint32_t>(v.size());
        Vec3 c = n * 0.5f;
        v.push_back({c - u * 0.5f - w * 0.5f, n, {0, 0}});
        v.push_back({c + u * 0.5f - w * 0.5f, n, {1, 0}});
        v.push_back({c + u * 0.5f + w * 0.5f, n, {1, 1}});
        v.push_back({c - u * 0.5f + w * 0.5f, n, {0, 1}});
        idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    return Closed(Make("Box", std::move(v), std::move(idx)));
}

std::shared_ptr<Mesh> Meshes::Sphere(int segments, int rings) {
    // Fewer than 3 segments would enclose no volume, and with 1 ring the profile would be just the
    // two poles.
    segments = std::clamp(segments, 3, 128);
    rings = std::clamp(rings, 2, 128);
    std::vector<Vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        // Latitude from -90 to 90 degrees: r = 0 is the bottom pole at y = -0.5, r = rings the top
        // one at 0.5. A pole's row still has segments + 1 vertices, all at practically the same
        // point.
        float a = Mathf::PI * (static_cast<float>(r) / rings - 0.5f);
        profile.push_back({std::cos(a) * 0.5f, std::sin(a) * 0.5f});
    }
    Verts v;
    Idx idx;
    Lathe(v, idx, segments, profile, [&](int r, Vec3 dir) {
        // The sphere is centred on the origin, so the position scaled to length 1 is the normal.
        return (dir * profile[r].x + Vec3(0, profile[r].y, 0)).normalized();
    });
    return Closed(Make("Sphere", std::move(v), std::move(idx)));
}

std::shared_ptr<Mesh> Meshes::Capsule(int segments, int rings) {
    segments = std::clamp(segments, 3, 128);
    rings = std::clamp(rings, 1, 64);
    std::vector<Vec2> profile;
    std::vector<float> ny;
    // Both halves emit the row at a = 0, once at y = -0.5 and once at y = 0.5, and the strip
    // between these two rows is the straight wall. With 6 rings the profile has 14 rows.
    for (int half = 0; half < 2; ++half)
        for (int r = 0; r <= rings; ++r) {
            float a =
                (Mathf::PI / 2) * (static_cast<float>(r) / rings) + (half ? 0 : -Mathf::PI / 2);
            profile.push_back({std::cos(a) * 0.5f, std::sin(a) * 0.5f + (half ? 0.5f : -0.5f)});
            // The caps are shifted by half a unit, so the normal can't be taken from the position
            // as in Sphere; the sine of the latitude is kept instead.
            ny.push_back(std::sin(a));
        }
    Verts v;
    Idx idx;
    Lathe(v, idx, segments, profile, [&](int r, Vec3 dir) {
        // Recovers the cosine from the sine; the max stops rounding from putting a negative number
        // under the root.
        float c = std::sqrt(std::max(0.0f, 1 - ny[r] * ny[r]));
        return Vec3(dir.x * c, ny[r], dir.z * c);
    });
    return Closed(Make("Capsule", std::move(v), std::move(idx)));
}

std::shared_ptr<Mesh> Meshes::Cylinder(int segments) {
    segments = std::clamp(segments, 3, 128);
    Verts v;
    Idx idx;
    Lathe(v, idx, segments, {{0.5f, -1}, {0.5f, 1}}, [](int, Vec3 dir) { return dir; });
    Disc(v, idx, segments, 1, 0.5f, true);
    Disc(v, idx, segments, -1, 0.5f, false);
    return Closed(Make("Cylinder", std::move(v), std::move(idx)));
}

std::shared_ptr<Mesh> Meshes::Quad() {
    Verts v = {{{-0.5f, -0.5f, 0}, Vec3::back(), {0, 0}},
               {{0.5f, -0.5f, 0}, Vec3::back(), {1, 0}},
               {{0.5f, 0.5f, 0}, Vec3::back(), {1, 1}},
               {{-0.5f, 0.5f, 0}, Vec3::back(), {0, 1}}};
    // Seen from -z, 0, 2, 1 runs bottom left, top right, bottom right, which is clockwise.
    return Make("Quad", std::move(v), {0, 2, 1, 0, 3, 2});
}

std::shared_ptr<Mesh> Meshes::Plane() {
    Verts v = {{{-5, 0, -5}, Vec3::up(), {0, 0}},
               {{5, 0, -5}, Vec3::up(), {1, 0}},
               {{5, 0, 5}, Vec3::up(), {1, 1}},
               {{-5, 0, 5}, Vec3::up(), {0, 1}}};
    return Make("Plane", std::move(v), {0, 3, 2, 0, 2, 1});
}

// An empty list passes the length check and gives an empty mesh, not nullptr.
std::shared_ptr<Mesh> Meshes::FromTriangles(std::string name, const std::vector<Vec3>& points) {
    if (points.size() % 3 != 0) return nullptr;
    Verts v;
    Idx idx;
    v.reserve(points.size());
    for (size_t i = 0; i < points.size(); i += 3) {
        Vec3 a = points[i], b = points[i + 1], c = points[i + 2];
        // The normal follows the winding: points listed clockwise as seen by the viewer give one
        // that faces the viewer.
        Vec3 n = Vec3::Cross(b - a, c - a).normalized();
        // The normal's y is tested first, so a slope with normal (0.6, 0.8, 0) is mapped from
        // above by x and z, while a wall facing x uses z and y.
        for (int k = 0; k < 3; ++k) {
            Vec3 p = points[i + k];
            // World-aligned planar mapping: one texture repeat per metre.
            Vec2 uv = std::abs(n.y) > 0.7f   ? Vec2(p.x, p.z)
                      : std::abs(n.x) > 0.7f ? Vec2(p.z, p.y)
                                             : Vec2(p.x, p.y);
            v.push_back({p, n, uv});
            // Corners are not shared between triangles, so the index is simply the point's place
            // in the list.
            idx.push_back(static_cast<uint32_t>(i + k));
        }
    }
    return Make(std::move(name), std::move(v), std::move(idx));
}

}  // namespace sf
