// Caps on everything that crosses the wire. Input beyond them is rejected, never truncated:
// a peer that sends an oversized message is misbehaving and is disconnected.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sf {

struct NetLimits {
    size_t maxMessageBytes = 256 * 1024;
    size_t maxStringBytes = 2048;
    size_t maxArrayLength = 1024;
    size_t maxTableKeys = 64;
    // Tables inside tables; the room list and player entries need two levels.
    int maxDepth = 4;
    size_t maxRooms = 1000;
    int maxPlayersPerRoom = 32;
    size_t maxPeers = 4000;
    size_t maxNicknameBytes = 64;
    size_t maxRoomNameBytes = 128;
    // Rooms listed in one room-list message.
    size_t maxListedRooms = 400;
    // Buffered calls and creations a room keeps for joiners.
    size_t maxBufferedPerRoom = 4096;
};

// Networked objects: ids below this are fixed ids the game gives to objects it creates
// locally (the room controller, the planted bomb); from it on every player owns a block.
constexpr int32_t kIdBlockSize = 65536;
// Player numbers never exceed this, so that a player's id block fits in an int32.
constexpr int32_t kMaxPlayerNumber = 32767;

inline int32_t IdBlockOwner(int32_t id) {
    return id >= kIdBlockSize ? id / kIdBlockSize : 0;
}

}  // namespace sf
