// The 2D overlaps of one context's UI colliders: after each physics step the set of
// overlapping pairs (at least one a trigger) is compared with the last one, and enter and exit
// are delivered for the differences. Made on demand by the first 2D collider.
#pragma once

#include <cstddef>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Subsystem.h"

namespace sf {

class Context;
class Collider2D;

class Physics2DWorld : public Subsystem {
public:
    explicit Physics2DWorld(Context& context) : context_(context) {}
    static Physics2DWorld& Of(Context& context);

    void PhysicsStep(float dt) override;
    void Add(Collider2D* collider);
    void Remove(Collider2D* collider);
    size_t colliderCount() const { return colliders_.size(); }

private:
    Context& context_;
    std::vector<Collider2D*> colliders_;
    std::set<std::pair<Collider2D*, Collider2D*>> overlaps_;
};

}  // namespace sf
