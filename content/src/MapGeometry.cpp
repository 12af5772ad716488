// Shape tessellation (see MapGeometry.h).
#include "content/src/MapGeometry.h"

namespace sf::content {

namespace {

// Adds a flat quad a-b-c-d whose outward normal is (b - a) x (c - a).
void Quad(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Vec3 n = Vec3::Cross(b - a, c - a).normalized();
    int base = static_cast<int>(m.positions.size());
    for (Vec3 p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    for (int i : {0, 1, 2, 0, 2, 3})
        m.indices.push_back(base + i);
}

void Triangle(TriangleMesh& m, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = Vec3::Cross(b - a, c - a).normalized();
    int base = static_cast<int>(m.positions.size());
    for (Vec3 p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
    }
    for (int i : {0, 1, 2})
        m.indices.push_back(base + i);
}

// An axis-aligned box from lo to hi, faces pointing out.
void Box(TriangleMesh& m, Vec3 lo, Vec3 hi) {
    Vec3 p[8];
    for (int i = 0; i < 8; ++i)
        p[i] = {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    Quad(m, p[2], p[6], p[7], p[3]);  // top (+y)
    Quad(m, p[0], p[1], p[5], p[4]);  // bottom
    Quad(m, p[1], p[3], p[7], p[5]);  // +x
    Quad(m, p[0], p[4], p[6], p[2]);  // -x
    Quad(m, p[4], p[5], p[7], p[6]);  // +z
    Quad(m, p[0], p[2], p[3], p[1]);  // -z
}

void Wedge(TriangleMesh& m, Vec3 lo, Vec3 hi) {
    // Bottom rectangle, a back wall at +z and a slope from the -z bottom edge to the +z top.
    Vec3 b0{lo.x, lo.y, lo.z}, b1{hi.x, lo.y, lo.z}, b2{hi.x, lo.y, hi.z}, b3{lo.x, lo.y, hi.z};
    Vec3 t2{hi.x, hi.y, hi.z}, t3{lo.x, hi.y, hi.z};
    Quad(m, b0, t3, t2, b1);  // slope
    Quad(m, b0, b1, b2, b3);  // bottom
    Quad(m, b3, b2, t2, t3);  // back
    Triangle(m, b1, t2, b2);  // +x side
    Triangle(m, b0, b3, t3);  // -x side
}

void Cylinder(TriangleMesh& m, float radius, float halfHeight, int segments) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * Mathf::PI * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec3 d0{std::cos(a0) * radius, 0, std::sin(a0) * radius};
        Vec3 d1{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        Vec3 up{0, halfHeight, 0};
        Quad(m, d0 - up, d0 + up, d1 + up, d1 - up);
        Triangle(m, up, d1 + up, d0 + up);
        Triangle(m, -up, d0 - up, d1 - up);
    }
}

TriangleMesh Transformed(const TriangleMesh& local, Vec3 position, Quat rotation) {
    TriangleMesh out = local;
    for (Vec3& p : out.positions)
        p = position + rotation * p;
    for (Vec3& n : out.normals)
        n = rotation * n;
    return out;
}

}  // namespace

void TriangleMesh::Append(const TriangleMesh& other) {
    int base = static_cast<int>(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    for (int i : other.indices)
        indices.push_back(base + i);
}

TriangleMesh LocalShapeMesh(const MapShape& s) {
    TriangleMesh m;
    Vec3 half = s.size * 0.5f;
    switch (s.type) {
        case ShapeType::Box:
            Box(m, -half, half);
            break;
        case ShapeType::Ramp:
            Wedge(m, -half, half);
            break;
        case ShapeType::Stairs: {
            // Solid steps: step i covers depth slice i and rises to (i + 1) / n of the height.
            int n = s.steps < 1 ? 1 : s.steps;
            float depth = s.size.z / static_cast<float>(n);
            for (int i = 0; i < n; ++i) {
                Vec3 lo{-half.x, -half.y, -half.z + depth * static_cast<float>(i)};
                Vec3 hi{half.x,
                        -half.y + s.size.y * static_cast<float>(i + 1) / static_cast<float>(n),
                        -half.z + depth * static_cast<float>(i + 1)};
                Box(m, lo, hi);
            }
            break;
        }
        case ShapeType::Cylinder:
            Cylinder(m, s.radius, half.y, s.segments);
            break;
        case ShapeType::Mesh: {
            // Centre the mesh on its bounding box like every other shape.
            Vec3 lo = s.vertices.empty() ? Vec3::zero() : s.vertices[0], hi = lo;
            for (Vec3 v : s.vertices) {
                lo = Vec3::Min(lo, v);
                hi = Vec3::Max(hi, v);
            }
            Vec3 centre = (lo + hi) * 0.5f;
            for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
                Triangle(m, s.vertices[static_cast<size_t>(s.indices[i])] - centre,
                         s.vertices[static_cast<size_t>(s.indices[i + 1])] - centre,
                         s.vertices[static_cast<size_t>(s.indices[i + 2])] - centre);
            break;
        }
    }
    return m;
}

TriangleMesh WorldShapeMesh(const MapShape& shape) {
    return Transformed(LocalShapeMesh(shape), shape.position, Quat::Euler(shape.rotation));
}

TriangleMesh SolidWorldMesh(const MapData& map, bool walkableOnly) {
    TriangleMesh all;
    for (const auto& s : map.shapes)
        if (s.collide && (!walkableOnly || s.walkable)) all.Append(WorldShapeMesh(s));
    return all;
}

TriangleMesh LadderMesh(const MapLadder& l) {
    // Built facing +z (the wall) at the origin, then turned by the yaw.
    TriangleMesh m;
    float hw = l.width * 0.5f;
    const float rail = 0.08f, back = -0.12f;
    Box(m, {-hw - rail, 0, back - rail}, {-hw + rail, l.height, back + rail});
    Box(m, {hw - rail, 0, back - rail}, {hw + rail, l.height, back + rail});
    for (float y = 0.3f; y < l.height; y += 0.35f)
        Box(m, {-hw, y - 0.03f, back - 0.03f}, {hw, y + 0.03f, back + 0.03f});
    return Transformed(m, l.position, Quat::Euler(0, l.yaw, 0));
}

}  // namespace sf::content
