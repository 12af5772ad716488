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
    // Rooms listed in one room-list message, and its size: a small request never earns a
    // large answer. The rest of a long list is fetched page by page.
    size_t maxListedRooms = 400;
    size_t maxRoomListBytes = 16 * 1024;
    // Room-list bytes one peer may be sent per second; requests beyond it are answered once
    // the budget allows, all of them with one reply.
    double roomListBytesPerSecond = 64 * 1024;
    // Buffered calls and creations kept for joiners, per room and per sender in a room.
    // Past a cap the call or creation is refused and its sender told.
    size_t maxBufferedPerRoom = 4096;
    size_t maxBufferedBytesPerRoom = 4 * 1024 * 1024;
    size_t maxBufferedPerSender = 2048;
    size_t maxBufferedBytesPerSender = 2 * 1024 * 1024;

    // What one peer may send. Past a rate its messages are dropped; a peer that goes on
    // sending past it for a second's worth more is disconnected. Messages are counted one by
    // one, however many share a packet. An honest master with bots sends a few hundred a second.
    double maxMessagesPerSecond = 1000;
    double maxBytesPerSecond = 512 * 1024;
    // Bytes waiting to go out to one peer: a peer that does not take them (a slow or stalled
    // reader) is disconnected past this, so it cannot make the relay grow.
    size_t maxQueuedBytesPerPeer = 8 * 1024 * 1024;
    // Seconds a new connection has to say hello before it is dropped.
    double helloDeadline = 5.0;
    // Connections, open or half-open, from one network address (ENet only).
    size_t maxPeersPerAddress = 16;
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
