// Pointer events of the retained UI (see EventSystem.h).
#include "platform/ui/EventSystem.h"

namespace sf {

// Turns each frame's pointer state into calls on components, with Process as the entry point.
// HandlerFor climbs from a node to the nearest one with a live, enabled handler for any of the
// given kinds, and Send then delivers one kind to that node's matching handlers without climbing
// further. The press, click and drag targets are picked when the button goes down and kept in refs
// until release, so later frames talk to the same nodes wherever the pointer goes.
Node* EventSystem::HandlerFor(Node* node, unsigned kind) {
    for (Node* n = node; n; n = n->parent()) {
        for (Component* c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c);
            if (h && h->alive() && h->isActiveAndEnabled() && (h->pointerEvents() & kind)) return n;
        }
    }
    return nullptr;
}

// Takes exactly one kind: a combined mask would match no case and call nothing.
void EventSystem::Send(Node* node, unsigned kind, PointerEventData& data) {
    if (!node || !node->alive()) return;
    // A handler may add or remove components: walk a copy.
    auto components = node->components();
    for (Component* c : components) {
        auto* h = dynamic_cast<PointerHandler*>(c);
        // Checked per component as the loop reaches it, since an earlier handler may have disabled
        // a later one.
        if (!h || !h->alive() || !h->isActiveAndEnabled() || !(h->pointerEvents() & kind)) continue;
        switch (kind) {
            case kPointerEnter:
                h->OnPointerEnter(data);
                break;
            case kPointerExit:
                h->OnPointerExit(data);
                break;
            case kPointerDown:
                h->OnPointerDown(data);
                break;
            case kPointerUp:
                h->OnPointerUp(data);
                break;
            case kPointerClick:
                h->OnPointerClick(data);
                break;
            case kBeginDrag:
                h->OnBeginDrag(data);
                break;
            case kDrag:
                h->OnDrag(data);
                break;
            case kEndDrag:
                h->OnEndDrag(data);
                break;
            case kScroll:
                h->OnScroll(data);
                break;
            default:
                break;
        }
    }
}

// The new selection is stored before the callbacks run, so a handler asking selected() gets the
// new node. Null clears it, and disabled handlers are told as well.
void EventSystem::SetSelected(Node* node) {
    Node* old = selected_.Get();
    if (old == node) return;
    selected_ = node;
    auto notify = [](Node* n, bool on) {
        if (!n) return;
        auto components = n->components();
        for (Component* c : components)
            if (auto* h = dynamic_cast<PointerHandler*>(c); h && h->alive())
                on ? h->OnSelect() : h->OnDeselect();
    };
    notify(old, false);
    notify(node, true);
}

// The order is hover, press or drag, release, scroll. A frame without a pointer changes nothing,
// so a press in progress is kept.
void EventSystem::Process(Node* hit, const PointerFrame& p) {
    if (!p.hasPointer) return;
    data_.delta = p.position - last_;
    data_.position = p.position;
    last_ = p.position;
    data_.scroll = p.scroll;

    // Compares handler nodes, not the raw hit, so moving between two children of one control sends
    // no exit and enter.
    Node* enterHandler = HandlerFor(hit, kPointerEnter | kPointerExit);
    if (enterHandler != hoveredHandler_.Get()) {
        Node* old = hoveredHandler_.Get();
        hoveredHandler_ = enterHandler;
        data_.pointerEnter = enterHandler;
        if (old) Send(old, kPointerExit, data_);
        if (enterHandler) Send(enterHandler, kPointerEnter, data_);
    }
    hovered_ = hit;

    if (p.pressed) {
        data_.pressPosition = p.position;
        data_.dragging = false;
        Node* down = HandlerFor(hit, kPointerDown);
        press_ = down;
        // Each kind finds its own target: a press on a button inside a draggable panel can click
        // the button and drag the panel.
        click_ = HandlerFor(hit, kPointerClick);
        drag_ = HandlerFor(hit, kBeginDrag | kDrag | kEndDrag);
        data_.pointerPress = down ? down : click_.Get();
        // Pressing on nothing (or on what cannot be selected) clears the selection.
        Node* select = down ? down : click_.Get();
        SetSelected(select);
        if (down) Send(down, kPointerDown, data_);
    } else if (p.down) {
        // With a threshold of 5, a press at x 100 is still no drag at 104 and becomes one at 105.
        // That frame sends the begin and, if the pointer moved, the first drag too.
        if (Node* drag = drag_.Get()) {
            if (!data_.dragging &&
                Vec2::Distance(p.position, data_.pressPosition) >= dragThreshold) {
                data_.dragging = true;
                Send(drag, kBeginDrag, data_);
            }
            if (data_.dragging && !(data_.delta == Vec2())) Send(drag, kDrag, data_);
        }
    }
    // Not an else branch, so a press and release within one frame still give down, up and click.
    if (p.released) {
        // Goes to the pressed node even when the pointer has left it.
        if (Node* up = press_.Get()) Send(up, kPointerUp, data_);
        Node* click = click_.Get();
        // A click needs the pointer to still resolve to the same handler, and no drag to have
        // begun.
        if (click && HandlerFor(hit, kPointerClick) == click && !data_.dragging)
            Send(click, kPointerClick, data_);
        if (data_.dragging)
            if (Node* drag = drag_.Get()) Send(drag, kEndDrag, data_);
        // Cleared only after up and end drag are sent, so those handlers can still read that a
        // drag took place.
        data_.dragging = false;
        press_.Reset();
        click_.Reset();
        drag_.Reset();
        data_.pointerPress = nullptr;
    }
    if (p.scroll != 0)
        if (Node* s = HandlerFor(hit, kScroll)) Send(s, kScroll, data_);
}

}  // namespace sf
