// For scripted runs (--window-tour): walks through the match's windows as a player would, so
// that a screenshot of any step shows them. Once the local player has spawned it opens the buy
// menu on the rifles, buys the first rifle (the view model changes), shows it owned in the menu,
// opens the scoreboard and switches to the other team, each step a second after the one before;
// every step is logged.
#pragma once

#include "platform/engine/Component.h"

namespace sf {
class Context;
}

class WindowTour : public sf::Component {
public:
    // Seconds between the steps.
    float stepSeconds = 1;
    void Update() override;

private:
    int step_ = 0;
    float waited_ = 0;
};

// Adds the tour to a node that lives across scene loads.
void AddWindowTour(sf::Context& context);
