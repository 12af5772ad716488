// A picture element: a sprite (part of a texture, with nine-slice borders) drawn simple,
// sliced or filled (horizontal or vertical fill amount), tinted by its colour. With no sprite
// it is a plain coloured rectangle.
#pragma once

#include <memory>

#include "platform/gui/GuiStyle.h"
#include "platform/ui/Graphic.h"

namespace sf {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect uv{0, 0, 1, 1};
    RectOffset border;  // in picture pixels
    Vec2 pixelSize() const {
        return texture ? Vec2(texture->width() * uv.width, texture->height() * uv.height) : Vec2();
    }
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;  // 0: left or bottom, 1: right or top
    bool preserveAspect = false;

    void Populate(UiMesh& mesh, Rect rect) override;
};

}  // namespace sf
