// Triangles on the CPU side: positions, normals, texture coordinates and indices, with a
// revision the GPU backend watches to re-upload.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    explicit Mesh(std::string name = "") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    // Replaces the contents; indices past the vertex list (or a count not a multiple of three)
    // are refused and the old contents kept.
    bool Set(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
    Vec3 boundsMin() const { return min_; }
    Vec3 boundsMax() const { return max_; }
    uint64_t revision() const { return revision_; }

    // Closed surfaces (every edge shared by two triangles facing out) never show their back
    // faces, so the backend skips those; open ones (quads, sheets) are drawn from both sides.
    bool closed = false;

    // Owned by the GPU backend.
    uint32_t backendId = 0;
    uint64_t backendRevision = 0;

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
    Vec3 min_, max_;
    uint64_t revision_ = 1;
};

}  // namespace sf
