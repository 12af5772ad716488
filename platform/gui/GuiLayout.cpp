// Immediate-mode layout (see GuiLayout.h).
#include "platform/gui/GuiLayout.h"

#include <algorithm>

namespace sf {

namespace {
// Hands out rectangles by moving a cursor through a stack of open groups. BeginArea pushes a root,
// BeginGroup pushes nested groups, and GetRect and the space calls advance the innermost one;
// EndGroup pops a group and places it in its parent as a single child. A group's size and fixed
// total are known only when it ends, so they go into cache_ under a key built from its place in
// the parent, and the next pass reads them back. Begin and End must therefore pair up, innermost
// first.
uint64_t Mix(uint64_t a, uint64_t b) {
    return (a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2)));
}
}  // namespace

void GuiLayout::BeginArea(uint64_t areaKey, Rect rect) {
    Group g;
    g.rect = rect;
    g.cursor = rect.position();
    g.key = areaKey;
    g.fixedWidth = g.fixedHeight = true;
    groups_.push_back(g);
}

Vec2 GuiLayout::EndArea() {
    if (groups_.empty()) return {};
    const Group& g = top();
    // The totals are stored under a second key derived from the group's own, the same one
    // FlexibleSpace looks up.
    cache_[Mix(g.key, 0xF1E7)] = {g.fixedMain, g.flexCount, g.rect.size()};
    // The extent is the distance the cursor travelled along the main axis and the largest child
    // across it. Two buttons 20 high with margin 4 give 20 + 4 + 20 = 44.
    Vec2 extent =
        g.horizontal ? Vec2(g.cursor.x - g.rect.x, g.cross) : Vec2(g.cross, g.cursor.y - g.rect.y);
    groups_.pop_back();
    return extent;
}

void GuiLayout::ApplyOptions(GuiLayoutOptions options, Vec2& size, bool& fixedW, bool& fixedH,
                             bool& expandW) {
    using K = GuiLayoutOption::Kind;
    for (const GuiLayoutOption& o : options) {
        switch (o.kind) {
            case K::Width:
                size.x = o.value, fixedW = true;
                break;
            case K::Height:
                size.y = o.value, fixedH = true;
                break;
            case K::MinWidth:
                size.x = std::max(size.x, o.value);
                break;
            case K::MaxWidth:
                size.x = std::min(size.x, o.value);
                break;
            case K::MinHeight:
                size.y = std::max(size.y, o.value);
                break;
            case K::MaxHeight:
                size.y = std::min(size.y, o.value);
                break;
            case K::ExpandWidth:
                expandW = o.value != 0;
                break;
            case K::ExpandHeight:
                break;
        }
    }
}

float GuiLayout::availableWidth() const {
    if (groups_.empty()) return 0;
    const Group& g = groups_.back();
    Rect inner = g.padding.Remove(g.rect);
    // A row offers what is left after the cursor, a column its whole inner width; padding wider
    // than the group gives 0, not a negative width.
    return std::max(0.0f, g.horizontal ? inner.xMax() - g.cursor.x : inner.width);
}

Rect GuiLayout::Place(Vec2 size, float margin) {
    if (groups_.empty()) return lastRect_ = Rect(0, 0, size.x, size.y);
    Group& g = top();
    // Neighbouring margins overlap instead of adding up: 4 next to 10 leaves a gap of 10. The
    // first child gets no gap.
    float gap = g.childOrdinal == 0 ? 0 : std::max(g.prevMargin, margin);
    Rect r;
    if (g.horizontal) {
        g.cursor.x += gap;
        r = Rect(g.cursor.x, g.cursor.y, size.x, size.y);
        g.cursor.x += size.x;
        g.fixedMain += gap + size.x;
        g.cross = std::max(g.cross, size.y);
    } else {
        g.cursor.y += gap;
        r = Rect(g.cursor.x, g.cursor.y, size.x, size.y);
        g.cursor.y += size.y;
        g.fixedMain += gap + size.y;
        g.cross = std::max(g.cross, size.x);
    }
    g.prevMargin = margin;
    ++g.childOrdinal;
    return lastRect_ = r;
}

Rect GuiLayout::GetRect(Vec2 size, const GuiStyle& style, GuiLayoutOptions options,
                        bool expandWidth) {
    bool fw = false, fh = false;
    if (style.fixedWidth > 0) size.x = style.fixedWidth, fw = true;
    if (style.fixedHeight > 0) size.y = style.fixedHeight, fh = true;
    ApplyOptions(options, size, fw, fh, expandWidth);
    // Only columns stretch a child; in a row, the first stretched child would take all the width
    // its later siblings need.
    if (!groups_.empty() && !top().horizontal && !fw && expandWidth) size.x = availableWidth();
    return Place(size, std::max(style.margin.left, style.margin.top));
}

void GuiLayout::Space(float pixels) {
    if (groups_.empty()) return;
    Group& g = top();
    (g.horizontal ? g.cursor.x : g.cursor.y) += pixels;
    g.fixedMain += pixels;
    // Space separates exactly: no margin gap on either side of it.
    g.prevMargin = 0;
    g.childOrdinal = 0;
}

void GuiLayout::FlexibleSpace() {
    if (groups_.empty()) return;
    Group& g = top();
    // Uses the previous pass's totals: an inner size of 300 with 220 fixed and two flexible spaces
    // gives each (300 - 220) / 2 = 40. With no entry yet, the share is 0.
    auto it = cache_.find(Mix(g.key, 0xF1E7));
    float share = 0;
    Rect inner = g.padding.Remove(g.rect);
    float mainSize = g.horizontal ? inner.width : inner.height;
    if (it != cache_.end() && it->second.flexCount > 0)
        share = std::max(0.0f, (mainSize - it->second.fixedMain) / it->second.flexCount);
    (g.horizontal ? g.cursor.x : g.cursor.y) += share;
    // The share is left out of fixedMain; counting it would make the next pass see the space as
    // already used.
    ++g.flexCount;
    g.prevMargin = 0;
    g.childOrdinal = 0;
}

Rect GuiLayout::BeginGroup(bool horizontal, const GuiStyle* style, GuiLayoutOptions options) {
    Group* parent = groups_.empty() ? nullptr : &top();
    // The ordinal restarts after any space, so the flexible count and fixed total also go into the
    // key to tell later siblings from earlier ones.
    uint64_t key = parent ? Mix(parent->key, static_cast<uint64_t>(parent->childOrdinal + 1) * 131 +
                                                 static_cast<uint64_t>(parent->flexCount) * 7919 +
                                                 static_cast<uint64_t>(parent->fixedMain))
                          : 1;
    // The ordinal alone would shift when a sibling appears; mixing in the parent's depth and
    // the number of groups so far keeps the key stable for a steady layout.
    key = Mix(key, groups_.size());
    Cached cached;
    if (auto it = cache_.find(key); it != cache_.end()) cached = it->second;

    Vec2 size = cached.size;
    bool fw = false, fh = false, ew = true;
    ApplyOptions(options, size, fw, fh, ew);
    float margin = style ? std::max(style->margin.left, style->margin.top) : 0;
    Vec2 origin;
    if (parent) {
        // The parent's cursor stays put here. EndGroup calls Place with the same margin, which
        // works out this gap again and only then advances the parent.
        float gap = parent->childOrdinal == 0 ? 0 : std::max(parent->prevMargin, margin);
        origin = parent->cursor + (parent->horizontal ? Vec2(gap, 0) : Vec2(0, gap));
        if (!parent->horizontal && !fw && ew) {
            Rect inner = parent->padding.Remove(parent->rect);
            size.x = inner.width;
            fw = true;  // stretched across the parent
        }
    }
    Group g;
    g.horizontal = horizontal;
    g.rect = Rect(origin.x, origin.y, size.x, size.y);
    g.padding = style ? style->padding : RectOffset{};
    g.cursor = g.padding.Remove(g.rect).position();
    g.fixedWidth = fw;
    g.fixedHeight = fh;
    g.key = key;
    g.margin = margin;
    // Pushing can move the vector's storage, so `parent` must not be used after this.
    groups_.push_back(g);
    return g.rect;
}

Rect GuiLayout::EndGroup() {
    if (groups_.size() < 2) return lastRect_;  // the area itself ends with EndArea
    // A copy, because the pop destroys the entry and Place must find the parent on top.
    Group g = top();
    groups_.pop_back();
    // The cursor started after the leading padding, so the main axis adds only the trailing side,
    // while the cross axis adds both. A row with padding 6, 6, 3, 3 around a 50 by 20 child
    // measures 62 by 26.
    Vec2 content =
        g.horizontal
            ? Vec2(g.cursor.x - g.rect.x + g.padding.right, g.cross + g.padding.vertical())
            : Vec2(g.cross + g.padding.horizontal(), g.cursor.y - g.rect.y + g.padding.bottom);
    Vec2 size{g.fixedWidth ? g.rect.width : content.x, g.fixedHeight ? g.rect.height : content.y};
    Cached& c = cache_[g.key];
    c.size = size;
    cache_[Mix(g.key, 0xF1E7)] = {g.fixedMain, g.flexCount, size};
    Rect placed = Place(size, g.margin);
    return lastRect_ = placed;
}

}  // namespace sf
