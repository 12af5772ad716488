// The game's side of the relay, one per context (context.AddService<NetworkClient>(context)).
// Connection state machine, lobby, rooms, players and properties, master client, remote calls,
// networked objects, the state stream, server time and round-trip time. Incoming messages are
// handled in the frame's network phase, in arrival order, unless dispatch is paused; the state
// streams of owned objects go out at the send rate at the end of the frame.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/CallInfo.h"
#include "platform/engine/LogThrottle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Subsystem.h"
#include "platform/net/NetLimits.h"
#include "platform/net/NetworkListener.h"
#include "platform/net/Protocol.h"
#include "platform/net/RoomTypes.h"
#include "platform/net/Transport.h"

namespace sf {

class Context;
class Node;
class NetworkIdentity;

// The states the lobby reads. InitializingApplication: no transport has been set up yet.
enum class ClientState {
    Disconnected,
    Connecting,
    Connected,
    Disconnecting,
    InitializingApplication
};

struct NetworkClientOptions {
    // Seconds; default: the context's unscaled clock.
    std::function<double()> clock;
    NetLimits limits;
    double pingInterval = 1.0;
    // State-stream messages per second for owned objects.
    double sendRate = 20;
    // A connection that was up and went down on its own (not asked for, not kicked) is tried
    // again every `reconnectInterval` seconds for `reconnectSeconds`, and the room it was in
    // rejoined; 0 turns this off.
    double reconnectSeconds = 10;
    double reconnectInterval = 1;
};

class NetworkClient : public Subsystem {
public:
    using TransportFactory = std::function<std::unique_ptr<ClientTransport>()>;
    // A transport to the relay at "host:port"; nullptr when it cannot be made.
    using RelayFactory = std::function<std::unique_ptr<ClientTransport>(const std::string&)>;

    explicit NetworkClient(Context& context, NetworkClientOptions options = {});
    ~NetworkClient() override;
    NetworkClient(const NetworkClient&) = delete;
    NetworkClient& operator=(const NetworkClient&) = delete;

    // Where Connect goes: a new transport per connection.
    void SetTransportFactory(TransportFactory factory);
    // Where a room request is sent on when its relay says the room is served by another one
    // of the deployment: the client moves its connection there and asks again. Without it a
    // request sent on fails.
    void SetRelayFactory(RelayFactory factory) { relayFactory_ = std::move(factory); }
    // The relay moved to last ("" before any move or once that connection has ended): a lost
    // link is got back there; a connection made after it ended goes to the relay the game
    // was given.
    const std::string& relayAddress() const { return relayAddress_; }
    // Between a relay's redirect and the request reaching the relay it named.
    bool moving() const { return moving_; }
    // The live connection's transport, nullptr when disconnected.
    ClientTransport* transport() const { return transport_.get(); }

    // --- connection ---
    // Starts connecting with the game's version string; false (and nothing happens) unless
    // the state is Disconnected.
    bool Connect(const std::string& version);
    void Disconnect();
    ClientState state() const { return state_; }
    bool connected() const { return state_ == ClientState::Connected; }
    const std::string& gameVersion() const { return version_; }

    void SetNickname(const std::string& nickname);
    const std::string& nickname() const { return nickname_; }

    // Between losing an established connection and getting it back (or giving up).
    bool reconnecting() const { return reconnecting_; }

    // --- lobby ---
    // Asks for the room list from its `first` entry on; a long list comes in pages.
    void RefreshRoomList(int first = 0);
    const std::vector<RoomInfo>& roomList() const { return roomList_; }
    // Visible rooms in the lobby, and where the last page started.
    int roomListTotal() const { return roomListTotal_; }
    int roomListFirst() const { return roomListFirst_; }
    int playersOnline() const { return playersOnline_; }
    // Outcomes arrive as OnJoinedRoom or the matching failure; false when not sent.
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name);
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options);
    // A room that holds every key/value of `expected`.
    bool JoinRandomRoom(const ValueTable& expected = {});
    bool LeaveRoom();

    // --- the room ---
    bool inRoom() const { return inRoom_; }
    const std::string& roomName() const { return roomName_; }
    int roomMaxPlayers() const { return roomMaxPlayers_; }
    const ValueTable& roomProperties() const { return roomProperties_; }
    // Merged into the table, applied and raised here at once, then sent to the others.
    void SetRoomProperties(const ValueTable& changes);

    int localNumber() const { return localNumber_; }
    const NetPlayer* localPlayer() const { return FindPlayer(localNumber_); }
    const NetPlayer* FindPlayer(int number) const;
    // In join order.
    std::vector<const NetPlayer*> players() const;
    // The player after `number` in join order, wrapping round; nullptr outside a room.
    const NetPlayer* NextPlayer(int number) const;
    void SetPlayerProperties(int number, const ValueTable& changes);

    bool isMasterClient() const { return inRoom_ && masterNumber_ == localNumber_; }
    int masterClientNumber() const { return masterNumber_; }
    // Only the master may hand the role over; false when not sent.
    bool SetMasterClient(int number);

    // --- remote calls ---
    // "All", "all-buffered" and "team" run here at once as well.
    void Rpc(int objectId, const std::string& method, RpcTarget target,
             std::vector<Value> args = {});

    // --- networked objects ---
    // Instantiates the template here and on every other client; nullptr outside a room or
    // for an unknown template.
    Node* NetworkCreate(const std::string& templateName, Vec3 position, Quat rotation);
    // Owner or master only.
    void NetworkDestroy(Node* node);
    NetworkIdentity* FindObject(int id) const;

    // --- time ---
    // Seconds since the relay started, as estimated here.
    double serverTime() const;
    // Seconds; 0 before the first answer to a ping.
    double roundTripTime() const { return rtt_; }

    // --- dispatch ---
    void PauseDispatch() { paused_ = true; }
    void ResumeDispatch() { paused_ = false; }
    bool dispatchPaused() const { return paused_; }

    // --- lobby facts ---
    // The relay the client talks to, as the lobby's region label shows it.
    void SetRegionName(std::string name) { regionName_ = std::move(name); }
    const std::string& regionName() const { return regionName_; }
    // Seconds a connection is kept while the application is in the background.
    void SetBackgroundTimeout(float seconds) { backgroundTimeout_ = seconds; }
    float backgroundTimeout() const { return backgroundTimeout_; }

    void AddListener(NetworkListener* listener);
    void RemoveListener(NetworkListener* listener);

    void DispatchNetwork() override;
    void EndFrame() override;

private:
    friend class NetworkIdentity;
    struct Incoming {
        enum Kind { Msg, Up, Down } kind = Msg;
        Message message;
        bool wasConnected = false;
        bool requested = false;
    };

    double Now() const;
    void Register(NetworkIdentity& identity);
    void Unregister(NetworkIdentity& identity);
    void PollTransport();
    void Handle(Incoming& in);
    void HandleMessage(Message& m);
    void HandleDown(bool wasConnected, bool requested);
    void HandleJoined(Message& m);
    void HandleCreate(const Message& m);
    void HandleDestroy(const Message& m);
    void HandleStream(Message& m);
    void HandleFailure(const Message& m);
    void HandlePong(const Message& m);
    void HandleRefused(const Message& m);
    void HandleRedirect(const Message& m);
    // The room request under way failed; raises the notification of its kind.
    void FailRequest(FailedOp op, FailReason reason, const std::string& text);
    bool SendRequest(const Message& m);
    void StartReconnect();
    void TryReconnect();
    // The reconnection is over without a room to go back to: the game leaves the match.
    void GiveUpRejoin(const std::string& why);
    void DeliverCall(int objectId, const std::string& method, const CallInfo& call);
    void ApplyProperties(int number, const ValueTable& changes);
    void ClearRoom(bool destroyObjects);
    void SendPing();
    void WriteStreams();
    bool Send(const Message& m, bool reliable = true);
    bool CanStartRoomOp(const char* what) const;
    Message RoomRequest(MsgKind kind, const std::string& name, const RoomOptions& options) const;
    template <typename F>
    void Notify(F&& fn);

    Context& context_;
    NetworkClientOptions options_;
    TransportFactory factory_;
    RelayFactory relayFactory_;
    // The relay the game was given; connections go back there once a moved one has ended.
    TransportFactory homeFactory_;
    std::string relayAddress_;
    // The last room request, sent again to the relay a redirect names.
    Message request_;
    // Redirects it has followed.
    int requestMoves_ = 0;
    bool moving_ = false;
    std::unique_ptr<ClientTransport> transport_;
    ClientState state_ = ClientState::InitializingApplication;
    std::string version_;
    std::string nickname_;
    std::deque<Incoming> inbox_;
    std::vector<TransportEvent> events_;
    bool paused_ = false;
    std::string regionName_ = "local";
    float backgroundTimeout_ = 60;
    std::vector<NetworkListener*> listeners_;
    // Lines about what peers and the relay send us, which they can make as often as they like.
    LogThrottle peerLog_;
    bool kicked_ = false;
    bool reconnecting_ = false;
    double reconnectDeadline_ = 0;
    double nextReconnect_ = 0;
    // The room to rejoin once reconnected ("" when we were in the lobby).
    std::string rejoinRoom_;

    std::vector<RoomInfo> roomList_;
    int roomListTotal_ = 0;
    int roomListFirst_ = 0;
    int playersOnline_ = 0;
    bool roomOpPending_ = false;
    bool leaving_ = false;

    bool inRoom_ = false;
    std::string roomName_;
    int roomMaxPlayers_ = 0;
    ValueTable roomProperties_;
    std::map<int, NetPlayer> players_;  // player numbers grow in join order
    int localNumber_ = 0;
    int masterNumber_ = 0;
    int32_t nextObject_ = 1;
    std::map<int32_t, Ref<NetworkIdentity>> objects_;

    double lastPing_ = -1e9;
    int pingsSent_ = 0;
    double rtt_ = 0;
    double offset_ = 0;
    // Recent (round trip, clock offset) samples; the offset of the fastest one is used.
    std::deque<std::pair<double, double>> samples_;
    double streamAccumulator_ = 0;
    double lastStreamClock_ = -1;
};

}  // namespace sf
