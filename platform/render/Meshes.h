// Procedural meshes (unit sized, centred on the origin) and static meshes from triangle lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace sf {

namespace Meshes {
// 1 x 1 x 1.
std::shared_ptr<Mesh> Box();
// Diameter 1.
std::shared_ptr<Mesh> Sphere(int segments = 16, int rings = 12);
// Height 2, radius 0.5, along y.
std::shared_ptr<Mesh> Capsule(int segments = 16, int rings = 6);
// Height 2, radius 0.5, along y.
std::shared_ptr<Mesh> Cylinder(int segments = 16);
// 1 x 1 in the x-y plane, facing -z (towards a camera looking down +z).
std::shared_ptr<Mesh> Quad();
// 10 x 10 in the x-z plane, facing up.
std::shared_ptr<Mesh> Plane();
// A static map mesh: flat-shaded triangles, three points each. A list whose length is not a
// multiple of three gives nullptr.
std::shared_ptr<Mesh> FromTriangles(std::string name, const std::vector<Vec3>& points);
}  // namespace Meshes

}  // namespace sf
