// One row of the lobby's retained room list: the room's name, mode, players, map and ping, and
// the pick that tells the lobby which room the player means.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Text;
}

class RoomListSee : public sf::Component {
public:
    sf::Ref<sf::Text> RoomName, GameMode, Players, Map, Pings;
    // What the row stands for (the labels show it; the pick reads it from here).
    std::string roomName, gameMode, mapName;

    // Fills the labels; the players count turns red when the room is full.
    void Fill(const std::string& name, const std::string& mode, int players, int maxPlayers,
              const std::string& map, int ping);
    // The row was picked.
    void Roomsİnfo();
};
