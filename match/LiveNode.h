// A node reference that still names a living node, or nullptr: scene references of the match
// controller (cameras, spawn points, followed bodies) may have been destroyed since they were
// taken.
#pragma once

#include "platform/engine/Node.h"
#include "platform/engine/Object.h"

inline sf::Node* LiveNode(const sf::Ref<sf::Node>& ref) {
    sf::Node* n = ref.Get();
    return n && n->alive() ? n : nullptr;
}
