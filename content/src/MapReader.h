// Reads a map file (JSON, described in content/README.md) into MapData. The file is untrusted:
// sizes, counts, lengths and numbers are capped, references are checked, and a file with any
// problem is rejected as a whole with one clear message; nothing half-read is handed out.
#pragma once

#include <string>

#include "content/src/MapData.h"

namespace sf::content {

struct MapLimits {
    static constexpr size_t kMaxFileBytes = 8u << 20;
    static constexpr size_t kMaxNameLength = 64;
    static constexpr size_t kMaxSoundPathLength = 128;
    static constexpr size_t kMaxTagLength = 32;
    static constexpr size_t kMaxMaterials = 128;
    static constexpr size_t kMaxShapes = 8192;
    static constexpr size_t kMaxLights = 64;
    static constexpr size_t kMaxTriggers = 256;
    static constexpr size_t kMaxLadders = 64;
    static constexpr size_t kMaxWater = 32;
    static constexpr size_t kMaxNodes = 4096;  // in the whole hierarchy
    static constexpr int kMaxNodeDepth = 16;
    static constexpr size_t kMaxMeshVertices = 65536;
    static constexpr int kMaxStairSteps = 128;
    static constexpr int kMaxCylinderSegments = 64;
    static constexpr float kMaxSize = 4000;
};

struct MapReadResult {
    bool ok = false;
    std::string error;  // empty when ok
};

// On failure `out` is left as it was.
MapReadResult ReadMap(const std::string& text, MapData& out);

}  // namespace sf::content
