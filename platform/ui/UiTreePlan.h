// One canvas's element tree flattened for the per-frame passes: the nodes in drawing order
// (parents before children) with the parts each pass needs (rectangle, group, mask, layout
// controllers, graphics and their mesh effects) found once. The UI builds it again only after
// the world's structure changed, so a quiet frame neither walks components nor type-checks.
#pragma once

#include <cstdint>
#include <vector>

namespace sf {

class Node;
class RectTransform;
class CanvasGroup;
class ContentSizeFitter;
class LayoutGroup;
class Graphic;
class MeshEffect;

struct UiTreePlan {
    struct Element {
        Node* node;
        int parent;  // index into `elements`; -1 for the canvas's own node
        RectTransform* rect;
        CanvasGroup* group;
        bool mask;
        ContentSizeFitter* fitter;
        LayoutGroup* layout;
        uint32_t firstGraphic, graphicCount;
    };
    struct Drawn {
        Graphic* graphic;
        uint32_t firstEffect, effectCount;
    };
    std::vector<Element> elements;
    std::vector<Drawn> graphics;
    std::vector<MeshEffect*> effects;

    // Flattens the tree under `root` (itself included); dead and switched-off nodes are left out
    // with everything below them, as are disabled graphics and effects.
    void Build(Node* root);

private:
    void Add(Node* node, int parent);
};

}  // namespace sf
