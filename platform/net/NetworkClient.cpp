// Client API of the relay (see NetworkClient.h).
#include "platform/net/NetworkClient.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Context.h"
#include "platform/net/NetStream.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/net/RelayCore.h"
#include "platform/net/ValueCodec.h"

namespace sf {

namespace {

// Relays one room request may be sent to after the first (see kRedirectedRequest).
constexpr int kMaxRequestMoves = 2;
// The first pings come quickly so that server time is good soon after connecting.
constexpr int kQuickPings = 3;
// Seconds between pings until kQuickPings have gone out; after that options_.pingInterval applies.
constexpr double kQuickPingInterval = 0.1;
// HandlePong keeps this many of the latest round trips and takes the server time from the quickest
// of them.
constexpr size_t kTimeSamples = 8;

// Which failure a room request raises.
FailedOp OpOf(MsgKind kind) {
    switch (kind) {
        case MsgKind::CreateRoom:
            return FailedOp::Create;
        case MsgKind::JoinRoom:
            return FailedOp::Join;
        case MsgKind::JoinOrCreate:
            return FailedOp::JoinOrCreate;
        default:
            return FailedOp::JoinRandom;
    }
}

// An entry that is not a table, or has no number, comes back as player 0. Callers treat numbers of
// 0 and below as invalid and skip them.
NetPlayer PlayerFromEntry(const Value& entry) {
    NetPlayer p;
    if (const ValueTable* t = entry.GetTable()) {
        p.number = Lookup(*t, "n").value_or(Value(0)).AsInt(0);
        p.nickname = Lookup(*t, "nick").value_or(Value("")).AsString();
        if (auto props = Lookup(*t, "p"); props && props->GetTable())
            p.properties = *props->GetTable();
    }
    return p;
}

}  // namespace

// A listener takes itself off the list, so the client keeps no pointer to a destroyed one.
NetworkListener::~NetworkListener() {
    if (client_) client_->RemoveListener(this);
}

NetworkClient::NetworkClient(Context& context, NetworkClientOptions options)
    : context_(context),
      options_(std::move(options)),
      peerLog_(context.log, [this] { return Now(); }) {
    // Now() calls the clock unchecked, so an empty one is replaced by the context's unscaled time.
    // The lambda holds a reference, which means the context must outlive this client.
    if (!options_.clock)
        options_.clock = [&context] { return context.time.unscaledTimeAsDouble(); };
}

NetworkClient::~NetworkClient() {
    // Listeners may outlive the client; clearing their back pointer keeps their destructor from
    // calling into it.
    for (NetworkListener* l : listeners_)
        l->client_ = nullptr;
    if (transport_) transport_->Disconnect();
}

void NetworkClient::SetTransportFactory(TransportFactory factory) {
    factory_ = std::move(factory);
    // HandleRedirect replaces factory_ with one for another relay. This copy lets HandleDown go
    // back to the relay the game was given.
    homeFactory_ = factory_;
    relayAddress_.clear();
    if (state_ == ClientState::InitializingApplication) state_ = ClientState::Disconnected;
}

double NetworkClient::Now() const {
    return options_.clock();
}

// A listener belongs to one client at a time, since it has a single client_ pointer: adding it
// here takes it off another client. Null and repeated adds are ignored.
void NetworkClient::AddListener(NetworkListener* listener) {
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
        return;
    if (listener->client_ && listener->client_ != this) listener->client_->RemoveListener(listener);
    listener->client_ = this;
    listeners_.push_back(listener);
}

void NetworkClient::RemoveListener(NetworkListener* listener) {
    std::erase(listeners_, listener);
    if (listener && listener->client_ == this) listener->client_ = nullptr;
}

// Calls fn for the listeners registered when the walk starts. One added by a handler hears the
// next notification, and one removed by a handler is skipped without its pointer being used.
template <typename F>
void NetworkClient::Notify(F&& fn) {
    // A handler may add or remove listeners (or be destroyed): walk a copy, skip the removed.
    auto copy = listeners_;
    for (NetworkListener* l : copy)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) fn(*l);
}

// --- connection ---

bool NetworkClient::Connect(const std::string& version) {
    // A try under way, a reconnect and a Disconnect not yet dispatched all hold another state, so
    // none of them can be started over by a second Connect.
    if (state_ != ClientState::Disconnected) {
        context_.log.Warning("NetworkClient: connect ignored while not disconnected");
        return false;
    }
    if (version.empty() || version.size() > 64) {
        context_.log.Error("NetworkClient: bad version string");
        return false;
    }
    // Each connection gets a new transport. True from this method means only that the attempt has
    // begun; OnConnected follows once the relay's Welcome is handled.
    transport_ = factory_ ? factory_() : nullptr;
    if (!transport_) {
        context_.log.Error("NetworkClient: no transport to connect with");
        return false;
    }
    version_ = version;
    state_ = ClientState::Connecting;
    // Flags left from the last connection would change how HandleDown reads a failure of this one:
    // kicked_ would stop a reconnect, and moving_ would report a failed redirect.
    kicked_ = false;
    moving_ = false;
    reconnecting_ = false;
    rejoinRoom_.clear();
    inbox_.clear();
    samples_.clear();
    rtt_ = 0;
    pingsSent_ = 0;
    transport_->Connect();
    return true;
}

void NetworkClient::Disconnect() {
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting ||
        state_ == ClientState::InitializingApplication)
        return;
    state_ = ClientState::Disconnecting;
    // No more tries; the room being rejoined (if any) is left with the Down below.
    reconnecting_ = false;
    moving_ = false;
    if (transport_) transport_->Disconnect();
    inbox_.clear();
    // The end is queued like an event from the transport, so listeners hear of it from
    // DispatchNetwork and not inside this call. While dispatch is paused it waits in the inbox.
    Incoming down;
    down.kind = Incoming::Down;
    down.requested = true;
    down.wasConnected = true;
    inbox_.push_back(std::move(down));
}

// The name changes locally at once and goes to the relay if there is a connection. Without one it
// is kept and travels in the next Hello. The limit counts bytes, not characters.
void NetworkClient::SetNickname(const std::string& nickname) {
    if (nickname.size() > options_.limits.maxNicknameBytes) {
        context_.log.Error("NetworkClient: nickname too long; not changed");
        return;
    }
    nickname_ = nickname;
    if (inRoom_)
        if (auto it = players_.find(localNumber_); it != players_.end())
            it->second.nickname = nickname;
    if (connected()) {
        Message m;
        m.kind = MsgKind::SetNickname;
        m.text = nickname;
        Send(m);
    }
}

// True means the message was handed to the transport, not that it arrived. The check is on the
// transport's connection and not on state_, because Hello has to go out while the state is still
// Connecting.
bool NetworkClient::Send(const Message& m, bool reliable) {
    if (!transport_ || !transport_->connected()) return false;
    auto bytes = EncodeMessage(m);
    if (bytes.size() > options_.limits.maxMessageBytes) {
        context_.log.Error(std::string("NetworkClient: ") + MsgKindName(m.kind) +
                           " message too large; not sent");
        return false;
    }
    transport_->Send(bytes, reliable);
    return true;
}

// --- lobby ---

void NetworkClient::RefreshRoomList(int first) {
    Message m;
    m.kind = MsgKind::ListRooms;
    // A negative start is taken as the beginning of the list.
    m.code = std::max(0, first);
    if (connected()) Send(m);
}

bool NetworkClient::CanStartRoomOp(const char* what) const {
    if (!connected()) {
        context_.log.Warning(std::string("NetworkClient: ") + what + " needs a connection");
        return false;
    }
    // One room operation at a time: a second request sent before the answer to the first would
    // overwrite request_, which a redirect sends again.
    if (inRoom_ || roomOpPending_ || leaving_) {
        context_.log.Warning(std::string("NetworkClient: ") + what +
                             " while in or entering a room");
        return false;
    }
    return true;
}

// Room settings go in table and the custom properties in table2, so a custom property cannot
// collide with a setting of the same name.
Message NetworkClient::RoomRequest(MsgKind kind, const std::string& name,
                                   const RoomOptions& options) const {
    Message m;
    m.kind = kind;
    m.text = name;
    m.table[room_option::kMaxPlayers] = Value(static_cast<int32_t>(options.maxPlayers));
    m.table[room_option::kOpen] = Value(options.isOpen);
    m.table[room_option::kVisible] = Value(options.isVisible);
    m.table[room_option::kCleanup] = Value(options.cleanupCacheOnLeave);
    // The lobby property names travel as keys with their position as value: a list of map and mode
    // becomes map = 0, mode = 1.
    ValueTable keys;
    for (size_t i = 0; i < options.lobbyProperties.size(); ++i)
        keys[options.lobbyProperties[i]] = Value(static_cast<int32_t>(i));
    m.table[room_option::kLobbyKeys] = Value(std::move(keys));
    m.table2 = options.customProperties;
    return m;
}

bool NetworkClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!CanStartRoomOp("create room")) return false;
    // Checked here so that an oversized request fails at once with a log line and no
    // OnCreateRoomFailed; callers must look at the result.
    if (!FitsLimits(options.customProperties, options_.limits) ||
        name.size() > options_.limits.maxRoomNameBytes) {
        context_.log.Error("NetworkClient: room request beyond the relay's limits");
        return false;
    }
    return SendRequest(RoomRequest(MsgKind::CreateRoom, name, options));
}

bool NetworkClient::JoinRoom(const std::string& name) {
    if (!CanStartRoomOp("join room")) return false;
    Message m;
    m.kind = MsgKind::JoinRoom;
    m.text = name;
    return SendRequest(m);
}

bool NetworkClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    if (!CanStartRoomOp("join or create room")) return false;
    if (!FitsLimits(options.customProperties, options_.limits) ||
        name.size() > options_.limits.maxRoomNameBytes) {
        context_.log.Error("NetworkClient: room request beyond the relay's limits");
        return false;
    }
    return SendRequest(RoomRequest(MsgKind::JoinOrCreate, name, options));
}

bool NetworkClient::JoinRandomRoom(const ValueTable& expected) {
    if (!CanStartRoomOp("join random room")) return false;
    Message m;
    m.kind = MsgKind::JoinRandom;
    m.table2 = expected;
    return SendRequest(m);
}

// Keeps a copy of the request, since a redirect makes the client send it again on another relay.
// requestMoves_ starts from zero for each new request and bounds how often that happens.
bool NetworkClient::SendRequest(const Message& m) {
    requestMoves_ = 0;
    roomOpPending_ = Send(m);
    if (roomOpPending_) request_ = m;
    return roomOpPending_;
}

bool NetworkClient::LeaveRoom() {
    if (!inRoom_ || leaving_) return false;
    Message m;
    m.kind = MsgKind::LeaveRoom;
    if (!Send(m)) return false;
    // The room data stays until the relay answers with LeftRoom and ClearRoom runs. Until then
    // HandleMessage drops room traffic, and calls, property writes and creations are refused.
    leaving_ = true;
    return true;
}

// --- room ---

const NetPlayer* NetworkClient::FindPlayer(int number) const {
    // The pointer goes into players_, so do not keep it past the player's leaving or the end of
    // the room.
    auto it = players_.find(number);
    return it == players_.end() ? nullptr : &it->second;
}

std::vector<const NetPlayer*> NetworkClient::players() const {
    std::vector<const NetPlayer*> out;
    for (const auto& [n, p] : players_)
        out.push_back(&p);
    return out;
}

// Goes round the players in order of number. With players 1, 3 and 7, the next after 3 is 7 and
// after 7 it is 1 again. The given number need not be present, and a lone player is its own next.
const NetPlayer* NetworkClient::NextPlayer(int number) const {
    if (players_.empty()) return nullptr;
    auto it = players_.upper_bound(number);
    return it == players_.end() ? &players_.begin()->second : &it->second;
}

void NetworkClient::SetRoomProperties(const ValueTable& changes) {
    // Number 0 stands for the room itself, here, in the message's target and in ApplyProperties.
    SetPlayerProperties(0, changes);
}

void NetworkClient::SetPlayerProperties(int number, const ValueTable& changes) {
    if (!inRoom_ || leaving_) {
        peerLog_.Warning("write outside a room",
                         "NetworkClient: property write outside a room ignored");
        return;
    }
    if (changes.empty()) return;
    if (number != 0 && !players_.count(number)) {
        context_.log.Warning("NetworkClient: property write for unknown player " +
                             std::to_string(number));
        return;
    }
    // Checked before anything changes, so a write that is too large leaves the local copy as it
    // was too.
    if (!FitsLimits(changes, options_.limits)) {
        context_.log.Error("NetworkClient: property write beyond the relay's limits; not applied");
        return;
    }
    Message m;
    m.kind = MsgKind::SetProperties;
    m.target = number;
    m.table = changes;
    Send(m);
    // Applied without waiting for the relay, so the caller can read the new values at once and
    // listeners are told before this method returns.
    ApplyProperties(number, changes);
}

// Serves both local writes and changes from the relay. Changes are merged into the existing table,
// and listeners get only the changes, not the whole table.
void NetworkClient::ApplyProperties(int number, const ValueTable& changes) {
    if (number == 0) {
        MergeInto(roomProperties_, changes);
        Notify([&](NetworkListener& l) { l.OnRoomPropertiesChanged(changes); });
        return;
    }
    auto it = players_.find(number);
    if (it == players_.end()) return;
    MergeInto(it->second.properties, changes);
    // Handlers get a copy, because one of them may cause the player's entry to be removed while
    // others are still to be called.
    NetPlayer copy = it->second;
    Notify([&](NetworkListener& l) { l.OnPlayerPropertiesChanged(copy, changes); });
}

// Only asks the relay. masterNumber_ changes when MasterSwitched comes back, so isMasterClient()
// does not change with this call.
bool NetworkClient::SetMasterClient(int number) {
    if (!isMasterClient()) {
        context_.log.Warning("NetworkClient: only the master client can hand its role over");
        return false;
    }
    if (!players_.count(number) || number == localNumber_) return false;
    Message m;
    m.kind = MsgKind::SetMaster;
    m.target = number;
    return Send(m);
}

// --- calls and objects ---

void NetworkClient::Rpc(int objectId, const std::string& method, RpcTarget target,
                        std::vector<Value> args) {
    if (!inRoom_ || leaving_) {
        // Also every call the match makes while a lost connection is being re-established.
        peerLog_.Warning("call outside a room",
                         "NetworkClient: call " + method + " outside a room ignored");
        return;
    }
    for (const auto& a : args)
        if (!FitsLimits(a, options_.limits)) {
            context_.log.Error("NetworkClient: call " + method + " beyond the relay's limits");
            return;
        }
    Message m;
    m.kind = MsgKind::Rpc;
    m.target = objectId;
    m.code = static_cast<int32_t>(target);
    m.text = method;
    // The caller's own delivery below uses the same time stamp as the message, so a method that
    // works with the call's age starts from one moment on all clients.
    m.time = serverTime();
    m.values = std::move(args);
    // If the call could not be sent it does not run locally either, which keeps the caller from
    // acting on something the others will not get.
    if (!Send(m)) return;
    // For these targets the caller runs the method itself, within this call. For the other targets
    // nothing runs here.
    if (target == RpcTarget::All || target == RpcTarget::AllBuffered || target == RpcTarget::Team) {
        CallInfo call{m.values, localNumber_, m.time};
        DeliverCall(objectId, method, call);
    }
}

void NetworkClient::DeliverCall(int objectId, const std::string& method, const CallInfo& call) {
    NetworkIdentity* identity = FindObject(objectId);
    if (!identity) {
        peerLog_.Warning(
            "call for unknown object",
            "NetworkClient: call " + method + " for unknown object " + std::to_string(objectId));
        return;
    }
    // Each component that has the method gets the call, not just the first. The loop walks a copy
    // of the component list and checks alive() at each step, since a called method may add or
    // destroy components.
    bool found = false;
    // Disabled components still receive calls; only destroyed ones do not.
    for (Component* c : std::vector<Component*>(identity->node()->components()))
        if (c->alive() && c->HasMethod(method)) {
            found = true;
            c->CallMethod(method, call);
        }
    if (!found)
        peerLog_.Warning(
            "call of unknown method",
            "NetworkClient: object " + std::to_string(objectId) + " has no method " + method);
}

// An entry can outlast its object; the reference is then empty and the answer is null, as for an
// unknown id.
NetworkIdentity* NetworkClient::FindObject(int id) const {
    auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second.Get();
}

// The newest object wins the id. The warning comes only if another live object held it; a leftover
// empty entry is replaced silently.
void NetworkClient::Register(NetworkIdentity& identity) {
    auto& slot = objects_[identity.id()];
    if (slot && slot.Get() != &identity)
        context_.log.Warning("NetworkClient: object id " + std::to_string(identity.id()) +
                             " taken over by a new object");
    slot = Ref<NetworkIdentity>(&identity);
}

void NetworkClient::Unregister(NetworkIdentity& identity) {
    auto it = objects_.find(identity.id());
    // An object whose id was taken over must not remove its successor, so the entry goes only if
    // it is empty or points to this identity.
    if (it != objects_.end() && (!it->second || it->second.Get() == &identity)) objects_.erase(it);
}

Node* NetworkClient::NetworkCreate(const std::string& templateName, Vec3 position, Quat rotation) {
    if (!inRoom_ || leaving_) {
        context_.log.Warning("NetworkClient: networked creation outside a room ignored");
        return nullptr;
    }
    if (!context_.templates.Has(templateName)) {
        context_.log.Error("NetworkClient: no template named " + templateName);
        return nullptr;
    }
    // The next free id of our block; ids of destroyed objects come round again.
    int32_t id = 0;
    for (int tries = 0; tries < kIdBlockSize && !id; ++tries) {
        // Player 2 starts at 2 * 65536 + 1 = 131073, and dividing an id by the block size gives
        // its owner back. The highest player number, 32767, with offset 65535 gives exactly the
        // largest int32.
        int32_t candidate = localNumber_ * kIdBlockSize + nextObject_;
        // Runs through 1 to 65535 and then back to 1, so offset 0 is never handed out. The counter
        // moves on even when the candidate is taken, which is how the loop tries them all.
        nextObject_ = nextObject_ % (kIdBlockSize - 1) + 1;
        if (!FindObject(candidate)) id = candidate;
    }
    if (!id) {
        context_.log.Error("NetworkClient: no free object id");
        return nullptr;
    }
    Node* node = context_.templates.Instantiate(templateName, position, rotation);
    if (!node) return nullptr;
    auto* identity = node->GetComponent<NetworkIdentity>();
    // A template need not carry an identity; one is added so that the object can be addressed by
    // id.
    if (!identity) identity = node->AddComponent<NetworkIdentity>();
    identity->id_ = id;
    identity->owner_ = localNumber_;
    // Registered before the message goes out, so calls on the new object find it as soon as this
    // method returns.
    Register(*identity);
    Message m;
    m.kind = MsgKind::Create;
    m.target = id;
    m.text = templateName;
    m.time = serverTime();
    // HandleCreate reads these by position and ignores a message without exactly seven values:
    // three for the position, four for the rotation with w last. Change both places together.
    m.values = {Value(position.x), Value(position.y), Value(position.z), Value(rotation.x),
                Value(rotation.y), Value(rotation.z), Value(rotation.w)};
    Send(m);
    return node;
}

void NetworkClient::NetworkDestroy(Node* node) {
    if (!node || !node->alive()) return;
    auto* identity = node->GetComponent<NetworkIdentity>();
    // Ids below the block size are fixed ids of objects each client makes locally, so they are not
    // destroyed over the network.
    if (!identity || identity->id() < kIdBlockSize) {
        context_.log.Warning("NetworkClient: networked destruction of an object not created so");
        return;
    }
    if (identity->ownerNumber() != localNumber_ && !isMasterClient()) {
        context_.log.Warning("NetworkClient: only the owner or the master destroys object " +
                             std::to_string(identity->id()));
        return;
    }
    Message m;
    m.kind = MsgKind::Destroy;
    m.target = identity->id();
    Send(m);
    // Taken out of objects_ first, so a call or stream for this id no longer finds the object
    // while the world destroys it.
    Unregister(*identity);
    context_.world.Destroy(node);
}

// --- time ---

double NetworkClient::serverTime() const {
    // Gives 0 unless connected, also while a lost connection is being re-established; do not take
    // differences across such a gap.
    if (state_ != ClientState::Connected) return 0;
    return Now() + offset_;
}

void NetworkClient::SendPing() {
    Message m;
    m.kind = MsgKind::Ping;
    m.time = Now();
    // Sent unreliably, because a ping that arrived late through resending would be measured as a
    // slow round trip. lastPing_ moves only on success, so a ping that could not be sent is tried
    // again at the next dispatch.
    if (Send(m, false)) {
        lastPing_ = m.time;
        ++pingsSent_;
    }
}

// The pong returns our own send time in values and carries the relay's clock in time. Sent at
// 100.00, back at 100.10 with relay time 500.00: the round trip is 0.10 and the offset 500.00 +
// 0.05 - 100.10 = 399.95, so serverTime() gives 500.05 at that moment.
void NetworkClient::HandlePong(const Message& m) {
    if (m.values.size() != 1) return;
    double now = Now();
    double rtt = now - m.values[0].AsDouble(now);
    // Written as a negation so that a NaN is refused too; a plain test for below zero would let it
    // pass.
    if (!(rtt >= 0) || rtt > 60) return;
    // The first sample is taken as it is and later ones count for 30 percent: 0.10 followed by
    // 0.20 gives 0.13.
    rtt_ = samples_.empty() ? rtt : rtt_ * 0.7 + rtt * 0.3;
    samples_.emplace_back(rtt, m.time + rtt / 2 - now);
    if (samples_.size() > kTimeSamples) samples_.pop_front();
    // Assuming half the round trip each way is wrong by at most half of it, so the quickest sample
    // gives the best offset. Pairs compare by round trip first.
    auto best = std::min_element(samples_.begin(), samples_.end());
    offset_ = best->second;
}

// --- frame ---

void NetworkClient::PollTransport() {
    if (!transport_) return;
    // The buffer is a member, so its storage is used again from poll to poll.
    events_.clear();
    transport_->Poll(events_);
    for (auto& e : events_) {
        Incoming in;
        switch (e.type) {
            case TransportEventType::Connected: {
                // Not a notification: we are connected once the relay welcomes us.
                Message hello;
                // The relay has to hear our version and nickname before it welcomes us. state_
                // stays Connecting until Welcome is handled.
                hello.kind = MsgKind::Hello;
                hello.text = version_;
                hello.table["nick"] = Value(nickname_);
                hello.table[kHelloFollowsHolder] = Value(true);
                Send(hello);
                continue;
            }
            case TransportEventType::Disconnected:
                in.kind = Incoming::Down;
                in.wasConnected = e.wasConnected;
                break;
            case TransportEventType::Received: {
                std::string error;
                auto m = DecodeMessage(e.data.data(), e.data.size(), options_.limits, &error);
                if (!m) {
                    context_.log.Error("NetworkClient: malformed message from the relay (" + error +
                                       "); disconnecting");
                    // After a malformed message the rest of this poll is dropped. The Down is
                    // queued by hand, so that HandleDown runs whether or not the transport reports
                    // the end after its own Disconnect.
                    transport_->Disconnect();
                    in.kind = Incoming::Down;
                    in.wasConnected = true;
                    inbox_.push_back(std::move(in));
                    return;
                }
                if (m->kind == MsgKind::Pong) {
                    // Time keeping goes on while dispatch is paused.
                    HandlePong(*m);
                    continue;
                }
                in.message = std::move(*m);
                break;
            }
        }
        inbox_.push_back(std::move(in));
    }
}

// Call once per frame: it starts a reconnect that is due, fetches what arrived, handles the inbox
// and sends a ping if it is time. Fetching and pinging go on while paused; only the inbox waits.
void NetworkClient::DispatchNetwork() {
    if (reconnecting_ && !transport_ && Now() >= nextReconnect_) TryReconnect();
    peerLog_.Tick();
    PollTransport();
    // The pause flag is read before each message, because a handler may pause dispatch, for
    // instance while a scene loads; the rest stays queued in order.
    while (!paused_ && !inbox_.empty()) {
        // Taken out of the queue before it is handled, since handling may clear the inbox and
        // would destroy the message in use.
        Incoming in = std::move(inbox_.front());
        inbox_.pop_front();
        Handle(in);
    }
    if (connected()) {
        double now = Now();
        double interval = pingsSent_ < kQuickPings ? kQuickPingInterval : options_.pingInterval;
        if (now - lastPing_ >= interval) SendPing();
    }
}

void NetworkClient::EndFrame() {
    // Streams are written before the flush so that they leave with this frame's other messages.
    WriteStreams();
    if (transport_) transport_->Flush();
}

void NetworkClient::WriteStreams() {
    double now = Now();
    // A negative value marks the first call, which has no previous frame to measure from.
    if (lastStreamClock_ < 0) lastStreamClock_ = now;
    streamAccumulator_ += now - lastStreamClock_;
    lastStreamClock_ = now;
    // A send rate of zero or less gives a period so long that streams are in effect switched off.
    double period = options_.sendRate > 0 ? 1.0 / options_.sendRate : 1e9;
    if (streamAccumulator_ < period) return;
    // One message per object per send; a long frame does not send a burst of catch-ups.
    streamAccumulator_ = std::fmod(streamAccumulator_, period);
    if (!inRoom_ || leaving_) return;
    for (auto& [id, ref] : objects_) {
        NetworkIdentity* identity = ref.Get();
        // Only the owner writes an object's stream, so isMine() decides here as it does in
        // HandleStream, where the owner ignores it.
        if (!identity || identity->streamMode == StreamMode::Off || !identity->isMine()) continue;
        if (!identity->node()->activeInHierarchy()) continue;
        NetStream stream;
        for (Component* c : identity->node()->components())
            if (c->alive())
                if (auto* s = dynamic_cast<NetworkStreamed*>(c)) s->OnStreamWrite(stream);
        // Nothing has been read from this stream yet, so hasMore() is true exactly when some
        // component wrote a value. Without values no message is sent.
        if (!stream.hasMore()) continue;
        Message m;
        m.kind = MsgKind::Stream;
        m.target = id;
        m.code = identity->streamMode == StreamMode::Reliable ? 1 : 0;
        m.time = serverTime();
        m.values = stream.Take();
        Send(m, identity->streamMode == StreamMode::Reliable);
    }
}

void NetworkClient::Handle(Incoming& in) {
    switch (in.kind) {
        case Incoming::Up:
            return;
        case Incoming::Down:
            return HandleDown(in.wasConnected, in.requested);
        case Incoming::Msg:
            return HandleMessage(in.message);
    }
}

// Decides what a lost link means: a failed move to another relay, a reconnect try to repeat, the
// start of a reconnect, or the end. At the end the listeners hear OnLeftRoom if there was a room,
// then OnConnectionFail or OnFailedToConnect unless the game asked for it, and OnDisconnected
// last.
void NetworkClient::HandleDown(bool wasConnected, bool requested) {
    // One end can be reported twice, by the transport and by our own queued Down; the second
    // changes nothing.
    if (state_ == ClientState::Disconnected) return;
    if (moving_) {
        // The relay a redirect named does not answer: the request fails, the connection we
        // had counts as lost, and later connections go back where they went before.
        moving_ = false;
        FailRequest(OpOf(request_.kind), FailReason::RoomMissing,
                    "the relay at " + relayAddress_ + " does not answer");
        context_.log.Warning("NetworkClient: the relay at " + relayAddress_ +
                             " could not be reached");
        ClearRoom(true);
        state_ = ClientState::Disconnected;
        transport_.reset();
        inbox_.clear();
        factory_ = homeFactory_;
        Notify([](NetworkListener& l) { l.OnConnectionFail(); });
        Notify([](NetworkListener& l) { l.OnDisconnected(); });
        relayAddress_.clear();
        return;
    }
    ClientState before = state_;
    // No reconnect when the game asked to disconnect, when the relay sent Kicked, or when
    // options_.reconnectSeconds is not positive.
    if (!requested && !kicked_ && options_.reconnectSeconds > 0) {
        if (reconnecting_ && Now() < reconnectDeadline_) {
            // This try failed (or the new link went down again): wait, then try once more.
            transport_.reset();
            inbox_.clear();
            roomOpPending_ = false;
            state_ = ClientState::Connecting;
            nextReconnect_ = Now() + options_.reconnectInterval;
            return;
        }
        // Only a connection that had been welcomed is re-established. A first attempt that fails
        // goes on to OnFailedToConnect.
        if (!reconnecting_ && before == ClientState::Connected) return StartReconnect();
    }
    // While reconnecting, the state is Connecting, yet the game had an established connection;
    // reconnecting_ makes the end count as a lost one and not as a failed first attempt.
    bool lostEstablished = reconnecting_ || wasConnected || before == ClientState::Connected;
    // StartReconnect has already cleared the room, so a name still waiting to be rejoined also
    // counts as being in one. OnLeftRoom was not raised then and is due now.
    bool wasInRoom = inRoom_ || !rejoinRoom_.empty();
    ClearRoom(true);
    roomOpPending_ = false;
    reconnecting_ = false;
    rejoinRoom_.clear();
    // All state is reset before the listeners are told, so a handler sees a disconnected client
    // and may call Connect.
    state_ = ClientState::Disconnected;
    transport_.reset();
    inbox_.clear();
    // The next connection starts again at the relay the game was given.
    factory_ = homeFactory_;
    if (wasInRoom) Notify([](NetworkListener& l) { l.OnLeftRoom(); });
    if (!requested) {
        if (lostEstablished) {
            context_.log.Warning("NetworkClient: connection to the relay lost");
            Notify([](NetworkListener& l) { l.OnConnectionFail(); });
        } else if (before == ClientState::Connecting) {
            context_.log.Warning("NetworkClient: could not connect to the relay");
            Notify([](NetworkListener& l) { l.OnFailedToConnect(); });
        }
    }
    Notify([](NetworkListener& l) { l.OnDisconnected(); });
    relayAddress_.clear();
}

void NetworkClient::StartReconnect() {
    // The name must be saved before ClearRoom empties it. It stays empty when no room was joined,
    // and then only the connection is restored.
    rejoinRoom_ = inRoom_ ? roomName_ : "";
    ClearRoom(true);
    roomOpPending_ = false;
    transport_.reset();
    inbox_.clear();
    state_ = ClientState::Connecting;
    reconnecting_ = true;
    reconnectDeadline_ = Now() + options_.reconnectSeconds;
    // The first try is due at once and starts at the next DispatchNetwork; later ones are
    // options_.reconnectInterval after a failure.
    nextReconnect_ = Now();
    context_.log.Warning("NetworkClient: connection to the relay lost; reconnecting" +
                         (rejoinRoom_.empty() ? std::string() : " to room " + rejoinRoom_));
    // Listeners are told of an interruption, not of leaving the room. Either OnRejoinedRoom
    // follows, or OnLeftRoom when rejoining is given up.
    Notify([](NetworkListener& l) { l.OnConnectionInterrupted(); });
}

void NetworkClient::TryReconnect() {
    transport_ = factory_ ? factory_() : nullptr;
    if (!transport_) {
        // With the deadline set to now, HandleDown takes no further try and ends the connection
        // for good; without a transport there is nothing to wait for.
        reconnectDeadline_ = Now();
        HandleDown(true, false);
        return;
    }
    // Round trips measured on the old link say nothing about the new one, and resetting pingsSent_
    // brings the quick pings back.
    samples_.clear();
    rtt_ = 0;
    pingsSent_ = 0;
    transport_->Connect();
}

// The relay connection itself is up again, so the state stays Connected and OnDisconnected is not
// raised. The player is in the lobby and may make a new room request.
void NetworkClient::GiveUpRejoin(const std::string& why) {
    context_.log.Warning("NetworkClient: could not rejoin room " + rejoinRoom_ + ": " + why);
    reconnecting_ = false;
    rejoinRoom_.clear();
    Notify([](NetworkListener& l) { l.OnLeftRoom(); });
    Notify([](NetworkListener& l) { l.OnConnectionFail(); });
}

void NetworkClient::HandleRefused(const Message& m) {
    std::string reason = m.values.size() == 1 ? m.values[0].AsString() : "";
    auto what = static_cast<RefusedEvent>(m.code);
    const char* kind = what == RefusedEvent::Creation ? "creation of " : "buffered call ";
    // Logged in full: it says the game made more than a room can keep.
    context_.log.Error("NetworkClient: the relay refused the " + std::string(kind) + m.text +
                       " for object " + std::to_string(m.target) + ": " + reason);
    Notify([&](NetworkListener& l) { l.OnRefused(what, m.target, m.text, reason); });
}

void NetworkClient::HandleMessage(Message& m) {
    // Room traffic that arrives after we asked to leave belongs to the old room.
    bool roomTraffic = m.kind == MsgKind::SetProperties || m.kind == MsgKind::Rpc ||
                       m.kind == MsgKind::Create || m.kind == MsgKind::Destroy ||
                       m.kind == MsgKind::Stream || m.kind == MsgKind::PlayerJoined ||
                       m.kind == MsgKind::PlayerLeft || m.kind == MsgKind::MasterSwitched;
    // Stops late room traffic from changing a room already left or creating objects outside one.
    if (roomTraffic && (!inRoom_ || leaving_)) return;
    switch (m.kind) {
        case MsgKind::Welcome:
            if (state_ != ClientState::Connecting) return;
            state_ = ClientState::Connected;
            // A first estimate that leaves out the travel time of the Welcome, so serverTime() is
            // usable at once; the first pong replaces it.
            offset_ = m.time - Now();
            context_.log.Info("NetworkClient: connected, version " + version_);
            if (moving_) {
                // In the lobby of our version on the relay that serves the request: ask again.
                moving_ = false;
                // Marks the repeated request as one that a redirect sent here. roomOpPending_
                // takes the result of the new Send, since the answer now has to come from this
                // relay.
                request_.code = kRedirectedRequest;
                roomOpPending_ = Send(request_);
                return;
            }
            if (reconnecting_ && !rejoinRoom_.empty()) {
                Message join;
                join.kind = MsgKind::JoinRoom;
                join.text = rejoinRoom_;
                // reconnecting_ stays set until the answer: HandleJoined and HandleFailure read it
                // to tell a rejoin from a request by the game. OnConnected is not raised on this
                // path.
                roomOpPending_ = Send(join);
                return;
            }
            reconnecting_ = false;
            Notify([](NetworkListener& l) { l.OnConnected(); });
            return;
        case MsgKind::RoomList: {
            roomList_.clear();
            playersOnline_ = m.code;
            roomListFirst_ = Lookup(m.table, "first").value_or(Value(0)).AsInt(0);
            // A list without a total counts as complete, so the number of its entries is used.
            roomListTotal_ = Lookup(m.table, "total")
                                 .value_or(Value(static_cast<int32_t>(m.values.size())))
                                 .AsInt(0);
            for (const auto& v : m.values) {
                const ValueTable* t = v.GetTable();
                if (!t) continue;
                RoomInfo r;
                r.name = Lookup(*t, "name").value_or(Value("")).AsString();
                r.playerCount = Lookup(*t, "players").value_or(Value(0)).AsInt(0);
                r.maxPlayers = Lookup(*t, "max").value_or(Value(0)).AsInt(0);
                r.open = Lookup(*t, "open").value_or(Value(true)).AsBool(true);
                if (auto p = Lookup(*t, "p"); p && p->GetTable()) r.properties = *p->GetTable();
                roomList_.push_back(std::move(r));
            }
            Notify([](NetworkListener& l) { l.OnRoomListUpdated(); });
            return;
        }
        case MsgKind::Joined:
            return HandleJoined(m);
        case MsgKind::OpFailed:
            return HandleFailure(m);
        case MsgKind::LeftRoom: {
            // Without a room there is nothing to clear, so a repeated answer does not raise
            // OnLeftRoom twice.
            if (!inRoom_) return;
            ClearRoom(true);
            Notify([](NetworkListener& l) { l.OnLeftRoom(); });
            return;
        }
        case MsgKind::Kicked:
            // Not tried again: the relay would only say the same.
            kicked_ = true;
            context_.log.Error("NetworkClient: the relay disconnected us: " + m.text);
            return;
        case MsgKind::Refused:
            return HandleRefused(m);
        case MsgKind::Redirect:
            return HandleRedirect(m);
        case MsgKind::SetNickname:
            if (auto it = players_.find(m.sender); it != players_.end())
                it->second.nickname = m.text;
            return;
        case MsgKind::PlayerJoined: {
            if (m.values.size() != 1) return;
            NetPlayer p = PlayerFromEntry(m.values[0]);
            // A player already known keeps its entry and listeners are not told again; this also
            // protects our own entry, which HandleJoined made.
            if (p.number <= 0 || players_.count(p.number)) return;
            players_[p.number] = p;
            context_.log.Info("NetworkClient: player " + std::to_string(p.number) +
                              " joined the room");
            Notify([&](NetworkListener& l) { l.OnPlayerJoined(p); });
            return;
        }
        case MsgKind::PlayerLeft: {
            auto it = players_.find(m.target);
            if (it == players_.end()) return;
            // The copy outlives the erase, so handlers still get the player's data while
            // FindPlayer and players() no longer show it.
            NetPlayer p = it->second;
            players_.erase(it);
            Notify([&](NetworkListener& l) { l.OnPlayerLeft(p); });
            return;
        }
        case MsgKind::MasterSwitched: {
            // A master that is not in the player list is ignored, which also keeps the lookup
            // below from adding an empty player.
            if (!players_.count(m.target)) return;
            masterNumber_ = m.target;
            NetPlayer p = players_[m.target];
            Notify([&](NetworkListener& l) { l.OnMasterSwitched(p); });
            return;
        }
        case MsgKind::SetProperties:
            return ApplyProperties(m.target, m.table);
        case MsgKind::Rpc:
            return DeliverCall(m.target, m.text, CallInfo{std::move(m.values), m.sender, m.time});
        case MsgKind::Create:
            return HandleCreate(m);
        case MsgKind::Destroy:
            return HandleDestroy(m);
        case MsgKind::Stream:
            return HandleStream(m);
        default:
            peerLog_.Warning("unexpected message", std::string("NetworkClient: unexpected ") +
                                                       MsgKindName(m.kind) + " from the relay");
    }
}

// Takes the room from one message: text is its name, target our player number, code the master's
// number, and values the player entries. Everything is filled in before the listeners are told.
void NetworkClient::HandleJoined(Message& m) {
    if (inRoom_) {
        context_.log.Error("NetworkClient: joined a room while in one; ignored");
        return;
    }
    roomOpPending_ = false;
    inRoom_ = true;
    roomName_ = m.text;
    localNumber_ = m.target;
    masterNumber_ = m.code;
    roomProperties_ = m.table;
    roomMaxPlayers_ = Lookup(m.table2, room_option::kMaxPlayers).value_or(Value(0)).AsInt(0);
    // Ids start at the beginning of our block again; NetworkCreate skips those still held by live
    // objects.
    nextObject_ = 1;
    players_.clear();
    for (const auto& v : m.values) {
        NetPlayer p = PlayerFromEntry(v);
        if (p.number > 0) players_[p.number] = p;
    }
    // Adds our own entry if the relay's list does not hold it, so the local player can be found
    // from here on. The nickname is the one set here.
    NetPlayer& self = players_[localNumber_];
    self.number = localNumber_;
    self.isLocal = true;
    self.nickname = nickname_;
    // Objects with fixed ids made before the join count as this room's.
    context_.log.Info("NetworkClient: joined room " + roomName_ + " as player " +
                      std::to_string(localNumber_));
    // After a reconnect the listeners hear OnRejoinedRoom instead of OnJoinedRoom. The player
    // number comes from the new message and may differ from the earlier one, so do not reuse a
    // stored number.
    if (reconnecting_) {
        reconnecting_ = false;
        rejoinRoom_.clear();
        Notify([](NetworkListener& l) { l.OnRejoinedRoom(); });
        return;
    }
    Notify([](NetworkListener& l) { l.OnJoinedRoom(); });
}

void NetworkClient::HandleFailure(const Message& m) {
    roomOpPending_ = false;
    // The game did not make this request, so it gets the end of its room and not a failed join.
    if (reconnecting_ && !rejoinRoom_.empty()) return GiveUpRejoin(m.text);
    FailRequest(static_cast<FailedOp>(m.code), static_cast<FailReason>(m.target), m.text);
}

// Clears the pending flag before telling the listeners, so a handler can start the next room
// request at once.
void NetworkClient::FailRequest(FailedOp op, FailReason reason, const std::string& text) {
    roomOpPending_ = false;
    context_.log.Warning("NetworkClient: room request failed: " + text);
    switch (op) {
        case FailedOp::Create:
            return Notify([&](NetworkListener& l) { l.OnCreateRoomFailed(reason, text); });
        case FailedOp::Join:
            return Notify([&](NetworkListener& l) { l.OnJoinRoomFailed(reason, text); });
        case FailedOp::JoinOrCreate:
            return Notify([&](NetworkListener& l) { l.OnJoinOrCreateRoomFailed(reason, text); });
        case FailedOp::JoinRandom:
            return Notify([&](NetworkListener& l) { l.OnJoinRandomFailed(reason, text); });
        default:
            return;
    }
}

// Moves the client to the relay named in the message: the old link is closed, a new one opened,
// and Welcome there sends the kept request again. Two moves are followed per request; a third
// redirect fails it.
void NetworkClient::HandleRedirect(const Message& m) {
    // Only an answer to a request of ours.
    if (!roomOpPending_ || inRoom_ || reconnecting_) {
        peerLog_.Warning("unexpected redirect",
                         "NetworkClient: redirect without a request to send on; ignored");
        return;
    }
    FailedOp op = OpOf(request_.kind);
    // A guess, then the name's holder: relays that keep sending it on are not followed.
    if (++requestMoves_ > kMaxRequestMoves)
        return FailRequest(op, FailReason::RoomMissing, "the relays keep sending the request on");
    // The new transport is made before the old one is let go. If that fails, only the request
    // fails and the client stays connected to the relay it has.
    std::unique_ptr<ClientTransport> next;
    if (relayFactory_ && m.text.size() <= kMaxRelayAddressBytes) next = relayFactory_(m.text);
    if (!next)
        return FailRequest(op, FailReason::RoomMissing,
                           "the room is on a relay this client cannot reach (" +
                               m.text.substr(0, kMaxRelayAddressBytes) + ")");
    context_.log.Info("NetworkClient: moving to the relay at " + m.text);
    // What the old relay still had for us belongs to the lobby we leave.
    inbox_.clear();
    transport_->Disconnect();
    transport_ = std::move(next);
    regionName_ = m.text;
    relayAddress_ = m.text;
    // A later reconnect has to reach the relay that holds the room, so factory_ now makes
    // transports for this address. HandleDown puts homeFactory_ back when the connection ends.
    factory_ = [f = relayFactory_, address = m.text] { return f(address); };
    state_ = ClientState::Connecting;
    // Tells Welcome to repeat the request and HandleDown to report a relay that does not answer.
    moving_ = true;
    samples_.clear();
    rtt_ = 0;
    pingsSent_ = 0;
    transport_->Connect();
}

void NetworkClient::HandleCreate(const Message& m) {
    // Reads what NetworkCreate wrote. Ids below the block size belong to the scene's own objects
    // and cannot be created by a message.
    if (m.values.size() != 7 || m.target < kIdBlockSize) return;
    Vec3 pos{m.values[0].AsFloat(), m.values[1].AsFloat(), m.values[2].AsFloat()};
    Quat rot{m.values[3].AsFloat(), m.values[4].AsFloat(), m.values[5].AsFloat(),
             m.values[6].AsFloat(1)};
    // A live object keeps its id; building a second one would take over the entry and leave the
    // first out of reach of calls.
    if (FindObject(m.target)) {
        peerLog_.Warning("creation of an existing object",
                         "NetworkClient: object " + std::to_string(m.target) + " exists already");
        return;
    }
    if (!context_.templates.Has(m.text)) {
        peerLog_.Warning("creation of an unknown template", "NetworkClient: no template named " +
                                                                m.text + " for object " +
                                                                std::to_string(m.target));
        return;
    }
    Node* node = context_.templates.Instantiate(m.text, pos, rot);
    if (!node) return;
    auto* identity = node->GetComponent<NetworkIdentity>();
    if (!identity) identity = node->AddComponent<NetworkIdentity>();
    identity->id_ = m.target;
    // The owner is the sender named in the message, not one worked out from the id.
    identity->owner_ = m.sender;
    Register(*identity);
}

void NetworkClient::HandleDestroy(const Message& m) {
    NetworkIdentity* identity = FindObject(m.target);
    if (!identity) return;
    // The same order as in NetworkDestroy: first out of the lookup, then destroyed. An unknown id
    // is ignored, for instance when the object is already gone here.
    Unregister(*identity);
    context_.world.Destroy(identity->node());
}

void NetworkClient::HandleStream(Message& m) {
    NetworkIdentity* identity = FindObject(m.target);
    // Our own objects are driven locally, so a stream for one of them must not overwrite its
    // state.
    if (!identity || identity->isMine()) return;
    StreamInfo info{m.sender, m.time};
    // A copy of the list, because OnStreamRead may add or destroy components; alive() is checked
    // at each step for the same reason.
    for (Component* c : std::vector<Component*>(identity->node()->components()))
        if (c->alive())
            if (auto* s = dynamic_cast<NetworkStreamed*>(c)) {
                NetStream stream(m.values);
                s->OnStreamRead(stream, info);
            }
}

void NetworkClient::ClearRoom(bool destroyObjects) {
    if (destroyObjects) {
        // Networked creations go with the room; objects with fixed ids are the scene's own.
        std::vector<Node*> doomed;
        for (auto& [id, ref] : objects_)
            if (id >= kIdBlockSize && ref) doomed.push_back(ref->node());
        // The entries go before the objects are destroyed, so code run by a destruction does not
        // find them or change the map during the walk. Empty entries with fixed ids are swept out
        // too.
        std::erase_if(objects_, [](const auto& e) { return e.first >= kIdBlockSize || !e.second; });
        // Destroying one object may take another in the list with it, such as a child, hence the
        // check before each.
        for (Node* n : doomed)
            if (n->alive()) context_.world.Destroy(n);
    }
    // rejoinRoom_ is left alone on purpose of the callers: StartReconnect sets it just before this
    // call and still needs it afterwards.
    inRoom_ = false;
    leaving_ = false;
    roomName_.clear();
    roomProperties_.clear();
    players_.clear();
    localNumber_ = 0;
    masterNumber_ = 0;
    roomMaxPlayers_ = 0;
}

}  // namespace sf
