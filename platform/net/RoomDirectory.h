// What a relay shares with the other relays of a deployment: its own record (address, load,
// players online, rooms) and the names of its rooms, which must stay unique across relays.
// The relay core talks only to this interface and never waits on it: records are published
// and read in the background, and name claims are answered later through TakeAnswers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/net/RoomTypes.h"

namespace sf {

// One room as the lobbies of every relay list it, in its version's lobby.
struct DirectoryRoom {
    std::string version;
    RoomInfo info;
};

struct RelayRecord {
    // Where clients reach the relay ("host:port"); also its name in the directory.
    std::string address;
    // Connections it serves at most, and now.
    int capacity = 0;
    int load = 0;
    // Players in the lobby or a room, per version string.
    std::map<std::string, int> online;
    // Visible rooms only.
    std::vector<DirectoryRoom> rooms;
};

enum class ClaimResult {
    Granted,
    // Another relay holds the name; `holder` says which.
    Taken,
    // The directory did not answer: the relay decides alone.
    Unreachable,
};

struct ClaimAnswer {
    uint64_t ticket = 0;
    ClaimResult result = ClaimResult::Unreachable;
    std::string holder;
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    // Replaces the record the relay keeps in the directory; written with an expiry and
    // refreshed, so a relay that dies disappears on its own.
    virtual void Publish(RelayRecord self) = 0;
    // The other live relays as last read; empty while the directory cannot be reached.
    virtual std::vector<RelayRecord> Others() const = 0;
    // Asks for a room name of a version's lobby; the answer comes back with `ticket`.
    virtual void Claim(uint64_t ticket, const std::string& version, const std::string& name) = 0;
    // Gives a name back (the room closed); only a name this relay holds is released.
    virtual void Release(const std::string& version, const std::string& name) = 0;
    // Answers to claims that have come in since the last call, oldest first.
    virtual void TakeAnswers(std::vector<ClaimAnswer>& out) = 0;
};

}  // namespace sf
