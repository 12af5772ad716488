// The flattened element tree of a canvas (see UiTreePlan.h).
#include "platform/ui/UiTreePlan.h"

#include "platform/engine/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace sf {

// Flattens a node tree depth first into three arrays. Each element holds its parent's index and a
// run of graphics, and each graphic a run of effects; indices stay right while the arrays grow.
// The entries are plain pointers, so a plan must be built again once the structure changes.
void UiTreePlan::Build(Node* root) {
    elements.clear();
    graphics.clear();
    effects.clear();
    if (root) Add(root, -1);
}

void UiTreePlan::Add(Node* node, int parent) {
    if (!node->alive() || !node->activeSelf()) return;
    Element e{node, parent, nullptr, nullptr, false, nullptr, nullptr, 0, 0};
    e.firstGraphic = static_cast<uint32_t>(graphics.size());
    for (Component* c : node->components()) {
        if (!c->alive()) continue;
        // The first live component of a kind wins. Disabled fitters and layout groups are kept,
        // and LayoutAll tests them each time.
        if (!e.rect) e.rect = dynamic_cast<RectTransform*>(c);
        if (!e.group) e.group = dynamic_cast<CanvasGroup*>(c);
        if (!e.fitter) e.fitter = dynamic_cast<ContentSizeFitter*>(c);
        if (!e.layout) e.layout = dynamic_cast<LayoutGroup*>(c);
        e.mask = e.mask || dynamic_cast<RectMask*>(c);
    }
    for (Component* c : node->components()) {
        auto* g = dynamic_cast<Graphic*>(c);
        if (!g || !g->alive() || !g->enabled()) continue;
        Drawn d{g, static_cast<uint32_t>(effects.size()), 0};
        // Effects are listed anew for each graphic: two graphics and three effects on a node make
        // six entries.
        for (Component* other : node->components())
            if (auto* effect = dynamic_cast<MeshEffect*>(other);
                effect && effect->alive() && effect->enabled()) {
                effects.push_back(effect);
                ++d.effectCount;
            }
        graphics.push_back(d);
    }
    // Counted before the children are added, or their graphics would fall into this element's run.
    e.graphicCount = static_cast<uint32_t>(graphics.size()) - e.firstGraphic;
    int self = static_cast<int>(elements.size());
    elements.push_back(e);
    for (Node* child : node->children())
        Add(child, self);
}

}  // namespace sf
