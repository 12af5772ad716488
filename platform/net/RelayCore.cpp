// Relay rules (see RelayCore.h).
#include "platform/net/RelayCore.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <optional>

#include "platform/net/ValueCodec.h"

namespace sf {

namespace {

// Runs the relay's side of the room protocol. OnReceive charges a message to the peer's budget,
// decodes it and hands it to Handle, which picks a handler; handlers change peers and rooms and
// answer through output_. Peers belong to peers_ and rooms to lobbies_, one lobby per version, and
// they point at each other with raw pointers, so a peer goes through LeaveRoom before Forget
// destroys it. Kick and DropNow do both, so their callers must not touch the peer afterwards. With
// a directory set, making a room takes two steps: a claim now and its answer in a later Tick.
constexpr size_t kMaxVersionBytes = 64;
constexpr size_t kMaxMethodBytes = 128;
// How far a sender's own stamp may lie behind the relay's clock before it is replaced.
constexpr double kMaxStampAge = 5.0;

// Encodes into a scratch writer just to measure, so the property limits count bytes on the wire
// and not keys.
size_t EncodedSize(const ValueTable& table) {
    ByteWriter w;
    WriteTable(w, table);
    return w.size();
}

// A full-size message must always fit the byte budget.
double InputByteBurst(const NetLimits& limits) {
    // The second figure matters when two seconds of budget are less than one message: at 1000
    // bytes a second and a 4096-byte message limit the burst is 4096, where 2000 could never admit
    // such a message.
    return std::max(2 * limits.maxBytesPerSecond, static_cast<double>(limits.maxMessageBytes));
}

// How often Tick looks at every peer.
constexpr double kSweepInterval = 0.1;
// How often the relay's record goes to the directory and the others' are taken back.
constexpr double kPublishInterval = 0.5;

bool IsRoomRequest(MsgKind kind) {
    return kind == MsgKind::CreateRoom || kind == MsgKind::JoinRoom ||
           kind == MsgKind::JoinOrCreate || kind == MsgKind::JoinRandom;
}

bool Redirected(const Message& m) {
    return m.code == kRedirectedRequest;
}

// A room as the lobby shows it: its lobby-visible properties only.
RoomInfo Listed(const RelayRoom& room) {
    RoomInfo info;
    info.name = room.name;
    info.playerCount = static_cast<int>(room.players.size());
    info.maxPlayers = room.maxPlayers;
    info.open = room.open;
    // A lobby key the room has no property for at the moment is skipped, so a key may be named
    // before its property is set.
    for (const auto& k : room.lobbyKeys)
        if (auto v = Lookup(room.properties, k)) info.properties[k] = *v;
    return info;
}

ValueTable ListEntry(const RoomInfo& room) {
    ValueTable entry;
    entry["name"] = Value(room.name);
    entry["players"] = Value(static_cast<int32_t>(room.playerCount));
    entry["max"] = Value(static_cast<int32_t>(room.maxPlayers));
    entry["open"] = Value(room.open);
    entry["p"] = Value(room.properties);
    return entry;
}

// Whether a listed room holds every key/value a random join asks for.
bool Matches(const ValueTable& have, const ValueTable& expected) {
    // An empty request matches every room, and properties a room holds beyond those asked for do
    // not count against it.
    for (const auto& [k, v] : expected) {
        auto found = Lookup(have, k);
        if (!found || !(*found == v)) return false;
    }
    return true;
}

std::string PeerName(const RelayPeer& p) {
    std::string s = "peer " + std::to_string(p.id);
    if (p.number) s += " (player " + std::to_string(p.number) + ")";
    return s;
}

}  // namespace

// start_ is read through the member clock_ because the parameter has been moved from by then; this
// needs clock_ to be declared before start_ in the class.
RelayCore::RelayCore(RelayOutput& output, Log& log, std::function<double()> clock, NetLimits limits)
    : output_(output), log_(log), clock_(std::move(clock)), start_(clock_()), limits_(limits) {}

double RelayCore::ServerTime() const {
    return clock_() - start_;
}

const RelayRoom* RelayCore::FindRoom(const std::string& version, const std::string& name) const {
    auto l = lobbies_.find(version);
    if (l == lobbies_.end()) return nullptr;
    auto r = l->second.find(name);
    return r == l->second.end() ? nullptr : r->second.get();
}

void RelayCore::SetDirectory(RoomDirectory* directory, std::string address) {
    directory_ = directory;
    address_ = std::move(address);
    others_.clear();
    // Lies far enough in the past that the next Tick publishes at once and does not wait for
    // kPublishInterval.
    lastPublish_ = -1e9;
}

void RelayCore::OnConnect(PeerId id) {
    // A repeated connect keeps the existing peer with its room and its budgets.
    if (peers_.count(id)) return;
    auto peer = std::make_unique<RelayPeer>();
    peer->id = id;
    double now = clock_();
    peer->connectedAt = now;
    // Every budget starts full: a fresh peer may burst at once.
    peer->messages = {2 * limits_.maxMessagesPerSecond, now};
    peer->bytes = {InputByteBurst(limits_), now};
    peer->listBytes = {2 * static_cast<double>(limits_.maxRoomListBytes), now};
    peer->dropWindowStart = now;
    RelayPeer& p = *peer;
    peers_[id] = std::move(peer);
    // The peer is stored before the test because Kick needs it for the farewell and the clean-up.
    // The count therefore includes the newcomer: with maxPeers at 100, the 101st makes the size
    // 101 and is turned away.
    if (peers_.size() > limits_.maxPeers) {
        Kick(p, "server full");
        return;
    }
    log_.Info("relay: peer " + std::to_string(id) + " connected");
}

void RelayCore::OnDisconnect(PeerId id) {
    auto it = peers_.find(id);
    // Nothing is left to do for a peer that Kick or DropNow has already forgotten.
    if (it == peers_.end()) return;
    // Has to come before Forget, which destroys the peer while the room would still hold a raw
    // pointer to it.
    LeaveRoom(*it->second);
    log_.Info("relay: " + PeerName(*it->second) + " disconnected");
    Forget(id);
}

void RelayCore::Forget(PeerId id) {
    auto it = peers_.find(id);
    if (it == peers_.end()) return;
    // Forget takes back whatever the peer added to the shared counts: leaving_ while it is marked
    // as moving, online_ once it has said hello.
    if (it->second->leaving) --leaving_;
    if (it->second->greeted)
        if (auto count = online_.find(it->second->version); count != online_.end()) {
            // Versions with nobody left are erased, so the map does not grow with every version
            // string ever sent.
            if (--count->second == 0) online_.erase(count);
        }
    peers_.erase(it);
}

void RelayCore::Kick(RelayPeer& peer, const std::string& reason) {
    log_.Warning("relay: disconnecting " + PeerName(peer) + ": " + reason);
    Message m;
    m.kind = MsgKind::Kicked;
    m.text = reason;
    SendTo(peer, m);
    LeaveRoom(peer);
    // The id is copied because Forget destroys the peer. The transport is told last, so that an
    // OnDisconnect coming straight back finds nothing to undo.
    PeerId id = peer.id;
    Forget(id);
    output_.Disconnect(id);
}

// Sends no farewell, unlike Kick: it serves peers that never said hello or do not read, where one
// more message would just join the queue.
void RelayCore::DropNow(RelayPeer& peer, const std::string& reason) {
    log_.Warning("relay: dropping " + PeerName(peer) + ": " + reason);
    LeaveRoom(peer);
    PeerId id = peer.id;
    Forget(id);
    output_.Drop(id);
}

// Each message costs one message token and its size in byte tokens, and is charged both or
// neither. False can also mean that the peer was kicked and destroyed here, so a caller has to
// stop at once.
bool RelayCore::AdmitInput(RelayPeer& peer, size_t size) {
    double now = clock_();
    peer.messages.Refill(now, limits_.maxMessagesPerSecond, 2 * limits_.maxMessagesPerSecond);
    peer.bytes.Refill(now, limits_.maxBytesPerSecond, InputByteBurst(limits_));
    // The window is not a sliding second: it restarts with the first message that arrives a second
    // or more after its start.
    if (now - peer.dropWindowStart >= 1.0) {
        peer.dropWindowStart = now;
        peer.droppedMessages = 0;
        peer.droppedBytes = 0;
    }
    if (peer.messages.tokens >= 1 && peer.bytes.tokens >= static_cast<double>(size)) {
        peer.messages.tokens -= 1;
        peer.bytes.tokens -= static_cast<double>(size);
        return true;
    }
    // Logs just the first drop of a window, so a flood does not fill the log as well.
    if (peer.droppedMessages == 0)
        log_.Warning("relay: " + PeerName(peer) + " sends past its rate; dropping its messages");
    ++peer.droppedMessages;
    peer.droppedBytes += size;
    // Excess is dropped quietly up to one more second's allowance per window. At 50 messages a
    // second, the 51st dropped message in a window disconnects the peer.
    if (static_cast<double>(peer.droppedMessages) > limits_.maxMessagesPerSecond ||
        static_cast<double>(peer.droppedBytes) > limits_.maxBytesPerSecond) {
        Kick(peer, "flooding: " + std::to_string(peer.droppedMessages) + " messages (" +
                       std::to_string(peer.droppedBytes) + " bytes) over the rate within a second");
    }
    return false;
}

void RelayCore::Tick() {
    // Runs on every Tick, ahead of the sweep's interval test, so that players waiting for a claim
    // get their room without that delay.
    if (directory_) ServiceDirectory();
    double now = clock_();
    if (now - lastSweep_ < kSweepInterval) return;
    lastSweep_ = now;
    // Ids are collected first and acted on afterwards, because DropNow erases from peers_ and
    // would break the loop over it. Each peer lands in at most one list, and a drop takes
    // precedence over a pending room list.
    std::vector<PeerId> silent, slow, lists;
    for (auto& [id, p] : peers_) {
        if (!p->greeted && now - p->connectedAt >= limits_.helloDeadline)
            silent.push_back(id);
        else if (output_.QueuedBytes(id) > limits_.maxQueuedBytesPerPeer)
            slow.push_back(id);
        else if (p->listPending)
            lists.push_back(id);
    }
    for (PeerId id : silent)
        if (auto it = peers_.find(id); it != peers_.end()) DropNow(*it->second, "no hello in time");
    for (PeerId id : slow)
        if (auto it = peers_.find(id); it != peers_.end())
            DropNow(*it->second, "over " + std::to_string(limits_.maxQueuedBytesPerPeer) +
                                     " bytes wait to be sent to it (it does not read)");
    for (PeerId id : lists)
        if (auto it = peers_.find(id); it != peers_.end()) AnswerRoomList(*it->second);
}

void RelayCore::OnReceive(PeerId id, const uint8_t* data, size_t size) {
    auto it = peers_.find(id);
    // Messages may still arrive from a peer that was already forgotten; they are ignored.
    if (it == peers_.end()) return;
    RelayPeer& peer = *it->second;
    // Charged before decoding, so that a flood costs the relay as little as possible.
    if (!AdmitInput(peer, size)) return;
    std::string error;
    auto m = DecodeMessage(data, size, limits_, &error);
    if (!m) return Kick(peer, "malformed message: " + error);
    if (!IsClientKind(m->kind))
        return Kick(peer, std::string("unexpected message kind ") + MsgKindName(m->kind));
    // The hello sets the version, which decides the peer's lobby, so handlers can rely on it being
    // there.
    if (!peer.greeted && m->kind != MsgKind::Hello) return Kick(peer, "message before hello");
    Handle(peer, *m);
}

void RelayCore::Handle(RelayPeer& peer, Message& m) {
    // The flag and leaving_ change together here, in Redirect and in Forget, which keeps the count
    // equal to the number of peers marked as moving.
    if (peer.leaving && IsRoomRequest(m.kind)) {
        // It did not move after all (the relay it was sent to did not answer).
        peer.leaving = false;
        --leaving_;
    }
    switch (m.kind) {
        case MsgKind::Hello:
            return HandleHello(peer, m);
        case MsgKind::SetNickname:
            if (m.text.size() > limits_.maxNicknameBytes) return Kick(peer, "nickname too long");
            peer.nickname = m.text;
            // Outside a room nobody needs telling: later room-mates read the nickname from the
            // peer's PlayerEntry.
            if (peer.room) {
                Message out;
                out.kind = MsgKind::SetNickname;
                out.sender = peer.number;
                out.text = peer.nickname;
                Broadcast(*peer.room, EncodeMessage(out), peer.id);
            }
            return;
        case MsgKind::ListRooms:
            // A negative page start is taken as 0; one past the end is cut back in AnswerRoomList.
            return SendRoomList(peer, std::max<int32_t>(0, m.code));
        case MsgKind::CreateRoom:
            return HandleCreate(peer, m, FailedOp::Create);
        case MsgKind::JoinRoom:
            if (peer.room)
                return Fail(peer, FailedOp::Join, FailReason::NotInLobby, "already in a room");
            return HandleJoin(peer, m.text, FailedOp::Join, Redirected(m));
        case MsgKind::JoinOrCreate: {
            if (peer.room)
                return Fail(peer, FailedOp::JoinOrCreate, FailReason::NotInLobby,
                            "already in a room");
            // The room is known to be here, so HandleJoin is told not to look on other relays.
            if (FindRoom(peer.version, m.text))
                return HandleJoin(peer, m.text, FailedOp::JoinOrCreate, true);
            return HandleCreate(peer, m, FailedOp::JoinOrCreate);
        }
        case MsgKind::JoinRandom:
            return HandleJoinRandom(peer, m);
        case MsgKind::LeaveRoom: {
            if (!peer.room) return;
            // May destroy the room when this was its last player, so nothing after it uses the
            // room. The confirmation goes out before the list, so the client is told it has left
            // before it sees the lobby's rooms.
            LeaveRoom(peer);
            Message out;
            out.kind = MsgKind::LeftRoom;
            SendTo(peer, out);
            return SendRoomList(peer);
        }
        case MsgKind::SetMaster:
            return HandleSetMaster(peer, m);
        case MsgKind::Ping: {
            Message out;
            out.kind = MsgKind::Pong;
            // The client's own clock value goes back unchanged, so the client can work out the
            // round trip at arrival and the relay need not remember any ping.
            out.time = ServerTime();
            out.values = {Value(m.time)};
            // Unreliable both ways: a resent ping would only spoil the round-trip figure.
            return SendTo(peer, out, false);
        }
        case MsgKind::SetProperties:
            return HandleSetProperties(peer, m);
        case MsgKind::Rpc:
            return HandleRpc(peer, m);
        case MsgKind::Create:
            return HandleCreateObject(peer, m);
        case MsgKind::Destroy:
            return HandleDestroyObject(peer, m);
        case MsgKind::Stream:
            return HandleStream(peer, m);
        default:
            return Kick(peer, "unexpected message kind");
    }
}

void RelayCore::HandleHello(RelayPeer& peer, const Message& m) {
    if (peer.greeted) return Kick(peer, "second hello");
    if (m.text.empty() || m.text.size() > kMaxVersionBytes) return Kick(peer, "bad version string");
    auto nick = Lookup(m.table, "nick");
    std::string nickname = nick ? nick->AsString() : "";
    if (nickname.size() > limits_.maxNicknameBytes) return Kick(peer, "nickname too long");
    // Everything that can still kick the peer stands above this line. Forget lowers online_ for
    // greeted peers, so the flag and the count have to be set together.
    peer.greeted = true;
    peer.followsHolder = Lookup(m.table, kHelloFollowsHolder).value_or(Value(false)).AsBool(false);
    peer.version = m.text;
    ++online_[peer.version];
    peer.nickname = nickname;
    log_.Info("relay: peer " + std::to_string(peer.id) + " joined the lobby of version \"" +
              peer.version + "\"");
    Message out;
    out.kind = MsgKind::Welcome;
    out.time = ServerTime();
    out.text = peer.version;
    SendTo(peer, out);
    SendRoomList(peer);
}

void RelayCore::Fail(RelayPeer& peer, FailedOp op, FailReason reason, const std::string& text) {
    Message out;
    out.kind = MsgKind::OpFailed;
    out.code = static_cast<int32_t>(op);
    out.target = static_cast<int32_t>(reason);
    out.text = text;
    SendTo(peer, out);
}

// Serves CreateRoom and the creating half of JoinOrCreate; op decides which failure the client is
// told about. Without a directory the room is made at once. With one the request ends in a
// failure, a redirect or a pending claim.
void RelayCore::HandleCreate(RelayPeer& peer, const Message& m, FailedOp op) {
    if (peer.room) return Fail(peer, op, FailReason::NotInLobby, "already in a room");
    std::string name = m.text;
    if (name.size() > limits_.maxRoomNameBytes) return Kick(peer, "room name too long");
    auto& lobby = lobbies_[peer.version];
    // The peer stays in the lobby until its claim is answered, so a second request in the meantime
    // could end in two rooms for one player.
    if (peer.claimPending)
        return Fail(peer, op, FailReason::BadRequest, "a room request is under way");
    if (name.empty()) {
        // Relays of one directory each number their own: the address keeps them apart (its
        // hash when it is too long for a room name every relay can read).
        std::string stem = "room-";
        if (directory_) {
            // With a name limit of 64, an address of 40 bytes is used as it is and one of 41 is
            // replaced by its hash.
            stem += address_.size() + 24 <= limits_.maxRoomNameBytes
                        ? address_
                        : std::to_string(std::hash<std::string>{}(address_));
            stem += "-";
        }
        // Passes over numbers whose name a client has already chosen for a room of its own. The
        // counter belongs to the relay and is shared by all versions.
        do {
            name = stem + std::to_string(++generatedNames_);
        } while (lobby.count(name));
    }
    if (lobby.count(name))
        return Fail(peer, op, FailReason::RoomExists, "a room of that name exists");
    if (roomCount_ >= limits_.maxRooms)
        return Fail(peer, op, FailReason::TooManyRooms, "too many rooms");
    // Measured before anything is stored or claimed, so a peer kicked here leaves no claim behind.
    if (EncodedSize(m.table2) > kMaxPropertyTableBytes)
        return Kick(peer, "room properties too large");
    if (!directory_) return CreateRoomNow(peer, name, m);

    // A request that was already sent on skips both checks. They rest on the last copy of the
    // other relays' records, and acting on old figures again could pass the client back and forth.
    if (!Redirected(m)) {
        std::string there;
        if (FindRemoteRoom(peer.version, name, &there)) {
            if (op == FailedOp::JoinOrCreate)
                return Redirect(peer, there, "the room is on another relay");
            return Fail(peer, op, FailReason::RoomExists, "a room of that name exists");
        }
        if (std::string lighter = LeastLoadedOther(); !lighter.empty())
            return Redirect(peer, lighter, "a less loaded relay makes the room");
    }
    // The directory decides whether the name is free; the answer comes in a later Tick.
    uint64_t ticket = ++nextTicket_;
    // The request is copied whole because m ends with this call, and the peer is kept by id
    // because it may disconnect before the answer comes.
    pending_[ticket] = {peer.id, name, m, op};
    peer.claimPending = true;
    directory_->Claim(ticket, peer.version, name);
}

// Makes no checks of its own: callers have made sure that the name is free here, that roomCount_
// is below the limit and that the peer is in no room.
void RelayCore::CreateRoomNow(RelayPeer& peer, const std::string& name, const Message& m) {
    auto& lobby = lobbies_[peer.version];
    auto room = std::make_unique<RelayRoom>();
    room->name = name;
    room->version = peer.version;
    room->createdOrder = ++roomOrder_;
    int requested = Lookup(m.table, room_option::kMaxPlayers).value_or(Value(0)).AsInt(0);
    // 0 (or nonsense) means as many as the relay allows.
    room->maxPlayers = requested <= 0 || requested > limits_.maxPlayersPerRoom
                           ? limits_.maxPlayersPerRoom
                           : requested;
    room->open = Lookup(m.table, room_option::kOpen).value_or(Value(true)).AsBool(true);
    room->visible = Lookup(m.table, room_option::kVisible).value_or(Value(true)).AsBool(true);
    room->cleanupOnLeave =
        Lookup(m.table, room_option::kCleanup).value_or(Value(true)).AsBool(true);
    MergeInto(room->properties, m.table2);
    // The table gives each key its position. Sorting the pairs orders by position and then by
    // name, so {"map": 1, "mode": 0} becomes mode, map. EnterRoom turns the list back into such a
    // table for joiners.
    if (auto keys = Lookup(m.table, room_option::kLobbyKeys); keys && keys->GetTable()) {
        std::vector<std::pair<int32_t, std::string>> ordered;
        for (const auto& [k, v] : *keys->GetTable())
            ordered.emplace_back(v.AsInt(0), k);
        std::sort(ordered.begin(), ordered.end());
        for (auto& [order, k] : ordered)
            room->lobbyKeys.push_back(k);
    }
    // The reference outlives the move below, since moving a unique_ptr leaves the room where it
    // is. listOrder_ keeps a raw pointer to it, so whoever removes the room must erase it there
    // too.
    RelayRoom& ref = *room;
    listOrder_[peer.version][ref.createdOrder] = &ref;
    lobby[name] = std::move(room);
    ++roomCount_;
    log_.Info("relay: room \"" + name + "\" created by " + PeerName(peer) + " (max " +
              std::to_string(ref.maxPlayers) + ")");
    // The maker enters at once, so no room stays behind without a player; LeaveRoom removes a room
    // together with its last one.
    EnterRoom(peer, ref);
}

bool RelayCore::CanJoin(RelayPeer& peer, const RelayRoom& room, FailedOp op) {
    if (!room.open) return Fail(peer, op, FailReason::RoomClosed, "the room is closed"), false;
    // Player numbers are not given out twice within a room, so a long-lived room can run out of
    // them while it still has places. It then counts as full.
    if (static_cast<int>(room.players.size()) >= room.maxPlayers ||
        room.nextNumber > kMaxPlayerNumber)
        return Fail(peer, op, FailReason::RoomFull, "the room is full"), false;
    return true;
}

// Expects a peer that is in no room. With redirected set, a missing room is a plain failure and is
// not looked for on other relays.
void RelayCore::HandleJoin(RelayPeer& peer, const std::string& name, FailedOp op, bool redirected) {
    auto& lobby = lobbies_[peer.version];
    auto it = lobby.find(name);
    if (it == lobby.end()) {
        std::string there;
        if (!redirected && FindRemoteRoom(peer.version, name, &there))
            return Redirect(peer, there, "the room is on another relay");
        return Fail(peer, op, FailReason::RoomMissing, "no such room");
    }
    if (!CanJoin(peer, *it->second, op)) return;
    EnterRoom(peer, *it->second);
}

void RelayCore::HandleJoinRandom(RelayPeer& peer, const Message& m) {
    if (peer.room)
        return Fail(peer, FailedOp::JoinRandom, FailReason::NotInLobby, "already in a room");
    // The lowest createdOrder wins, so the oldest matching room fills first whatever the lobby's
    // own order is. Hidden rooms are passed over here, though HandleJoin still lets a player in by
    // name.
    RelayRoom* best = nullptr;
    for (auto& [name, room] : lobbies_[peer.version]) {
        if (!room->open || !room->visible) continue;
        if (static_cast<int>(room->players.size()) >= room->maxPlayers) continue;
        if (room->nextNumber > kMaxPlayerNumber) continue;
        if (Matches(room->properties, m.table2) &&
            (!best || room->createdOrder < best->createdOrder))
            best = room.get();
    }
    // None here: the first that fits on another relay, which then picks among its own.
    if (!best && !Redirected(m))
        for (const auto& relay : others_)
            for (const auto& room : relay.rooms)
                if (room.version == peer.version && room.info.open &&
                    room.info.playerCount < room.info.maxPlayers &&
                    Matches(room.info.properties, m.table2))
                    return Redirect(peer, relay.address, "an open room is on another relay");
    if (!best) return Fail(peer, FailedOp::JoinRandom, FailReason::NoMatch, "no open room matches");
    // CanJoin is not asked, because the loop has already passed over closed rooms, full rooms and
    // rooms out of numbers.
    EnterRoom(peer, *best);
}

Value RelayCore::PlayerEntry(const RelayPeer& p) const {
    ValueTable t;
    t["n"] = Value(p.number);
    t["nick"] = Value(p.nickname);
    t["p"] = Value(p.properties);
    return Value(std::move(t));
}

// The order of sending matters: the newcomer first gets Joined with the room's state and all
// players, itself included, then the buffered events, which refer to that state. After that the
// others hear of it.
void RelayCore::EnterRoom(RelayPeer& peer, RelayRoom& room) {
    peer.room = &room;
    // Numbers only count up, so the newcomer cannot inherit the object id block or the buffered
    // events of a player who left.
    peer.number = room.nextNumber++;
    peer.properties.clear();
    room.players.push_back(&peer);
    // The cached lobby entry holds the player count and is now out of date; ListEntryBytes builds
    // it again when a list next needs it.
    room.listEntry.clear();
    // A master of 0 means there is none yet, so the first player in takes the role.
    if (!room.master) room.master = peer.number;

    Message joined;
    joined.kind = MsgKind::Joined;
    joined.text = room.name;
    joined.target = peer.number;
    joined.code = room.master;
    joined.time = ServerTime();
    joined.table = room.properties;
    joined.table2[room_option::kMaxPlayers] = Value(room.maxPlayers);
    joined.table2[room_option::kOpen] = Value(room.open);
    joined.table2[room_option::kVisible] = Value(room.visible);
    joined.table2[room_option::kCleanup] = Value(room.cleanupOnLeave);
    ValueTable keys;
    for (size_t i = 0; i < room.lobbyKeys.size(); ++i)
        keys[room.lobbyKeys[i]] = Value(static_cast<int32_t>(i));
    joined.table2[room_option::kLobbyKeys] = Value(std::move(keys));
    for (RelayPeer* p : room.players)
        joined.values.push_back(PlayerEntry(*p));
    SendTo(peer, joined);
    // What happened before the join, in its original order.
    for (const auto& e : room.buffered)
        SendBytes(peer, e.bytes, true);

    Message arrival;
    arrival.kind = MsgKind::PlayerJoined;
    arrival.values = {PlayerEntry(peer)};
    Broadcast(room, EncodeMessage(arrival), peer.id);
    log_.Info("relay: " + PeerName(peer) + " \"" + peer.nickname + "\" joined room \"" + room.name +
              "\"");
}

void RelayCore::LeaveRoom(RelayPeer& peer) {
    RelayRoom* room = peer.room;
    // Kick, DropNow and OnDisconnect call this without asking whether the peer is in a room at
    // all.
    if (!room) return;
    // Saved because the clean-up and the messages below still need the number after the peer's own
    // copy is reset.
    int32_t number = peer.number;
    // Once out of the list the peer gets none of the broadcasts below, and EraseBuffered no longer
    // finds it to lower its counters, which is why they are set to zero by hand.
    std::erase(room->players, &peer);
    room->listEntry.clear();
    peer.room = nullptr;
    peer.number = 0;
    peer.properties.clear();
    // What it buffered is purged below, or stays with the room when the room keeps it.
    peer.bufferedEvents = 0;
    peer.bufferedBytes = 0;
    log_.Info("relay: player " + std::to_string(number) + " left room \"" + room->name + "\"");

    if (room->players.empty()) {
        log_.Info("relay: room \"" + room->name + "\" closed");
        if (directory_) directory_->Release(room->version, room->name);
        // Has to happen before lobbies_ frees the room: the order map holds a raw pointer to it,
        // and the key is read from the room itself.
        if (auto order = listOrder_.find(room->version); order != listOrder_.end()) {
            order->second.erase(room->createdOrder);
            if (order->second.empty()) listOrder_.erase(order);
        }
        lobbies_[room->version].erase(room->name);
        --roomCount_;
        return;
    }
    // Without this option the player's objects and buffered events stay, and go on being replayed
    // to everyone who joins later.
    if (room->cleanupOnLeave) {
        // Gathered first because PurgeObject erases from the map this loop walks.
        std::vector<int32_t> owned;
        for (const auto& [id, obj] : room->objects)
            if (obj.owner == number) owned.push_back(id);
        for (int32_t id : owned) {
            PurgeObject(*room, id);
            Message gone;
            gone.kind = MsgKind::Destroy;
            gone.sender = number;
            gone.target = id;
            Broadcast(*room, EncodeMessage(gone), 0);
        }
        // The purge above removed the events tied to the player's own objects. This takes the
        // calls it buffered on other objects, such as those with fixed ids.
        EraseBuffered(*room, [&](const BufferedEvent& e) { return e.sender == number; });
    }
    Message left;
    left.kind = MsgKind::PlayerLeft;
    left.target = number;
    Broadcast(*room, EncodeMessage(left), 0);
    if (room->master == number) {
        // The next player in join order after the one who left, else the first.
        RelayPeer* next = nullptr;
        // Players stand in join order with rising numbers, so the first larger number is the next
        // in line. If master 2 leaves 1, 3 and 4 behind, 3 takes over; if master 4 leaves 1 and 2,
        // no number is larger and 1 does.
        for (RelayPeer* p : room->players)
            if (p->number > number) {
                next = p;
                break;
            }
        if (!next) next = room->players.front();
        room->master = next->number;
        Message switched;
        switched.kind = MsgKind::MasterSwitched;
        switched.target = room->master;
        Broadcast(*room, EncodeMessage(switched), 0);
    }
}

void RelayCore::SendRoomList(RelayPeer& peer, int32_t first) {
    // Marked as pending before the attempt, so that Tick repeats it if the budget is in debt. A
    // further request before then just replaces the page start, and one reply serves both.
    peer.listPending = true;
    peer.listFirst = first;
    AnswerRoomList(peer);
}

void RelayCore::AnswerRoomList(RelayPeer& peer) {
    double now = clock_();
    double burst = 2 * static_cast<double>(limits_.maxRoomListBytes);
    peer.listBytes.Refill(now, limits_.roomListBytesPerSecond, burst);
    // The budget may go below zero: a page is sent whenever it is not in debt and is charged in
    // full afterwards. With 10000 tokens left, a 15000-byte page leaves -5000, and at 5000 bytes a
    // second the next page waits one second.
    if (peer.listBytes.tokens < 0) return;  // Tick answers once the budget allows
    peer.listPending = false;
    std::vector<RelayRoom*> rooms;
    auto count = online_.find(peer.version);
    size_t online = count == online_.end() ? 0 : count->second;
    if (auto order = listOrder_.find(peer.version); order != listOrder_.end()) {
        rooms.reserve(order->second.size());
        for (const auto& [created, room] : order->second)
            if (room->visible) rooms.push_back(room);
    }
    // The other relays' rooms follow ours, each with the address that serves it.
    std::vector<std::pair<const DirectoryRoom*, const std::string*>> remote;
    for (const auto& relay : others_) {
        if (auto it = relay.online.find(peer.version); it != relay.online.end() && it->second > 0)
            online += static_cast<size_t>(it->second);
        for (const auto& room : relay.rooms)
            if (room.version == peer.version) remote.emplace_back(&room, &relay.address);
    }
    size_t total = rooms.size() + remote.size();
    Message list;
    list.kind = MsgKind::RoomList;
    list.code = static_cast<int32_t>(std::min<size_t>(online, INT32_MAX));
    // Rooms may have closed since the client saw the last page. A start past the end gives an
    // empty page that still carries the current total.
    size_t first = std::min(static_cast<size_t>(peer.listFirst), total);
    size_t budget = std::min(limits_.maxRoomListBytes, limits_.maxMessageBytes);
    size_t bytes = 64;
    std::vector<const std::vector<uint8_t>*> entries;
    // A deque, because entries keeps pointers to its elements: adding at the end of a deque leaves
    // the existing ones in place, where a growing vector would move them.
    std::deque<std::vector<uint8_t>> remoteEntries;
    for (size_t i = first; i < total; ++i) {
        if (entries.size() >= limits_.maxListedRooms) break;
        const std::vector<uint8_t>* entry = nullptr;
        if (i < rooms.size()) {
            entry = &ListEntryBytes(*rooms[i]);
        } else {
            // Positions run on from our rooms into the remote ones: with 3 rooms here, i = 5 is
            // remote[2].
            const auto& [room, address] = remote[i - rooms.size()];
            ValueTable table = ListEntry(room->info);
            table["relay"] = Value(*address);
            ByteWriter w;
            WriteValue(w, Value(std::move(table)));
            entry = &remoteEntries.emplace_back(w.Take());
        }
        bytes += entry->size();
        // Stops at the first entry that does not fit and skips none, so a page is one unbroken run
        // and the next starts at its first plus the number listed.
        if (bytes > budget) break;
        entries.push_back(entry);
    }
    list.target = static_cast<int32_t>(entries.size());
    // Where this page starts and how many rooms there are, for the next page.
    list.table["first"] = Value(static_cast<int32_t>(first));
    list.table["total"] = Value(static_cast<int32_t>(total));
    auto encoded = EncodeMessage(list, entries);
    // Charges the size really sent, header included, and not the estimate used to fill the page.
    peer.listBytes.tokens -= static_cast<double>(encoded.size());
    SendBytes(peer, encoded, true);
}

// An empty listEntry means out of date. Whatever changes something Listed reads has to clear it,
// as EnterRoom, LeaveRoom and HandleSetProperties do, or the lobby goes on showing the old entry.
// The returned reference points into the room and holds until the entry is next cleared.
const std::vector<uint8_t>& RelayCore::ListEntryBytes(RelayRoom& room) const {
    if (room.listEntry.empty()) {
        ByteWriter w;
        WriteValue(w, Value(ListEntry(Listed(room))));
        room.listEntry = w.Take();
    }
    return room.listEntry;
}

// --- the directory ---

void RelayCore::ServiceDirectory() {
    answers_.clear();
    directory_->TakeAnswers(answers_);
    for (const auto& answer : answers_)
        OnClaimAnswer(answer);
    // Claim answers are handled on every Tick; just the exchange of records below waits for the
    // interval.
    if (clock_() - lastPublish_ < kPublishInterval) return;
    lastPublish_ = clock_();
    PublishToDirectory();
    others_ = directory_->Others();
    // Our own record has to go, or this relay would list its rooms twice and might send players to
    // itself.
    std::erase_if(others_, [&](const RelayRecord& r) { return r.address == address_; });
}

void RelayCore::PublishToDirectory() {
    RelayRecord self;
    self.address = address_;
    self.capacity = static_cast<int>(std::min<size_t>(limits_.maxPeers, INT32_MAX));
    self.load = static_cast<int>(std::min<size_t>(Load(), INT32_MAX));
    for (const auto& [version, count] : online_)
        self.online[version] = static_cast<int>(std::min<size_t>(count, INT32_MAX));
    for (const auto& [version, lobby] : lobbies_)
        for (const auto& [name, room] : lobby) {
            // A hidden room stays out of the record, so other relays neither list it nor find it
            // by name.
            if (!room->visible) continue;
            self.rooms.push_back({version, Listed(*room)});
        }
    directory_->Publish(std::move(self));
}

// Completes what HandleCreate began. Between claim and answer the peer may have left or entered a
// room, the name may have been used here and the room limit reached, so all of this is tested
// again before CreateRoomNow.
void RelayCore::OnClaimAnswer(const ClaimAnswer& answer) {
    // The entry is moved out and erased at once, so a ticket takes effect a single time and an
    // unknown one is ignored.
    auto it = pending_.find(answer.ticket);
    if (it == pending_.end()) return;
    PendingCreate pending = std::move(it->second);
    pending_.erase(it);
    // No answer from the directory counts as a yes, so rooms can still be made while it is out of
    // reach.
    bool granted = answer.result != ClaimResult::Taken;
    auto peerIt = peers_.find(pending.peer);
    RelayPeer* peer = peerIt == peers_.end() ? nullptr : peerIt->second.get();
    // Comes before all the returns that follow, since a flag left set would refuse this peer's
    // every later attempt to make a room.
    if (peer) peer->claimPending = false;
    bool roomHere = peer && FindRoom(peer->version, pending.name);
    if (!peer || peer->room) {
        // Nobody to make the room for: the name goes back, unless a room here uses it.
        if (granted && peer && !roomHere) directory_->Release(peer->version, pending.name);
        return;
    }
    if (roomHere) {
        // Made here for someone else while the answer was on its way.
        if (pending.op == FailedOp::JoinOrCreate)
            return HandleJoin(*peer, pending.name, pending.op, true);
        return Fail(*peer, pending.op, FailReason::RoomExists, "a room of that name exists");
    }
    if (!granted) {
        // A request sent here on old figures goes on to the name's holder, which serves the
        // room (or is making it) itself: two relays that each sent a player to the other get
        // both into the one room.
        if (pending.op == FailedOp::JoinOrCreate && !answer.holder.empty() &&
            answer.holder != address_ && (!Redirected(pending.request) || peer->followsHolder))
            return Redirect(*peer, answer.holder, "another relay holds the room name");
        return Fail(*peer, pending.op, FailReason::RoomExists,
                    "a room of that name exists on another relay");
    }
    if (answer.result == ClaimResult::Unreachable)
        log_.Warning("relay: the directory did not answer; room \"" + pending.name +
                     "\" is made without it");
    if (roomCount_ >= limits_.maxRooms) {
        // Just a real grant is given back: when the directory did not answer, there is no grant to
        // return.
        if (answer.result == ClaimResult::Granted) directory_->Release(peer->version, pending.name);
        return Fail(*peer, pending.op, FailReason::TooManyRooms, "too many rooms");
    }
    CreateRoomNow(*peer, pending.name, pending.request);
}

// Searches the copy of the other relays' records that ServiceDirectory last took, so a room found
// may already be gone. The result points into others_ and is lost when that list is replaced.
const DirectoryRoom* RelayCore::FindRemoteRoom(const std::string& version, const std::string& name,
                                               std::string* address) const {
    for (const auto& relay : others_)
        for (const auto& room : relay.rooms)
            if (room.version == version && room.info.name == name) {
                if (address) *address = relay.address;
                return &room;
            }
    return nullptr;
}

std::string RelayCore::LeastLoadedOther() const {
    // Loads as shares of capacity: the requester counts here while it stays, there once it
    // moves, so a move needs a gap of two at equal capacity and rooms do not hop back and forth.
    auto share = [](int load, int capacity) {
        return static_cast<double>(std::max(0, load)) / std::max(1, capacity);
    };
    int capacity = static_cast<int>(std::min<size_t>(limits_.maxPeers, INT32_MAX));
    // Our own share takes no extra player, because the requester is already part of it.
    double best = share(static_cast<int>(std::min<size_t>(Load(), INT32_MAX)), capacity);
    std::string where;
    for (const auto& relay : others_) {
        // Skipped outright, since share would otherwise count a capacity of 0 as 1.
        if (relay.capacity <= 0) continue;
        // With a capacity of 100 on both sides and 10 peers here, a relay with 9 comes to 10/100
        // and the player stays; one with 8 comes to 9/100 and gets it. An empty result tells
        // HandleCreate to make the room here.
        double there = share(relay.load + 1, relay.capacity);
        if (there < best) {
            best = there;
            where = relay.address;
        }
    }
    return where;
}

void RelayCore::Redirect(RelayPeer& peer, const std::string& address, const char* why) {
    log_.Info("relay: " + PeerName(peer) + " sent to the relay at " + address + ": " + why);
    // The peer is not disconnected; it is expected to go by itself. Raising the target's load in
    // our copy keeps several redirects between two publications from all picking the same relay,
    // until fresh records replace the estimate. A peer already marked is not counted twice.
    if (!peer.leaving) {
        peer.leaving = true;
        ++leaving_;
        for (auto& relay : others_)
            if (relay.address == address && relay.load < INT32_MAX) ++relay.load;
    }
    Message out;
    out.kind = MsgKind::Redirect;
    out.text = address;
    SendTo(peer, out);
}

void RelayCore::HandleSetProperties(RelayPeer& peer, Message& m) {
    if (!peer.room) return;
    RelayRoom& room = *peer.room;
    ValueTable* table = nullptr;
    if (m.target == 0) {
        table = &room.properties;
    } else if (RelayPeer* p = room.Player(m.target)) {
        table = &p->properties;
    } else {
        // The player may have left while the write was on its way.
        log_.Info("relay: property write for absent player " + std::to_string(m.target));
        return;
    }
    // Merged into a copy, so a refused write leaves the table as it was. The limits are tested on
    // the result, which stops many small writes from growing a table past them.
    ValueTable merged = *table;
    MergeInto(merged, m.table);
    if (merged.size() > limits_.maxTableKeys || EncodedSize(merged) > kMaxPropertyTableBytes) {
        log_.Warning("relay: property write by " + PeerName(peer) + " refused: table too large");
        return;
    }
    *table = std::move(merged);
    // Player properties are not part of a lobby entry, so a write to them leaves the cache alone.
    if (m.target == 0) room.listEntry.clear();
    // m still holds just the changed keys, and those are what the others get, stamped with the
    // relay's own sender and time.
    m.sender = peer.number;
    m.time = ServerTime();
    Broadcast(room, EncodeMessage(m), peer.id);
}

// With the relay's clock at 100, a stamp of 98 is kept, while 94 is too old and 101 lies ahead, so
// both become 100.
double RelayCore::ClampSentTime(double t) const {
    double now = ServerTime();
    if (!(t <= now)) return now;  // also catches NaN
    return t < now - kMaxStampAge ? now : t;
}

void RelayCore::HandleRpc(RelayPeer& peer, Message& m) {
    if (!peer.room) return;
    // Tested before the cast below, so that the switch meets no value outside RpcTarget.
    if (m.code < 0 || m.code > static_cast<int32_t>(kLastRpcTarget))
        return Kick(peer, "unknown call target set");
    if (m.text.empty() || m.text.size() > kMaxMethodBytes) return Kick(peer, "bad method name");
    if (m.target < 0) return Kick(peer, "object id out of range");
    RelayRoom& room = *peer.room;
    auto target = static_cast<RpcTarget>(m.code);
    m.sender = peer.number;
    m.time = ClampSentTime(m.time);
    // Encoded once, after the sender and time are set, so that all receivers and the buffer share
    // the same bytes.
    auto bytes = EncodeMessage(m);
    switch (target) {
        case RpcTarget::All:
        case RpcTarget::Others:
            Broadcast(room, bytes, peer.id);
            break;
        case RpcTarget::AllBuffered:
            // A refused call is not delivered to anyone, so players present and later joiners do
            // not come to differ.
            if (!AdmitBuffered(peer, m, RefusedEvent::BufferedCall, bytes.size())) break;
            Broadcast(room, bytes, peer.id);
            // The bytes are moved away here, so this has to follow the broadcast that reads them.
            Buffer(room, peer, m.target, std::move(bytes));
            break;
        case RpcTarget::MasterClient:
            // The one case that does not leave out the sender: a master that calls the master gets
            // its own call back from the relay.
            if (RelayPeer* master = room.Player(room.master)) SendBytes(*master, bytes, true);
            break;
        case RpcTarget::Team:
            SendToTeam(room, peer, bytes);
            break;
    }
}

void RelayCore::SendToTeam(const RelayRoom& room, const RelayPeer& sender,
                           const std::vector<uint8_t>& bytes) {
    // The relay's own copy of the property decides, not anything the call says. A sender with
    // no team (or a team that is not a number) has no team-mates.
    static const std::string key = kTeamPropertyKey;
    auto teamOf = [](const RelayPeer& p) -> std::optional<int32_t> {
        auto team = p.properties.find(key);
        if (team == p.properties.end() || team->second.type() != ValueType::Int)
            return std::nullopt;
        return team->second.AsInt();
    };
    std::optional<int32_t> team = teamOf(sender);
    if (!team) return;
    // The sender's team has a value here, so a player without one compares as unequal and gets
    // nothing.
    for (const RelayPeer* p : room.players)
        if (p->id != sender.id && teamOf(*p) == team) SendBytes(*p, bytes, true);
}

// Only tests the limits and reports a refusal; the caller has to call Buffer with the same bytes
// afterwards or the totals go wrong. A total may reach its limit exactly: with 900 of 1000 bytes
// in use, an event of 100 is taken and one of 101 refused.
bool RelayCore::AdmitBuffered(RelayPeer& sender, const Message& m, RefusedEvent what,
                              size_t bytes) {
    const RelayRoom& room = *sender.room;
    const char* full = nullptr;
    if (room.buffered.size() >= limits_.maxBufferedPerRoom)
        full = "the room keeps too many buffered events";
    else if (room.bufferedBytes + bytes > limits_.maxBufferedBytesPerRoom)
        full = "the room's buffered events are too large";
    else if (sender.bufferedEvents >= limits_.maxBufferedPerSender)
        full = "the sender keeps too many buffered events";
    else if (sender.bufferedBytes + bytes > limits_.maxBufferedBytesPerSender)
        full = "the sender's buffered events are too large";
    if (!full) return true;
    const char* kind = what == RefusedEvent::Creation ? "creation of " : "buffered call ";
    log_.Warning("relay: " + PeerName(sender) + ": " + kind + m.text + " for object " +
                 std::to_string(m.target) + " in room \"" + room.name + "\" refused: " + full);
    Message out;
    out.kind = MsgKind::Refused;
    out.target = m.target;
    out.code = static_cast<int32_t>(what);
    out.text = m.text;
    out.values = {Value(std::string(full))};
    SendTo(sender, out);
    return false;
}

// Raises the totals that EraseBuffered lowers again, so the two must change together. The event
// keeps the sender's number and not a pointer, because it may outlive the player.
void RelayCore::Buffer(RelayRoom& room, RelayPeer& sender, int32_t objectId,
                       std::vector<uint8_t> bytes) {
    room.bufferedBytes += bytes.size();
    sender.bufferedBytes += bytes.size();
    ++sender.bufferedEvents;
    room.buffered.push_back({sender.number, objectId, std::move(bytes)});
}

template <typename Pred>
void RelayCore::EraseBuffered(RelayRoom& room, Pred pred) {
    std::erase_if(room.buffered, [&](const BufferedEvent& e) {
        if (!pred(e)) return false;
        room.bufferedBytes -= e.bytes.size();
        // The sender may have left a room that keeps its events; then just the room's total goes
        // down.
        if (RelayPeer* p = room.Player(e.sender)) {
            p->bufferedBytes -= e.bytes.size();
            --p->bufferedEvents;
        }
        return true;
    });
    // A buffer emptied after a flood gives its memory back.
    if (room.buffered.empty()) std::deque<BufferedEvent>().swap(room.buffered);
}

// Drops every event buffered for the object, whoever sent it and its creation included, so that
// later joiners never hear of it.
void RelayCore::PurgeObject(RelayRoom& room, int32_t objectId) {
    room.objects.erase(objectId);
    EraseBuffered(room, [&](const BufferedEvent& e) { return e.objectId == objectId; });
}

void RelayCore::HandleCreateObject(RelayPeer& peer, Message& m) {
    if (!peer.room) return;
    RelayRoom& room = *peer.room;
    // Each player number has its own block of ids, so clients can pick ids without asking the
    // relay and still not collide.
    if (IdBlockOwner(m.target) != peer.number) return Kick(peer, "object id outside own block");
    if (room.objects.count(m.target)) return Kick(peer, "object id in use");
    if (m.text.empty() || m.text.size() > kMaxMethodBytes) return Kick(peer, "bad template name");
    // Three floats of position and four of rotation.
    if (m.values.size() != 7) return Kick(peer, "bad creation transform");
    for (const auto& v : m.values)
        if (v.type() != ValueType::Float) return Kick(peer, "bad creation transform");
    m.sender = peer.number;
    m.time = ClampSentTime(m.time);
    auto bytes = EncodeMessage(m);
    // A creation nobody could replay to joiners is not made at all: joiners and players
    // present must see the same objects.
    if (!AdmitBuffered(peer, m, RefusedEvent::Creation, bytes.size())) return;
    // Recorded with its owner, which HandleDestroyObject checks, LeaveRoom uses for its clean-up
    // and HandleStream needs before it passes on the object's state.
    room.objects[m.target] = {peer.number};
    Broadcast(room, bytes, peer.id);
    Buffer(room, peer, m.target, std::move(bytes));
}

void RelayCore::HandleDestroyObject(RelayPeer& peer, Message& m) {
    if (!peer.room) return;
    RelayRoom& room = *peer.room;
    auto it = room.objects.find(m.target);
    // Not a reason to disconnect: the master and the owner may both destroy an object, and the
    // second request then finds it gone.
    if (it == room.objects.end()) {
        log_.Info("relay: destroy of unknown object " + std::to_string(m.target));
        return;
    }
    if (it->second.owner != peer.number && room.master != peer.number) {
        log_.Warning("relay: " + PeerName(peer) + " may not destroy object " +
                     std::to_string(m.target));
        return;
    }
    PurgeObject(room, m.target);
    m.sender = peer.number;
    Broadcast(room, EncodeMessage(m), peer.id);
}

void RelayCore::HandleStream(RelayPeer& peer, Message& m) {
    if (!peer.room) return;
    RelayRoom& room = *peer.room;
    if (m.target <= 0) return Kick(peer, "object id out of range");
    // After a change of master, streams from the former one may still be arriving, so they are
    // dropped without a kick.
    if (m.target < kIdBlockSize) {
        // Objects with fixed ids belong to the room: the master streams them.
        if (room.master != peer.number) return;
    } else {
        if (IdBlockOwner(m.target) != peer.number)
            return Kick(peer, "stream for another player's object");
        // A stream that overtook its object's destruction is simply late.
        if (!room.objects.count(m.target)) return;
    }
    m.sender = peer.number;
    m.time = ClampSentTime(m.time);
    // The sender chooses the delivery: code 1 is passed on reliably, any other value unreliably.
    // Streams are not buffered, so a joiner sees no state until the next one.
    Broadcast(room, EncodeMessage(m), peer.id, m.code == 1);
}

void RelayCore::HandleSetMaster(RelayPeer& peer, const Message& m) {
    if (!peer.room) return;
    RelayRoom& room = *peer.room;
    if (room.master != peer.number) {
        log_.Warning("relay: " + PeerName(peer) + " asked to hand over the master role it lacks");
        return;
    }
    // Nothing happens when the chosen player has already left or is the master itself.
    if (!room.Player(m.target) || m.target == room.master) return;
    room.master = m.target;
    Message out;
    out.kind = MsgKind::MasterSwitched;
    out.target = room.master;
    out.sender = peer.number;
    Broadcast(room, EncodeMessage(out), 0);
}

void RelayCore::SendTo(const RelayPeer& peer, const Message& m, bool reliable) {
    SendBytes(peer, EncodeMessage(m), reliable);
}

void RelayCore::SendBytes(const RelayPeer& peer, const std::vector<uint8_t>& bytes, bool reliable) {
    output_.Send(peer.id, bytes, reliable);
}

// Passing 0 for except leaves nobody out, which relies on no peer having the id 0.
void RelayCore::Broadcast(const RelayRoom& room, const std::vector<uint8_t>& bytes, PeerId except,
                          bool reliable) {
    for (const RelayPeer* p : room.players)
        if (p->id != except) SendBytes(*p, bytes, reliable);
}

}  // namespace sf
