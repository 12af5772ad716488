// Layout groups and the content-size fitter (see LayoutGroup.h, LayoutElement.h).
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sf {

namespace {

// Measures UI elements from their content and places children inside their parent's rectangle.
// LayoutTree walks down from a node: a fitter first sets the node's own size, then its group
// arranges the children, then the walk enters them. Measuring recurses the other way, as
// PreferredSize asks a group for Preferred, which asks PreferredSize of each child. Both passes of
// a group take their children from the same filter, so a skipped child neither takes space nor
// leaves a gap.
std::vector<RectTransform*> LaidChildren(Node& node) {
    std::vector<RectTransform*> out;
    for (Node* child : node.children()) {
        if (!child->alive() || !child->activeSelf()) continue;
        auto* le = child->GetComponent<LayoutElement>();
        if (le && le->ignoreLayout) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

// Puts a child's top-left corner at (x, y) below the parent's top-left, with size `size`.
void Place(RectTransform& child, Rect parentRect, float x, float y, Vec2 size) {
    // Equal anchors make sizeDelta the full size. The position is that of the pivot, with y
    // negated because the canvas has y up: x 10, y 20, size 100 by 40 and a centred pivot give
    // (60, -40).
    child.anchorMin = child.anchorMax = {0, 1};
    child.sizeDelta = size;
    // Anchor point is the parent's top-left corner.
    child.anchoredPosition = {x + size.x * child.pivot.x, -y - size.y * (1 - child.pivot.y)};
    (void)parentRect;
}

}  // namespace

Vec2 LayoutGroup::PreferredSize(Node& node) {
    auto* rt = node.GetComponent<RectTransform>();
    Vec2 size = rt ? rt->rect().size() : Vec2();
    // The first source that applies wins: an enabled group, then text, then an image with a
    // texture. With none of them the current rectangle size stands.
    if (auto* group = node.GetComponent<LayoutGroup>(); group && group->enabled()) {
        size = group->Preferred(node);
    } else if (auto* text = node.GetComponent<Text>()) {
        size = text->PreferredSize();
    } else if (auto* image = node.GetComponent<Image>(); image && image->sprite.texture) {
        size = image->sprite.pixelSize();
    }
    // Overrides each axis on its own, so setting just preferredWidth keeps the measured height.
    // Zero counts as set; negative values do not.
    if (auto* le = node.GetComponent<LayoutElement>()) {
        if (le->preferredWidth >= 0) size.x = le->preferredWidth;
        if (le->preferredHeight >= 0) size.y = le->preferredHeight;
    }
    return size;
}

void LayoutGroup::LayoutTree(Node* node) {
    if (!node || !node->alive() || !node->activeSelf()) return;
    auto* rt = node->GetComponent<RectTransform>();
    if (rt) {
        // The fitter must run before Arrange, which reads the rectangle it has just resized.
        // Without a RectTransform both steps are skipped, but the children are still visited.
        if (auto* fit = node->GetComponent<ContentSizeFitter>(); fit && fit->enabled()) {
            Vec2 want = PreferredSize(*node);
            if (fit->horizontalFit == ContentSizeFitter::Fit::PreferredSize)
                rt->SetSizeWithCurrentAnchors(true, want.x);
            if (fit->verticalFit == ContentSizeFitter::Fit::PreferredSize)
                rt->SetSizeWithCurrentAnchors(false, want.y);
        }
        if (auto* group = node->GetComponent<LayoutGroup>(); group && group->enabled())
            group->Arrange(*rt);
    }
    for (Node* child : node->children())
        LayoutTree(child);
}

Vec2 LinearLayoutGroup::Preferred(Node& self) {
    Vec2 total;
    auto children = LaidChildren(self);
    for (RectTransform* c : children) {
        Vec2 s = PreferredSize(*c->node());
        // Sizes add up along the main axis, while the largest child decides the cross axis.
        if (horizontal_) {
            total.x += s.x;
            total.y = std::max(total.y, s.y);
        } else {
            total.y += s.y;
            total.x = std::max(total.x, s.x);
        }
    }
    // The empty check matters because size() is unsigned and 0 - 1 would wrap to a huge count.
    // Widths 30, 50 and 20 with spacing 5 give 100 + 10, before padding.
    float gaps = children.empty() ? 0 : spacing * (children.size() - 1);
    (horizontal_ ? total.x : total.y) += gaps;
    return {total.x + padding.horizontal(), total.y + padding.vertical()};
}

void LinearLayoutGroup::Arrange(RectTransform& self) {
    Rect r = self.rect();
    auto children = LaidChildren(*self.node());
    if (children.empty()) return;
    float innerW = r.width - padding.horizontal(), innerH = r.height - padding.vertical();
    std::vector<Vec2> sizes;
    float sum = 0;
    for (RectTransform* c : children) {
        Vec2 pref = PreferredSize(*c->node());
        Vec2 s = c->rect().size();
        // An axis the group does not control keeps the child's current size, which still counts
        // towards the space used.
        if (childControlWidth) s.x = pref.x;
        if (childControlHeight) s.y = pref.y;
        sizes.push_back(s);
        sum += horizontal_ ? s.x : s.y;
    }
    float main = horizontal_ ? innerW : innerH;
    float gaps = spacing * (children.size() - 1);
    bool expandMain = horizontal_ ? childForceExpandWidth : childForceExpandHeight;
    bool controlMain = horizontal_ ? childControlWidth : childControlHeight;
    float extra = main - sum - gaps;
    // Spare room is shared equally, and just when the group may also set the child's size. Three
    // children of 50 in 200 with spacing 10 leave 30, so each grows to 60; zeroing extra then
    // makes the row start at the padding.
    if (expandMain && controlMain && extra > 0) {
        for (Vec2& s : sizes)
            (horizontal_ ? s.x : s.y) += extra / sizes.size();
        extra = 0;
    }
    bool expandCross = horizontal_ ? childForceExpandHeight : childForceExpandWidth;
    bool controlCross = horizontal_ ? childControlHeight : childControlWidth;
    Vec2 frac = AnchorFractions(childAlignment);
    // Leftover space that was not shared out shifts the whole row by the alignment fraction: 30
    // spare at 0.5 starts it at 15. A negative extra counts as 0, so an overfull row begins at the
    // padding and runs over the far end.
    float pos = std::max(0.0f, extra) * (horizontal_ ? frac.x : frac.y);
    for (size_t i = 0; i < children.size(); ++i) {
        Vec2& s = sizes[i];
        if (expandCross && controlCross) (horizontal_ ? s.y : s.x) = horizontal_ ? innerH : innerW;
        // Computed after any cross expansion, which makes it 0. A child larger than the inner
        // space gives a negative value and sticks out according to the alignment fraction.
        float crossSpace = (horizontal_ ? innerH : innerW) - (horizontal_ ? s.y : s.x);
        float cross = crossSpace * (horizontal_ ? frac.y : frac.x);
        if (horizontal_) {
            Place(*children[i], r, padding.left + pos, padding.top + cross, s);
            pos += s.x + spacing;
        } else {
            Place(*children[i], r, padding.left + cross, padding.top + pos, s);
            pos += s.y + spacing;
        }
    }
}

int GridLayoutGroup::Columns(float width, int children) const {
    if (constraintCount > 0) return constraintCount;
    float inner = width - padding.horizontal();
    // n columns need n cells but n - 1 gaps, so one gap is added to the width before dividing: 320
    // wide with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small addend keeps an exact
    // fit from rounding down to one column less.
    int n = static_cast<int>(std::floor((inner + spacing2.x + 0.001f) / (cellSize.x + spacing2.x)));
    // At least one column, since callers divide by the result, and no more than there are
    // children.
    return std::clamp(n, 1, std::max(1, children));
}

Vec2 GridLayoutGroup::Preferred(Node& self) {
    auto* rt = self.GetComponent<RectTransform>();
    int count = static_cast<int>(LaidChildren(self).size());
    int cols = Columns(rt ? rt->rect().width : 0, count);
    // Rounds up, so 7 children in 3 columns take 3 rows.
    int rows = count == 0 ? 0 : (count + cols - 1) / cols;
    // A fixed column count wider than the children is not reserved in full: 2 children in 5
    // columns ask for 2. An empty grid still asks for the width of one cell.
    int shownCols = std::min(cols, std::max(count, 1));
    return {padding.horizontal() + shownCols * cellSize.x + std::max(0, shownCols - 1) * spacing2.x,
            padding.vertical() + rows * cellSize.y + std::max(0, rows - 1) * spacing2.y};
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    auto children = LaidChildren(*self.node());
    Rect r = self.rect();
    int cols = Columns(r.width, static_cast<int>(children.size()));
    for (size_t i = 0; i < children.size(); ++i) {
        // Fills row by row: with 3 columns, index 4 lands in column 1 of row 1. Each child gets
        // cellSize whatever it prefers.
        int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
        Place(*children[i], r, padding.left + col * (cellSize.x + spacing2.x),
              padding.top + row * (cellSize.y + spacing2.y), cellSize);
    }
}

}  // namespace sf
