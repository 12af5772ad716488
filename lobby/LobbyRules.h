// The lobby's rules that need no scene: the logical render resolution, levels, stored choices
// checked against their lists, room names as a player may give them, the rules text of each
// mode, the join parameters of a listed room and the room quick join picks.
#pragma once

#include <string>
#include <vector>

#include "platform/net/RoomTypes.h"

namespace sf {
class Random;
}

// The logical render size for a screen of w × h pixels: the long side becomes 1000, the short
// side keeps the screen's proportion (rounded down).
struct LogicalSize {
    int width = 0, height = 0;
    bool operator==(const LogicalSize&) const = default;
};
LogicalSize LobbyResolution(int screenWidth, int screenHeight);

// Kills needed for the next level.
inline int ExpKill(int level) {
    return level * 4 + 4;
}
// One level is gained per start when the kills counted reach what the level needs; the
// surplus is dropped.
struct LevelState {
    int level = 0;
    int killSayLevel = 0;
    bool gained = false;
};
LevelState ApplyLevelUp(int level, int killSayLevel);

// A stored choice as an index into a list of `length`: `fallback` when absent or outside it.
int CheckedIndex(bool stored, int value, int length, int fallback);

// A room name as a player typed it: trimmed, control characters dropped, at most 13 code
// points; an empty result becomes "Room" and five random digits.
constexpr size_t kRoomNameMaxCodePoints = 13;
std::string CleanRoomName(const std::string& typed, sf::Random& random);
std::string RandomRoomName(sf::Random& random);

// What the loading screen tells of a mode's rules ("NORMAL", "TDM", anything else free for all).
std::string RulesText(const std::string& gameMode);

// The seven parameters of one join-or-create request.
struct RoomRequest {
    std::string roomName;
    std::string mapName;
    int maxPlayers = 10;
    std::string gameMode;
    std::string specMode;
    float roundDuration = 240;
    int killLimit = -1;
};
// The request that joins a listed room (and recreates it with the same rules should it have
// gone meanwhile): a missing or unusable "RoundDuration" falls back to the mode's.
RoomRequest RequestForRoom(const sf::RoomInfo& room);

bool RoomFull(const sf::RoomInfo& room);
bool RoomPrivate(const sf::RoomInfo& room);
// The first room of the list that is neither full nor private; -1 when none.
int QuickJoinPick(const std::vector<sf::RoomInfo>& rooms);
// The room named exactly `name`; -1 when none.
int FindRoomNamed(const std::vector<sf::RoomInfo>& rooms, const std::string& name);
