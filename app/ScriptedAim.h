// For scripted runs (--aim-at-enemy): turns the local player's view toward the nearest living
// enemy every frame, so that a held fire button (--fire-from) shoots at somebody. It moves the
// look components' angles, as a finger on the screen would.
#pragma once

#include "platform/engine/Component.h"

namespace sf {
class Context;
}

class ScriptedAim : public sf::Component {
public:
    void Update() override;
};

// Adds the aim to a node that lives across scene loads.
void AddScriptedAim(sf::Context& context);
