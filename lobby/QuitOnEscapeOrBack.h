// The back key (Escape on the desktop) ends the game, or asks first when `askFirst` is set.
// A captured pointer is freed by Escape before anything else, so that press is ignored here.
#pragma once

#include <functional>

#include "platform/engine/Component.h"

class QuitOnEscapeOrBack : public sf::Component {
public:
    // Shows a confirmation instead of quitting at once.
    std::function<void()> askFirst;

    void Update() override;
};
