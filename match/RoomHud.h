// What the match controller asks of the HUD on its node. The HUD sits above the match in the
// module order (it reads the controller directly), so the controller reaches it only through
// this interface, which the HUD component implements.
#pragma once

class RoomHud {
public:
    virtual ~RoomHud() = default;
    // A new round: the plant and defuse bars start empty.
    virtual void ResetBombProgress() = 0;
};
