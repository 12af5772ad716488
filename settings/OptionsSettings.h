// The options window. For now only the link to its owner; the window and the stored options
// come with the options themselves.
#pragma once

#include "match/RoomWindow.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class RoomController;

class OptionsSettings : public sf::Component, public RoomWindow {
public:
    // The owning match controller when used in a match.
    sf::Ref<RoomController> rc;

    void AttachRoom(RoomController* room) override { rc = room; }
};
