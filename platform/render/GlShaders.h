// The GL backend's shader sources. One source serves desktop GL 3.3 and GL ES 3.0: a short
// prefix gives the version line (and on ES the default precision), then the variant's
// #defines; the bodies use only what ES 3.0 has.
#pragma once

#include <string>

namespace sf::gl_shaders {

// What a lit-surface program is built for. Each combination is its own program, so the
// fragment shader carries no loops or branches it does not need (software and phone GPUs pay
// for every one).
struct MeshVariant {
    int pointLights = 0;  // 0, 2, 4 or 8 point and spot lights
    bool shadows = false;
    bool softShadows = false;
    bool water = false;
    bool unlit = false;
    bool rim = false;    // the material has a rim light (soldiers, props, the held weapon)
    bool shiny = false;  // the material has a highlight
    int Key() const;
};

// The smallest point-light count a program is built for that holds `lights` (at most 8).
int PointLightSlots(int lights);

// The version line and precision for the context in use (desktop or ES).
std::string Prefix(bool desktop);
std::string MeshDefines(const MeshVariant& v);

extern const char* const kMeshVs;
extern const char* const kMeshFs;
extern const char* const kDepthVs;
extern const char* const kDepthFs;
extern const char* const kSkyVs;
extern const char* const kSkyFs;
extern const char* const kFlatVs;
extern const char* const kFlatFs;

}  // namespace sf::gl_shaders
