// A component on a node of its own that lives across scene loads: the run's scripts and
// helpers that start in one scene and go on in the next.
#pragma once

#include <string>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace sf::app {

template <typename T>
T* AddKeptComponent(Context& context, std::string nodeName) {
    Node* node = context.world.CreateNode(std::move(nodeName));
    node->DontDestroyOnLoad();
    return node->AddComponent<T>();
}

}  // namespace sf::app
