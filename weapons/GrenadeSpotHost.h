// What a grenade pick-up spot needs of the match: the local player, the "at a spot" flag, and
// a word when a grenade is taken (the pick-up sound, the buy menu's choice). The match
// controller sits above the weapons, so it implements this and registers itself per device.
#pragma once

#include "platform/engine/Context.h"

class PlayerNetwork;

class GrenadeSpotHost {
public:
    virtual ~GrenadeSpotHost() = default;
    // The local player's object on this client, or nullptr.
    virtual PlayerNetwork* GrenadeSpotPlayer() = 0;
    virtual void SetAtGrenadeSpot(bool inside) = 0;
    // The local player has just taken a spot's grenade.
    virtual void GrenadeTakenAtSpot() = 0;

    static GrenadeSpotHost* Registered(sf::Context& context) {
        return context.InstanceSlot<GrenadeSpotHost>();
    }

protected:
    void RegisterSpotHostIn(sf::Context& context) { context.ClaimInstance<GrenadeSpotHost>(this); }
    void UnregisterSpotHostIn(sf::Context& context) {
        context.ReleaseInstance<GrenadeSpotHost>(this);
    }
};
