// Layout groups place their active children (in sibling order) inside their own rectangle:
// horizontal and vertical rows with padding, spacing, child alignment and optional control
// and expansion of child sizes, and grids of fixed cells. Children are anchored top left.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/gui/GuiStyle.h"

namespace sf {

class Node;
class RectTransform;

class LayoutGroup : public Component {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void Arrange(RectTransform& self) = 0;
    virtual Vec2 Preferred(Node& self) = 0;

    // Fitters and groups of a whole tree, parents before children.
    static void LayoutTree(Node* root);
    // What an element prefers: layout element, group content, text or picture, else its size.
    static Vec2 PreferredSize(Node& node);
};

class LinearLayoutGroup : public LayoutGroup {
public:
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    void Arrange(RectTransform& self) override;
    Vec2 Preferred(Node& self) override;

protected:
    explicit LinearLayoutGroup(bool horizontal) : horizontal_(horizontal) {}

private:
    bool horizontal_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(true) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(false) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing2{0, 0};
    // 0: as many columns as fit the width; otherwise a fixed column count.
    int constraintCount = 0;
    void Arrange(RectTransform& self) override;
    Vec2 Preferred(Node& self) override;

private:
    int Columns(float width, int children) const;
};

}  // namespace sf
