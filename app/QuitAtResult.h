// For scripted runs (--until-result): quits once a round or match result has been on screen
// for a second, so that a screenshot run (--screenshot) pictures the result screen with the
// kill feed and chat lines that led to it.
#pragma once

#include "platform/engine/Component.h"

namespace sf {
class Context;
}

class QuitAtResult : public sf::Component {
public:
    float seconds = 1;
    void Update() override;

private:
    float shownFor_ = 0;
};

// Adds the watch to a node that lives across scene loads.
void AddQuitAtResult(sf::Context& context);
