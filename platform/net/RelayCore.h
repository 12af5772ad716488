// The relay without sockets: lobbies per version string, rooms, players, shared properties,
// the master client, remote calls, buffered events, networked objects, the state stream and
// server time. A transport feeds it connects, disconnects and bytes; it answers through
// RelayOutput. Every delivered message carries the true sender's number, set here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/NetLimits.h"
#include "platform/net/Protocol.h"
#include "platform/net/RelayRoom.h"
#include "platform/net/Transport.h"

namespace sf {

class RelayOutput {
public:
    virtual ~RelayOutput() = default;
    virtual void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) = 0;
    virtual void Disconnect(PeerId peer) = 0;
};

// Room options as they travel in the create requests.
namespace room_option {
inline constexpr const char* kMaxPlayers = "maxPlayers";
inline constexpr const char* kOpen = "isOpen";
inline constexpr const char* kVisible = "isVisible";
inline constexpr const char* kCleanup = "cleanupCacheOnLeave";
// A table of key -> position in the lobby-visible list.
inline constexpr const char* kLobbyKeys = "lobbyProperties";
}  // namespace room_option

// A property table (player or room) is refused past this encoded size, so that a room's
// snapshot always fits one message.
constexpr size_t kMaxPropertyTableBytes = 6 * 1024;

class RelayCore {
public:
    // `clock` gives seconds; server time counts from its value at construction.
    RelayCore(RelayOutput& output, Log& log, std::function<double()> clock, NetLimits limits = {});

    void OnConnect(PeerId peer);
    void OnDisconnect(PeerId peer);
    void OnReceive(PeerId peer, const uint8_t* data, size_t size);

    double ServerTime() const;
    const NetLimits& limits() const { return limits_; }
    size_t peerCount() const { return peers_.size(); }
    size_t roomCount() const { return roomCount_; }
    // For logs and tests: nullptr when absent.
    const RelayRoom* FindRoom(const std::string& version, const std::string& name) const;

private:
    void Handle(RelayPeer& peer, Message& m);
    void Kick(RelayPeer& peer, const std::string& reason);
    void HandleHello(RelayPeer& peer, const Message& m);
    void HandleCreate(RelayPeer& peer, const Message& m, FailedOp op);
    void HandleJoin(RelayPeer& peer, const std::string& name, FailedOp op);
    void HandleJoinRandom(RelayPeer& peer, const Message& m);
    void HandleSetProperties(RelayPeer& peer, Message& m);
    void HandleRpc(RelayPeer& peer, Message& m);
    void HandleCreateObject(RelayPeer& peer, Message& m);
    void HandleDestroyObject(RelayPeer& peer, Message& m);
    void HandleStream(RelayPeer& peer, Message& m);
    void HandleSetMaster(RelayPeer& peer, const Message& m);

    void Fail(RelayPeer& peer, FailedOp op, FailReason reason, const std::string& text);
    // Checks open, full and number space; false after sending the failure.
    bool CanJoin(RelayPeer& peer, const RelayRoom& room, FailedOp op);
    void EnterRoom(RelayPeer& peer, RelayRoom& room);
    void LeaveRoom(RelayPeer& peer);
    void SendRoomList(RelayPeer& peer);
    Value PlayerEntry(const RelayPeer& p) const;

    void SendTo(const RelayPeer& peer, const Message& m, bool reliable = true);
    void SendBytes(const RelayPeer& peer, const std::vector<uint8_t>& bytes, bool reliable);
    // To every player of the room but `except` (0: nobody is left out).
    void Broadcast(const RelayRoom& room, const std::vector<uint8_t>& bytes, PeerId except,
                   bool reliable = true);
    void Buffer(RelayRoom& room, int32_t sender, int32_t objectId, std::vector<uint8_t> bytes);
    void PurgeObject(RelayRoom& room, int32_t objectId);
    double ClampSentTime(double t) const;

    RelayOutput& output_;
    Log& log_;
    std::function<double()> clock_;
    double start_;
    NetLimits limits_;
    std::unordered_map<PeerId, std::unique_ptr<RelayPeer>> peers_;
    // version -> room name -> room.
    std::map<std::string, std::map<std::string, std::unique_ptr<RelayRoom>>> lobbies_;
    size_t roomCount_ = 0;
    uint64_t roomOrder_ = 0;
    uint64_t generatedNames_ = 0;
};

}  // namespace sf
