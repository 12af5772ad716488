// A text element: font family, size, face, nine-way alignment, colour, rich text and word
// wrap, laid out with the GUI's fonts. Text that peers wrote should go in with richText off.
#pragma once

#include <string>

#include "platform/gui/GuiStyle.h"
#include "platform/ui/Graphic.h"

namespace sf {

class Fonts;
struct TextRequest;

class Text : public Graphic {
public:
    std::string text;
    std::string font;  // empty: DejaVu Sans
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    bool wordWrap = true;
    float lineSpacing = 1;

    Text() { raycastTarget = false; }
    void Populate(UiMesh& mesh, Rect rect) override;
    // Size the text wants unwrapped (or wrapped at `width` when width > 0).
    Vec2 PreferredSize(float width = 0);

private:
    Fonts* fonts();
    // What the layout depends on, for a box of that size.
    TextRequest Request(Vec2 box) const;
};

}  // namespace sf
