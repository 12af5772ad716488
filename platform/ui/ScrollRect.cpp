// Scroll view (see ScrollRect.h).
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/engine/Node.h"
#include "platform/ui/UiCanvas.h"

namespace sf {

// Scrolls by shifting the content's anchoredPosition while the viewport stays put. Dragging, the
// wheel and SetNormalizedPosition all end in MoveBy, the one place that applies the axis switches
// and the edge limits. Positions are derived from the canvas bounds of both rectangles on each
// call, so no scroll offset is stored.
RectTransform* ScrollRect::View() const {
    return viewport ? viewport : node()->GetComponent<RectTransform>();
}

bool ScrollRect::Bounds(Rect& c, Rect& v) const {
    RectTransform* view = View();
    if (!content || !view) return false;
    c = content->WorldRect();
    v = view->WorldRect();
    return true;
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect c, v;
    if (!Bounds(c, v)) return {};
    float slackX = c.width - v.width, slackY = c.height - v.height;
    // Content 500 wide in a view of 200 has 300 of slack; with its left edge 150 beyond the
    // view's, the result is 0.5. Without slack the axis reports 0.
    float x = slackX > 0 ? Mathf::Clamp01((v.x - c.x) / slackX) : 0;
    float y = slackY > 0 ? Mathf::Clamp01((v.y - c.y) / slackY) : 0;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    float slackX = std::max(0.0f, c.width - v.width), slackY = std::max(0.0f, c.height - v.height);
    Vec2 wantMin(v.x - Mathf::Clamp01(p.x) * slackX, v.y - Mathf::Clamp01(p.y) * slackY);
    MoveBy(Vec2(horizontal ? wantMin.x - c.x : 0, vertical ? wantMin.y - c.y : 0));
}

void ScrollRect::MoveBy(Vec2 d) {
    Rect c, v;
    if (!Bounds(c, v)) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // Keep the viewport covered: content larger than it may not show a gap at either edge;
    // smaller content stays at the left and the top.
    float minX = std::min(v.x, v.xMax() - c.width), maxX = v.x;
    // For a view from 0 to 200, content 500 high may have its bottom between -300 (top shown) and
    // 0. Content 100 high gets 100 for both limits, which pins it to the top.
    float minY = v.yMax() - c.height, maxY = std::max(v.y, minY);
    float nx = Mathf::Clamp(c.x + d.x, minX, maxX), ny = Mathf::Clamp(c.y + d.y, minY, maxY);
    content->anchoredPosition += Vec2(nx - c.x, ny - c.y);
}

void ScrollRect::OnDrag(PointerEventData& e) {
    UiCanvas* canvas = node()->root()->GetComponent<UiCanvas>();
    float s = canvas ? canvas->scale() : 1;
    // Pointer deltas are screen pixels with y down, so they are divided by the canvas scale and y
    // is flipped: (10, 6) at scale 2 moves by (5, -3).
    MoveBy(Vec2(e.delta.x / s, -e.delta.y / s));
}

void ScrollRect::OnScroll(PointerEventData& e) {
    MoveBy(Vec2(0, -e.scroll * scrollSensitivity));
}

}  // namespace sf
