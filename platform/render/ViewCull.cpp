// View culling (see ViewCull.h).
#include "platform/render/ViewCull.h"

#include <cmath>

namespace sf {

bool BoxInView(const Mat4& viewProj, const Mat4& model, Vec3 localMin, Vec3 localMax) {
    // The box in the world, as a centre and half sizes along the world axes.
    Vec3 centre = model.MultiplyPoint3x4((localMin + localMax) * 0.5f);
    Vec3 half = (localMax - localMin) * 0.5f;
    float extent[3];
    for (int r = 0; r < 3; ++r)
        extent[r] = std::abs(model.at(r, 0)) * half.x + std::abs(model.at(r, 1)) * half.y +
                    std::abs(model.at(r, 2)) * half.z;
    // Clip space keeps -w <= x, y, z <= w: six planes, each the last row plus or minus another.
    for (int row = 0; row < 3; ++row)
        for (float sign : {1.0f, -1.0f}) {
            float p[4];
            for (int c = 0; c < 4; ++c)
                p[c] = viewProj.at(3, c) + sign * viewProj.at(row, c);
            float distance = p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3];
            float reach = std::abs(p[0]) * extent[0] + std::abs(p[1]) * extent[1] +
                          std::abs(p[2]) * extent[2];
            if (distance + reach < 0) return false;
        }
    return true;
}

}  // namespace sf
