// Where a character's move touched something.
#pragma once

namespace sf {

enum CollisionFlags : unsigned {
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

}  // namespace sf
