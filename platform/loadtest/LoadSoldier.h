// The networked soldier of a simulated player: the state stream of the match (position, aim
// point, weapon, firing, movement) and the two calls of the timed round trip. It reports to
// the LoadPlayer of its own device, on the owner and on every other client's copy.
#pragma once

#include "platform/engine/Component.h"
#include "platform/net/NetStream.h"

namespace sf::load {

class LoadPlayer;

// Template name of the soldier, as the networked creation sends it.
inline constexpr const char* kLoadSoldierTemplate = "LoadSoldier";

class LoadSoldier : public Component, public NetworkStreamed {
public:
    LoadSoldier();
    void SetPlayer(LoadPlayer* player) { player_ = player; }

    void OnStreamWrite(NetStream& stream) override;
    void OnStreamRead(NetStream& stream, const StreamInfo& info) override;

private:
    // Sent by a player to the master, on the player's own soldier.
    void LoadPing(int32_t sequence, const CallInfo& call);
    // The master's answer to everyone but itself; the soldier's owner times it.
    void LoadPong(int32_t sequence, const CallInfo& call);

    LoadPlayer* player_ = nullptr;
    int frame_ = 0;
};

}  // namespace sf::load
