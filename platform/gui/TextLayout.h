// Lays styled runs of text out in a rectangle (nine-way alignment, optional word wrap, line
// breaks, mixed sizes on one baseline) and gives one textured quad per glyph, in logical
// pixels with y down. Both UI toolkits draw text through this. Arabic is shaped to its joined
// forms and each line is drawn in visual order (right-to-left runs reversed, numbers and Latin
// words inside them left to right); lines wrap on logical words first. Alignment is the
// style's, whatever the direction. Callers that place a caret keep logical positions.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Fonts.h"
#include "platform/gui/GuiStyle.h"
#include "platform/gui/RichText.h"

namespace sf {

struct GlyphQuad {
    Rect rect;
    Rect uv;  // x, y: top left; width, height: extent in 0..1
    Color32 color;
};

struct TextSettings {
    std::string family = Fonts::kDefaultFamily;
    float size = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    float lineSpacing = 1;
};

struct TextLayoutResult {
    std::vector<GlyphQuad> glyphs;
    Vec2 size;  // the extent of the laid-out lines
    int lines = 0;
};

class TextLayout {
public:
    // `runs` with size 0 take `settings.size`; `rect` is where the text goes.
    static TextLayoutResult Layout(Fonts& fonts, const std::vector<TextRun>& runs,
                                   const TextSettings& settings, Rect rect);
    static Vec2 Measure(Fonts& fonts, const std::vector<TextRun>& runs,
                        const TextSettings& settings, float wrapWidth = 0);
};

}  // namespace sf
