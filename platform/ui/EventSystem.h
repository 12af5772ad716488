// Turns the pointer of each frame into UI events: the node under it (from the UI's raycast)
// gets enter and exit, a press gets down, the release gets up and, over the pressed node,
// click; moving while pressed drags. Tracks the selected node and whether the pointer is over
// the UI.
#pragma once

#include "platform/engine/Node.h"
#include "platform/engine/Object.h"
#include "platform/gui/PointerFeed.h"
#include "platform/ui/PointerHandler.h"

namespace sf {

class EventSystem {
public:
    // Pixels the pointer moves while pressed before a drag begins.
    float dragThreshold = 5;

    // One frame: `hit` is the node under the pointer (nullptr: none).
    void Process(Node* hit, const PointerFrame& pointer);

    Node* selected() const { return selected_.Get(); }
    void SetSelected(Node* node);
    Node* hovered() const { return hovered_.Get(); }
    bool IsPointerOverUi() const { return hovered_.Get() != nullptr; }

    // The first node from `node` up that handles `kind`.
    static Node* HandlerFor(Node* node, unsigned kind);

private:
    static void Send(Node* node, unsigned kind, PointerEventData& data);

    Ref<Node> hovered_, hoveredHandler_, press_, click_, drag_, selected_;
    PointerEventData data_;
    Vec2 last_;
};

}  // namespace sf
