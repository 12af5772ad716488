// Where a remote copy of a player object announces itself when it is set up. The match
// controller keeps the list of other players' copies but sits above the player in the module
// order, so the player reaches it only through this interface; the controller registers
// itself in its context while it lives.
#pragma once

#include <string>

#include "platform/engine/Context.h"

class PlayerNetwork;

class PlayerRoster {
public:
    virtual ~PlayerRoster() = default;
    // A copy of another player's object has been set up on this client.
    virtual void AddOtherPlayer(PlayerNetwork* copy) = 0;

    // What a player object asks of the room when it is hit, dies or kills.
    // Sends a kill line to everybody, with the local player as the killer.
    virtual void ReportKill(const std::string& killedName, const std::string& weaponName,
                            int killedTeam) = 0;
    // Kill money and the kill-streak word; bodyPart -1 is the winner's bonus.
    virtual void AddKillCash(int bodyPart) = 0;
    // Lights the screen hit indicator for a hit direction (1 front, 2 back, 3 left, 4 right).
    virtual void DoHitDetector(int direction) = 0;
    // Adds a kill line on this client only (a bot's kill, seen on the master).
    virtual void PostActivityRemoteWeapons(std::string leftText, std::string middleText,
                                           std::string rightText, int leftColorRef,
                                           int rightColorRef) = 0;
    // A player object, ours or another's, has finished its set-up (the buy menu follows it).
    virtual void PlayerSetUp(PlayerNetwork* /*player*/) {}
    // Starts the local player's respawn countdown after its death.
    virtual void PrepareRespawn(int team, bool wasSwitched, bool ResetOn = false) = 0;

    // The registered roster of the current context, or nullptr.
    static PlayerRoster*& Registered() {
        return sf::Context::Current()->InstanceSlot<PlayerRoster>();
    }

protected:
    void RegisterIn(sf::Context& context) { context.ClaimInstance<PlayerRoster>(this); }
    void UnregisterIn(sf::Context& context) { context.ReleaseInstance<PlayerRoster>(this); }
};
