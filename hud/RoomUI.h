// The in-match HUD. For now only the progress values the match controller resets at a spawn;
// construction, update and touch controls come with the HUD itself.
#pragma once

#include "match/RoomHud.h"
#include "platform/engine/Component.h"

class RoomUI : public sf::Component, public RoomHud {
public:
    // Plant and defuse progress, 0..1.
    float C4Create = 0;
    float DiffuseCreate = 0;

    void ResetBombProgress() override {
        C4Create = 0;
        DiffuseCreate = 0;
    }
};
