// What the client API hands to the game about rooms and players: a player of the current
// room, an entry of the lobby's room list, and the options a room is created with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Value.h"

namespace sf {

struct NetPlayer {
    int32_t number = 0;
    std::string nickname;
    ValueTable properties;
    bool isLocal = false;
};

struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
    bool open = true;
    // Only the lobby-visible properties.
    ValueTable properties;
};

struct RoomOptions {
    // 0: as many as the relay allows.
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    // A leaving player's networked objects and buffered calls go with them.
    bool cleanupCacheOnLeave = true;
    ValueTable customProperties;
    // Keys of customProperties shown in the room list, in this order.
    std::vector<std::string> lobbyProperties;
};

}  // namespace sf
