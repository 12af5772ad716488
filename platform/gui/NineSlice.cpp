// Nine-slice geometry (see NineSlice.h).
#include "platform/gui/NineSlice.h"

#include <algorithm>

namespace sf {

// Cuts target and picture into matching three-by-three grids and pairs up the cells. The arrays xs
// and ys hold the cut lines in the target, us and vs those in the picture, so one index names the
// same line in both. An empty target yields no pieces.
std::vector<SlicePiece> NineSlice(Rect target, RectOffset border, Vec2 pictureSize, Rect uv) {
    std::vector<SlicePiece> pieces;
    if (target.width <= 0 || target.height <= 0) return pieces;
    float l = std::max(0.0f, border.left), r = std::max(0.0f, border.right);
    float t = std::max(0.0f, border.top), b = std::max(0.0f, border.bottom);
    if (l + r > target.width) {
        // Borders of 10 and 10 on a target 12 wide scale by 0.6 to 6 each, leaving no middle.
        float k = target.width / (l + r);
        l *= k, r *= k;
    }
    if (t + b > target.height) {
        float k = target.height / (t + b);
        t *= k, b *= k;
    }
    // Border fractions of the picture, from the original (unshrunk) borders.
    float pw = pictureSize.x > 0 ? pictureSize.x : 1, ph = pictureSize.y > 0 ? pictureSize.y : 1;
    // A border of 8 on a picture 32 wide takes a quarter of the uv width.
    float ul = uv.width * std::min(1.0f, border.left / pw),
          ur = uv.width * std::min(1.0f, border.right / pw);
    float ut = uv.height * std::min(1.0f, border.top / ph),
          ub = uv.height * std::min(1.0f, border.bottom / ph);

    const float xs[4] = {target.x, target.x + l, target.xMax() - r, target.xMax()};
    const float ys[4] = {target.y, target.y + t, target.yMax() - b, target.yMax()};
    const float us[4] = {uv.x, uv.x + ul, uv.xMax() - ur, uv.xMax()};
    const float vs[4] = {uv.y, uv.y + ut, uv.yMax() - ub, uv.yMax()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect rect = Rect::MinMax(xs[col], ys[row], xs[col + 1], ys[row + 1]);
            // Drops cells without area; with all borders zero only the middle remains.
            if (rect.width <= 0 || rect.height <= 0) continue;
            pieces.push_back({rect, Rect::MinMax(us[col], vs[row], us[col + 1], vs[row + 1])});
        }
    }
    return pieces;
}

}  // namespace sf
