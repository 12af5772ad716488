// Picture elements (see Image.h).
#include "platform/ui/Image.h"

#include "platform/gui/NineSlice.h"

namespace sf {

// Builds the element's quads in up to two stages: the rectangle is first shrunk to the picture's
// proportions if asked, then drawn as nine-slice pieces, a cropped part or one whole quad. Sliced
// without a texture falls through to the single quad.
void Image::Populate(UiMesh& mesh, Rect r) {
    mesh.texture = sprite.texture;
    Color c = color * tint;
    Rect uv = sprite.uv;
    if (preserveAspect && sprite.texture) {
        Vec2 px = sprite.pixelSize();
        if (px.x > 0 && px.y > 0 && r.width > 0 && r.height > 0) {
            // The smaller ratio makes the whole picture fit: 200 by 100 in a 100 square gives 0.5,
            // so 100 by 50 with 25 free above and below.
            float k = std::min(r.width / px.x, r.height / px.y);
            Vec2 s(px.x * k, px.y * k);
            r = Rect(r.x + (r.width - s.x) / 2, r.y + (r.height - s.y) / 2, s.x, s.y);
        }
    }
    if (type == Type::Sliced && sprite.texture) {
        // NineSlice works y down; flip each piece into the element's y-up frame.
        Rect down(r.x, 0, r.width, r.height);
        for (const SlicePiece& p : NineSlice(down, sprite.border,
                                             {static_cast<float>(sprite.texture->width()),
                                              static_cast<float>(sprite.texture->height())},
                                             uv)) {
            // For an element from y 10 to 110, a piece 0 to 20 from the top lands at 90 to 110.
            Rect up(p.rect.x, r.yMax() - p.rect.yMax(), p.rect.width, p.rect.height);
            mesh.AddQuad(up, p.uv, c);
        }
        return;
    }
    if (type == Type::Filled) {
        float f = Mathf::Clamp01(fillAmount);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Rectangle and uv shrink by the same share, so the picture is uncovered, not
            // squeezed.
            float w = r.width * f, uw = uv.width * f;
            if (fillOrigin == 0) {
                r = Rect(r.x, r.y, w, r.height), uv = Rect(uv.x, uv.y, uw, uv.height);
            } else {
                r = Rect(r.xMax() - w, r.y, w, r.height),
                uv = Rect(uv.xMax() - uw, uv.y, uw, uv.height);
            }
        } else {
            float h = r.height * f, vh = uv.height * f;
            // uv is y down: the bottom of the element is the bottom of the picture.
            if (fillOrigin == 0) {
                r = Rect(r.x, r.y, r.width, h), uv = Rect(uv.x, uv.yMax() - vh, uv.width, vh);
            } else {
                r = Rect(r.x, r.yMax() - h, r.width, h), uv = Rect(uv.x, uv.y, uv.width, vh);
            }
        }
    }
    mesh.AddQuad(r, uv, c);
}

}  // namespace sf
