// What the relay keeps per connected peer and per room. Plain records; RelayCore owns the rules.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Value.h"
#include "platform/net/Transport.h"

namespace sf {

struct RelayRoom;

// A budget that refills at a steady rate up to a burst: the relay's rate limits.
struct TokenBucket {
    double tokens = 0;
    double last = 0;
    void Refill(double now, double rate, double burst) {
        tokens = std::min(burst, tokens + (now - last) * rate);
        last = now;
    }
};

struct RelayPeer {
    PeerId id = 0;
    double connectedAt = 0;
    // Set by Hello; nothing else is accepted before it.
    bool greeted = false;
    std::string version;
    std::string nickname;
    RelayRoom* room = nullptr;
    int32_t number = 0;
    ValueTable properties;

    // Input limits: messages and bytes per second, and what was dropped in the running second.
    TokenBucket messages;
    TokenBucket bytes;
    double dropWindowStart = 0;
    size_t droppedMessages = 0;
    size_t droppedBytes = 0;
    // Room-list replies: a budget of bytes, and a request held back until it allows.
    TokenBucket listBytes;
    bool listPending = false;
    int32_t listFirst = 0;
    // A room creation waits for the directory's answer on its name.
    bool claimPending = false;
    // Sent on to another relay of the directory: its connection here is about to end.
    bool leaving = false;
    // Its hello said it follows a second redirect, to the holder of a room's name.
    bool followsHolder = false;
    // What this peer keeps in its room's buffer.
    size_t bufferedEvents = 0;
    size_t bufferedBytes = 0;
};

struct RelayObject {
    int32_t owner = 0;
};

// A call or creation kept for players who join later, already encoded.
struct BufferedEvent {
    int32_t sender = 0;
    int32_t objectId = 0;
    std::vector<uint8_t> bytes;
};

struct RelayRoom {
    std::string name;
    std::string version;
    uint64_t createdOrder = 0;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    // Remove a leaving player's networked objects and buffered calls.
    bool cleanupOnLeave = true;
    ValueTable properties;
    // Keys of `properties` shown in the lobby's room list, in the order given at creation.
    std::vector<std::string> lobbyKeys;
    // The room's entry of the lobby list, encoded once for every list sent; emptied when what
    // it shows changes (players, room properties).
    std::vector<uint8_t> listEntry;
    // In join order.
    std::vector<RelayPeer*> players;
    int32_t master = 0;
    int32_t nextNumber = 1;
    std::map<int32_t, RelayObject> objects;
    std::deque<BufferedEvent> buffered;
    size_t bufferedBytes = 0;

    RelayPeer* Player(int32_t number) const {
        for (RelayPeer* p : players)
            if (p->number == number) return p;
        return nullptr;
    }
};

}  // namespace sf
