// The scoreboard and team-choice windows. For now only the link back to the match controller;
// the windows come with the scoreboard itself.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class RoomController;

class Scoreboard : public sf::Component {
public:
    sf::Ref<RoomController> rc;
};
