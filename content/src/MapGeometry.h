// Turns the shapes of a map into triangle meshes: the one source of geometry for the render
// meshes, the static colliders and the navigation-mesh bake, so that what is seen, what is
// solid and where bots walk always agree.
#pragma once

#include <vector>

#include "content/src/MapData.h"

namespace sf::content {

struct TriangleMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position (flat shading: corners are not shared)
    std::vector<int> indices;   // three per triangle, outward normal = (b - a) x (c - a)
    size_t triangleCount() const { return indices.size() / 3; }
    void Append(const TriangleMesh& other);
};

// The shape in its own space (centred on its bounding box, unrotated).
TriangleMesh LocalShapeMesh(const MapShape& shape);
// The shape placed in the world.
TriangleMesh WorldShapeMesh(const MapShape& shape);
// Every solid shape of the map (collide = true), optionally only the walkable ones.
TriangleMesh SolidWorldMesh(const MapData& map, bool walkableOnly = false);
// The rails and rungs drawn for a ladder, in world space.
TriangleMesh LadderMesh(const MapLadder& ladder);

}  // namespace sf::content
