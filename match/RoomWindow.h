// What the match controller asks of a window on its node that belongs to a module above the
// match (the options window): to know the controller it serves.
#pragma once

class RoomController;

class RoomWindow {
public:
    virtual ~RoomWindow() = default;
    virtual void AttachRoom(RoomController* room) = 0;
};
