// Overlap diffing for UI-space colliders (see Physics2DWorld.h).
#include "platform/physics/Physics2DWorld.h"

#include <algorithm>
#include <iterator>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/physics/Collider2D.h"

namespace sf {

namespace {
// Older collider first, so deliveries run in creation order whatever the addresses.
std::pair<Collider2D*, Collider2D*> OrderedPair(Collider2D* a, Collider2D* b) {
    return a->slot() < b->slot() ? std::make_pair(a, b) : std::make_pair(b, a);
}
// Pairs compare by the first collider's slot, then the second's, so (2, 9) comes before (3, 4).
// The set differences come out in address order, which can change from run to run.
void SortBySlots(std::vector<std::pair<Collider2D*, Collider2D*>>& pairs) {
    std::sort(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) {
        return std::make_pair(x.first->slot(), x.second->slot()) <
               std::make_pair(y.first->slot(), y.second->slot());
    });
}

void Deliver(Collider2D* self, Collider2D* other, bool enter) {
    if (!self->alive() || !other->alive()) return;
    // Works on a copy of the list, because a hook may add or remove components on this node while
    // the loop runs.
    std::vector<Component*> components = self->node()->components();
    for (Component* c : components) {
        if (!c->alive()) continue;
        if (enter) {
            c->OnTriggerEnter2D(other);
        } else {
            c->OnTriggerExit2D(other);
        }
        // A hook may have destroyed either collider, which ends the delivery for the remaining
        // components.
        if (!self->alive() || !other->alive()) return;
    }
}
}  // namespace

Physics2DWorld& Physics2DWorld::Of(Context& context) {
    if (auto* world = context.GetService<Physics2DWorld>()) return *world;
    return context.AddService<Physics2DWorld>(context);
}

void Physics2DWorld::Add(Collider2D* collider) {
    if (collider->registered_) return;
    collider->registered_ = true;
    colliders_.push_back(collider);
}

void Physics2DWorld::Remove(Collider2D* collider) {
    if (!collider->registered_) return;
    collider->registered_ = false;
    std::erase(colliders_, collider);
    // Pairs with a removed collider are dropped here, so the next step finds no difference and
    // reports no exit for them.
    std::erase_if(overlaps_,
                  [&](const auto& p) { return p.first == collider || p.second == collider; });
}

void Physics2DWorld::PhysicsStep(float) {
    std::vector<std::pair<Collider2D*, Collider2D*>> now;
    // Each rect is read once per step, and rects[i] belongs to colliders_[i] throughout the pair
    // loop.
    std::vector<Rect> rects;
    rects.reserve(colliders_.size());
    for (Collider2D* c : colliders_)
        rects.push_back(c->rect());
    for (size_t i = 0; i < colliders_.size(); ++i) {
        for (size_t j = i + 1; j < colliders_.size(); ++j) {
            Collider2D* a = colliders_[i];
            Collider2D* b = colliders_[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->node() == b->node() || !rects[i].Overlaps(rects[j])) continue;
            now.push_back(OrderedPair(a, b));
        }
    }
    // As a set the pairs share the sort order of overlaps_, which set_difference needs. With AB
    // and BC before and BC and CD now, AB has exited and CD has entered.
    std::set<std::pair<Collider2D*, Collider2D*>> current(now.begin(), now.end());
    std::vector<std::pair<Collider2D*, Collider2D*>> exited, entered;
    std::set_difference(overlaps_.begin(), overlaps_.end(), current.begin(), current.end(),
                        std::back_inserter(exited));
    std::set_difference(current.begin(), current.end(), overlaps_.begin(), overlaps_.end(),
                        std::back_inserter(entered));
    // Stored before any hook runs, so a Remove called from a hook edits the new set. The loops
    // below walk local lists that it cannot disturb.
    overlaps_ = std::move(current);
    SortBySlots(exited);
    SortBySlots(entered);
    for (auto& [a, b] : exited) {
        Deliver(a, b, false);
        Deliver(b, a, false);
    }
    for (auto& [a, b] : entered) {
        Deliver(a, b, true);
        Deliver(b, a, true);
    }
}

}  // namespace sf
