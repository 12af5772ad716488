// What a ray, line or sphere cast found.
#pragma once

#include "platform/engine/Math.h"

namespace sf {

class Collider;
class Node;
class Rigidbody;

struct RaycastHit {
    Collider* collider = nullptr;
    Node* node = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

}  // namespace sf
