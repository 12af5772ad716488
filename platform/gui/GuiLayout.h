// The automatic layout of the immediate-mode GUI: nested horizontal and vertical groups that
// hand out rectangles in order, fixed and flexible space, width and height options. Flexible
// space shares what the group's fixed content left over in the previous pass (one pass per
// frame means the content of a group is only known at its end).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/gui/GuiStyle.h"

namespace sf {

struct GuiLayoutOption {
    enum class Kind {
        Width,
        Height,
        MinWidth,
        MaxWidth,
        MinHeight,
        MaxHeight,
        ExpandWidth,
        ExpandHeight
    };
    Kind kind;
    float value;
};
using GuiLayoutOptions = std::initializer_list<GuiLayoutOption>;

class GuiLayout {
public:
    // Starts the layout of one area (window, scroll view or explicit area) at `rect`.
    void BeginArea(uint64_t areaKey, Rect rect);
    // Returns the extent of what the area held (for scroll views to size their content).
    Vec2 EndArea();
    bool active() const { return !groups_.empty(); }

    // A rectangle for content of `size`; `expandWidth` stretches it across a vertical group.
    Rect GetRect(Vec2 size, const GuiStyle& style, GuiLayoutOptions options, bool expandWidth);
    // A rectangle whose height depends on its width (wrapped text).
    template <typename HeightOf>
    Rect GetWrappedRect(float naturalWidth, const GuiStyle& style, GuiLayoutOptions options,
                        HeightOf heightOf);
    void Space(float pixels);
    void FlexibleSpace();
    // Returns the group's rectangle so far (its size from the last pass until it ends).
    Rect BeginGroup(bool horizontal, const GuiStyle* style, GuiLayoutOptions options);
    Rect EndGroup();
    Rect lastRect() const { return lastRect_; }
    // Width left for content in the innermost group.
    float availableWidth() const;

private:
    struct Group {
        bool horizontal = false;
        Rect rect;  // outer, in area coordinates
        RectOffset padding;
        Vec2 cursor;
        float fixedMain = 0;  // main-axis size of everything but flexible space
        int flexCount = 0;
        float cross = 0;  // largest cross-axis size
        float prevMargin = 0;
        bool fixedWidth = false, fixedHeight = false;
        uint64_t key = 0;
        int childOrdinal = 0;
        float margin = 0;
    };
    struct Cached {
        float fixedMain = 0;
        int flexCount = 0;
        Vec2 size;
    };
    Group& top() { return groups_.back(); }
    Rect Place(Vec2 size, float margin);
    static void ApplyOptions(GuiLayoutOptions options, Vec2& size, bool& fixedW, bool& fixedH,
                             bool& expandW);

    std::vector<Group> groups_;
    std::unordered_map<uint64_t, Cached> cache_;
    Rect lastRect_;
};

template <typename HeightOf>
Rect GuiLayout::GetWrappedRect(float naturalWidth, const GuiStyle& style, GuiLayoutOptions options,
                               HeightOf heightOf) {
    Vec2 size{naturalWidth, 0};
    bool fw = false, fh = false, ew = true;
    ApplyOptions(options, size, fw, fh, ew);
    if (!groups_.empty() && !top().horizontal && !fw && ew) size.x = availableWidth();
    if (!fh) size.y = style.fixedHeight > 0 ? style.fixedHeight : heightOf(size.x);
    ApplyOptions(options, size, fw, fh, ew);
    return Place(size, std::max(style.margin.left, style.margin.top));
}

}  // namespace sf
