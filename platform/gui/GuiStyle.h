// How an immediate-mode control looks: font, size, text colours per state, backgrounds (drawn
// nine-sliced by `border`), nine-way alignment, padding, margin, rich text and word wrap.
// Styles are plain values: a copy is independent of the style it was made from.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace sf {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    constexpr RectOffset(float l, float r, float t, float b)
        : left(l), right(r), top(t), bottom(b) {}
    static constexpr RectOffset All(float v) { return {v, v, v, v}; }
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    Rect Remove(Rect r) const {
        return {r.x + left, r.y + top, r.width - horizontal(), r.height - vertical()};
    }
    Rect Add(Rect r) const {
        return {r.x - left, r.y - top, r.width + horizontal(), r.height + vertical()};
    }
    constexpr bool operator==(const RectOffset&) const = default;
};

struct GuiStyleState {
    // A picture stretched (nine-sliced by the style's border) behind the content.
    std::shared_ptr<Texture> background;
    // Drawn when there is no picture; fully transparent means nothing is drawn.
    Color fill = Color::clear();
    Color textColor = Color::black();
};

struct GuiStyle {
    std::string name;
    // Font family name registered with Fonts; empty: the skin's font.
    std::string font;
    int fontSize = 0;  // 0: the skin's default size
    FontStyle fontStyle = FontStyle::Normal;
    GuiStyleState normal, hover, active, onNormal;
    RectOffset border, padding, margin;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    bool clipping = true;
    float fixedWidth = 0, fixedHeight = 0;

    // Size of `text` with this style's padding, measured with the current context's fonts.
    Vec2 CalcSize(std::string_view text) const;
    float CalcHeight(std::string_view text, float width) const;
};

// Horizontal and vertical fractions of an anchor: upper left (0, 0) to lower right (1, 1).
inline Vec2 AnchorFractions(TextAnchor a) {
    int i = static_cast<int>(a);
    return {(i % 3) * 0.5f, (i / 3) * 0.5f};
}

}  // namespace sf
