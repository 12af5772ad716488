// Where a remote copy of a player object announces itself when it is set up. The match
// controller keeps the list of other players' copies but sits above the player in the module
// order, so the player reaches it only through this interface; the controller registers
// itself in its context while it lives.
#pragma once

#include "platform/engine/Context.h"

class PlayerNetwork;

class PlayerRoster {
public:
    virtual ~PlayerRoster() = default;
    // A copy of another player's object has been set up on this client.
    virtual void AddOtherPlayer(PlayerNetwork* copy) = 0;

    // The registered roster of the current context, or nullptr.
    static PlayerRoster*& Registered() {
        return sf::Context::Current()->InstanceSlot<PlayerRoster>();
    }

protected:
    void RegisterIn(sf::Context& context) { context.ClaimInstance<PlayerRoster>(this); }
    void UnregisterIn(sf::Context& context) { context.ReleaseInstance<PlayerRoster>(this); }
};
