// A rectangle in UI space (screen pixels, y down) that reports overlaps with other 2D
// colliders: enter and exit reach every component of both nodes, with the other collider (and
// so its node and tag). By default the rectangle is `size` centred on the node's x and y plus
// `offset`; a UI toolkit can supply the exact rectangle through `rectSource` instead.
#pragma once

#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {

class Collider2D : public Component {
public:
    Vec2 size{100, 100};
    Vec2 offset;
    bool isTrigger = true;
    std::function<Rect()> rectSource;

    Rect rect() const;
    bool OverlapsWith(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics2DWorld;
    bool registered_ = false;
};

}  // namespace sf
