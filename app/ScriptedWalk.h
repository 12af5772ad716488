// For scripted runs (--walk): holds the movement stick forward every frame, as a thumb on the
// stick would, so that another client sees this player on the move.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace sf {
class Context;
}

class ScriptedWalk : public sf::Component {
public:
    // Stick position: x right, y forward.
    sf::Vec2 stick{0, 1};
    void Update() override;
};

// Adds the walk to a node that lives across scene loads; it runs after the desktop controls.
void AddScriptedWalk(sf::Context& context);
