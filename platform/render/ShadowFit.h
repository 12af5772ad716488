// Places the sun's shadow map over what a camera sees: one orthographic view along the sun
// that holds the camera's view out to `distance`, as a sphere (so turning the head does not
// resize it) snapped to whole texels (so walking does not make the shadow edges crawl).
#pragma once

#include "platform/render/Mat4.h"
#include "platform/render/RenderBackend.h"

namespace sf {

// World to the shadow map's clip space (x, y, depth in -1..1); casters up to `reach` towards
// the sun beyond the sphere still cast into it.
Mat4 FitSunShadow(const CameraView& camera, Vec3 sunDirection, float distance, int mapSize,
                  float reach = 80);

}  // namespace sf
