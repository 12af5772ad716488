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
#include "platform/net/RoomDirectory.h"
#include "platform/net/Transport.h"

namespace sf {

class RelayOutput {
public:
    virtual ~RelayOutput() = default;
    virtual void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) = 0;
    // After what was already sent to the peer has left.
    virtual void Disconnect(PeerId peer) = 0;
    // At once, throwing away what still waits to go to the peer.
    virtual void Drop(PeerId peer) { Disconnect(peer); }
    // Bytes sent to the peer that it has not taken yet.
    virtual size_t QueuedBytes(PeerId /*peer*/) const { return 0; }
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
    // Time-driven rules: hello deadlines, outgoing queues, held-back room lists. Call it often
    // (every service round); it does its sweep a few times a second.
    void Tick();

    double ServerTime() const;
    const NetLimits& limits() const { return limits_; }
    size_t peerCount() const { return peers_.size(); }
    size_t roomCount() const { return roomCount_; }
    // Shares the rooms with the other relays of the directory (nullptr: this relay alone).
    // `address` is where clients reach this relay ("host:port"); the directory must outlive
    // the core.
    void SetDirectory(RoomDirectory* directory, std::string address);
    // For logs and tests: nullptr when absent.
    const RelayRoom* FindRoom(const std::string& version, const std::string& name) const;

private:
    void Handle(RelayPeer& peer, Message& m);
    void Kick(RelayPeer& peer, const std::string& reason);
    // Removes the peer from the relay's records (its room must be left first).
    void Forget(PeerId id);
    // Without a goodbye: what waits for the peer is thrown away with it.
    void DropNow(RelayPeer& peer, const std::string& reason);
    // Charges one message of `bytes` to the peer's input budget; false when it is over and
    // the message must be dropped. May disconnect the peer (check that it still exists).
    bool AdmitInput(RelayPeer& peer, size_t bytes);
    void HandleHello(RelayPeer& peer, const Message& m);
    void HandleCreate(RelayPeer& peer, const Message& m, FailedOp op);
    // The name is this relay's to use: makes the room and puts the peer in it.
    void CreateRoomNow(RelayPeer& peer, const std::string& name, const Message& m);
    // `redirected`: the request may not be sent on to another relay.
    void HandleJoin(RelayPeer& peer, const std::string& name, FailedOp op, bool redirected);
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
    // Answers at once when the peer's room-list budget allows, else once it does.
    void SendRoomList(RelayPeer& peer, int32_t first = 0);
    void AnswerRoomList(RelayPeer& peer);
    // The room's list entry, encoded when it is first needed after a change.
    const std::vector<uint8_t>& ListEntryBytes(RelayRoom& room) const;
    Value PlayerEntry(const RelayPeer& p) const;

    // --- the directory shared with other relays ---
    struct PendingCreate {
        PeerId peer = 0;
        std::string name;
        Message request;
        FailedOp op = FailedOp::Create;
    };
    void ServiceDirectory();
    void PublishToDirectory();
    void OnClaimAnswer(const ClaimAnswer& answer);
    // A room of another relay in the version's lobby; nullptr when none is known.
    const DirectoryRoom* FindRemoteRoom(const std::string& version, const std::string& name,
                                        std::string* address) const;
    // Another relay that is less loaded than this one would be with the requester gone;
    // empty when this relay is the place.
    std::string LeastLoadedOther() const;
    // Tells the peer to take its room request to the relay at `address`.
    void Redirect(RelayPeer& peer, const std::string& address, const char* why);
    // Peers here, less those sent on to another relay and not gone yet.
    size_t Load() const { return peers_.size() - leaving_; }

    void SendTo(const RelayPeer& peer, const Message& m, bool reliable = true);
    void SendBytes(const RelayPeer& peer, const std::vector<uint8_t>& bytes, bool reliable);
    // To every player of the room but `except` (0: nobody is left out).
    void Broadcast(const RelayRoom& room, const std::vector<uint8_t>& bytes, PeerId except,
                   bool reliable = true);
    // To the sender's team-mates (not the sender) by their "Team" player property.
    void SendToTeam(const RelayRoom& room, const RelayPeer& sender,
                    const std::vector<uint8_t>& bytes);
    // Whether the room and the sender have room for one more buffered event of `bytes`;
    // when not, the event is refused: logged, and the sender told.
    bool AdmitBuffered(RelayPeer& sender, const Message& m, RefusedEvent what, size_t bytes);
    void Buffer(RelayRoom& room, RelayPeer& sender, int32_t objectId, std::vector<uint8_t> bytes);
    template <typename Pred>
    void EraseBuffered(RelayRoom& room, Pred pred);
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
    // version -> creation order -> room: the room list's order, kept as rooms come and go so
    // that a list (one goes to every peer that says hello) needs no sort.
    std::map<std::string, std::map<uint64_t, RelayRoom*>> listOrder_;
    // Greeted peers per version, kept as they come and go: counting them for every list made
    // each hello cost as much as the peers connected.
    std::unordered_map<std::string, size_t> online_;
    size_t roomCount_ = 0;
    uint64_t roomOrder_ = 0;
    uint64_t generatedNames_ = 0;
    double lastSweep_ = -1e9;

    RoomDirectory* directory_ = nullptr;
    std::string address_;
    // The other relays as last read from the directory, their loads counting the peers this
    // relay has sent them since, so that a burst of creations does not all go to the relay
    // the figures last showed emptiest.
    std::vector<RelayRecord> others_;
    size_t leaving_ = 0;
    double lastPublish_ = -1e9;
    uint64_t nextTicket_ = 0;
    std::map<uint64_t, PendingCreate> pending_;
    std::vector<ClaimAnswer> answers_;
};

}  // namespace sf
