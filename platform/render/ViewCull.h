// Whether a mesh can show in a view: its box, moved by the model matrix, against the six
// planes of a view-projection matrix. A software GPU shades every vertex of every draw on the
// main thread, so draws that cannot show are better not made. Conservative: a box near a
// corner of the view may pass, a box that shows never fails.
#pragma once

#include "platform/render/Mat4.h"

namespace sf {

bool BoxInView(const Mat4& viewProj, const Mat4& model, Vec3 localMin, Vec3 localMax);

}  // namespace sf
