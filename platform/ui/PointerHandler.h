// Components that take pointer events from the event system: enter, exit, down, up, click,
// begin drag, drag, end drag, scroll. An event goes to the first node from the one under the
// pointer up through its parents that has a component handling that kind.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

class Node;

struct PointerEventData {
    Vec2 position;       // logical screen pixels, y down
    Vec2 delta;          // since the last event, screen pixels, y down
    Vec2 pressPosition;  // where the press began
    float scroll = 0;
    Node* pointerEnter = nullptr;
    Node* pointerPress = nullptr;
    bool dragging = false;
};

enum PointerEventKind : unsigned {
    kPointerEnter = 1,
    kPointerExit = 2,
    kPointerDown = 4,
    kPointerUp = 8,
    kPointerClick = 16,
    kBeginDrag = 32,
    kDrag = 64,
    kEndDrag = 128,
    kScroll = 256,
};

class PointerHandler : public Component {
public:
    // Which kinds this component takes (a mask of PointerEventKind).
    virtual unsigned pointerEvents() const = 0;
    virtual void OnPointerEnter(PointerEventData&) {}
    virtual void OnPointerExit(PointerEventData&) {}
    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnScroll(PointerEventData&) {}
    // The event system selected or deselected this node (a press on it or elsewhere).
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
};

}  // namespace sf
