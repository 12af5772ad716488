// Simulated player (see LoadPlayer.h).
#include "platform/loadtest/LoadPlayer.h"

#include <chrono>
#include <cmath>
#include <filesystem>

#include "platform/engine/Node.h"
#include "platform/loadtest/CountingTransport.h"
#include "platform/loadtest/LoadSoldier.h"
#include "platform/net/NetworkIdentity.h"

namespace sf::load {

namespace {

// A refused join or a failed connection is tried again after this many seconds.
constexpr double kRetrySeconds = 0.5;
// The game writes its round trip as "Ping" this often.
constexpr double kPingPropertySeconds = 3.5;
// Calls that were never answered are forgotten past this many.
constexpr size_t kMaxPendingCalls = 64;

// Acts out one simulated player that connects, joins a room, creates a soldier and measures its
// calls to the master. Step drives it: it dispatches the network, then starts whichever connection
// or join is due, then does the player's work in the room. Failures do not retry on the spot; they
// set a due flag and a time that a later Step checks. A measured call starts in SendCall, is
// answered by the master's player in OnPingFromPlayer and ends in OnPongForMe, matched by its
// sequence number.
ContextOptions PlayerContext(const std::string& nickname) {
    ContextOptions options;
    // Nothing is stored: these folders are only named, never written.
    auto folder = std::filesystem::temp_directory_path() / "sitefall-loadtest";
    options.configFolder = folder;
    options.dataFolder = folder;
    options.name = nickname;
    options.echoLog = false;
    return options;
}

}  // namespace

double LoadSeconds() {
    using namespace std::chrono;
    // The steady clock never goes backwards, but its starting point is arbitrary, so only
    // differences between two readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LoadPlayer::LoadPlayer(LoadPlayerSetup setup, LoadCounters& counters,
                       const std::atomic<bool>& streaming)
    : setup_(std::move(setup)),
      counters_(counters),
      streaming_(streaming),
      context_(PlayerContext(setup_.nickname)) {
    // The log is kept for nobody: thousands of players would only fill memory with it.
    context_.log.SetCapture(false);
    NetworkClientOptions options;
    options.clock = LoadSeconds;
    // A lost connection counts as lost; the player then comes back as a new one.
    options.reconnectSeconds = 0;
    client_ = &context_.AddService<NetworkClient>(context_, options);
    // This and the lambdas below capture `this`, so the player must stay at one address while the
    // client and the templates can call them.
    client_->SetTransportFactory([this] { return Connection(setup_.home); });
    client_->SetRelayFactory([this](const std::string& address) {
        RelayAddress to;
        std::unique_ptr<ClientTransport> transport;
        // An address that does not parse leaves the transport null.
        if (ParseRelayAddress(address, to)) transport = Connection(to);
        return transport;
    });
    client_->SetNickname(setup_.nickname);
    client_->AddListener(this);
    context_.templates.Register(kLoadSoldierTemplate, [this](Context& c) {
        Node* node = c.world.CreateNode(kLoadSoldierTemplate);
        node->AddComponent<NetworkIdentity>()->streamMode = StreamMode::Unreliable;
        node->AddComponent<LoadSoldier>()->SetPlayer(this);
        return node;
    });
}

std::unique_ptr<ClientTransport> LoadPlayer::Connection(const RelayAddress& to) {
    auto enet = std::make_unique<EnetClientTransport>(to.host, to.port, NetLimits{}.maxMessageBytes,
                                                      setup_.localAddress);
    // Ownership moves into the counting wrapper and then to the caller, so only raw pointers stay
    // here. They dangle once the connection is destroyed, which is why socket() compares
    // connection_ with the client's live transport before it touches enet_.
    enet_ = enet.get();
    auto counted = std::make_unique<CountingTransport>(std::move(enet), counters_);
    connection_ = counted.get();
    return counted;
}

int LoadPlayer::socket() const {
    // A connection given up is gone with its ENet client: only the live one is asked.
    if (!enet_ || client_->transport() != connection_) return -1;
    return enet_->socketHandle();
}

LoadPlayer::~LoadPlayer() {
    Disconnect();
}

void LoadPlayer::Disconnect() {
    // Set before the client disconnects, so that OnDisconnected neither counts a loss nor plans a
    // new connection.
    stopped_ = true;
    client_->Disconnect();
}

void LoadPlayer::Step(double now) {
    // Stored before the dispatch because the listener callbacks reckon their retry and call times
    // from now_.
    now_ = now;
    client_->DispatchNetwork();
    if (!stopped_ && now >= retryAt_) {
        if (connectDue_ && client_->state() == ClientState::Disconnected) {
            // Cleared before Connect, so that a failure reported from within the call can set it
            // again without being overwritten.
            connectDue_ = false;
            client_->Connect(setup_.version);
        } else if (joinDue_ && client_->connected()) {
            JoinRoom();
        }
    }
    if (client_->inRoom()) {
        // An id of 0 means no soldier yet. If NetworkCreate returns null the id stays 0 and the
        // next step tries again. The player number serves as x, so player 3 starts at x = 3.
        if (!soldierId_) {
            float x = static_cast<float>(client_->localNumber());
            if (Node* soldier = client_->NetworkCreate(kLoadSoldierTemplate, {x, 1, 0}, {}))
                soldierId_ = soldier->GetComponent<NetworkIdentity>()->id();
        }
        SendCall(now);
        if (now >= nextPingProperty_) {
            nextPingProperty_ = now + kPingPropertySeconds;
            // Seconds become whole milliseconds, rounded to the nearest: 0.0426 gives 43.
            auto ms = static_cast<int32_t>(std::lround(client_->roundTripTime() * 1000));
            client_->SetPlayerProperties(client_->localNumber(), {{"Ping", Value(ms)}});
        }
    }
    client_->EndFrame();
    context_.world.EndFrame();
}

void LoadPlayer::JoinRoom() {
    joinDue_ = false;
    RoomOptions options;
    options.maxPlayers = setup_.maxPlayers;
    options.customProperties = {{"MapName", Value("Dust2")},
                                {"GameMode", Value("NORMAL")},
                                {"SpecMode", Value("CLOSE")},
                                {"RoundDuration", Value(240.0f)}};
    options.lobbyProperties = {"MapName", "GameMode", "SpecMode", "RoundDuration"};
    // A request turned down at once is tried again by Step after kRetrySeconds; a failure reported
    // later comes through OnJoinOrCreateRoomFailed, which plans the same retry.
    if (!client_->JoinOrCreateRoom(setup_.room, options)) {
        joinDue_ = true;
        retryAt_ = now_ + kRetrySeconds;
    }
}

void LoadPlayer::OnConnected() {
    JoinRoom();
}

void LoadPlayer::OnJoinedRoom() {
    // Only the first join is recorded. From then on OnDisconnected counts a lost connection
    // instead of a connect retry.
    if (joinedAt() < 0) joinedAt_.store(LoadSeconds(), std::memory_order_relaxed);
    // The list includes this player, hence the minus one; the join and leave callbacks keep the
    // number current.
    others_ = static_cast<int>(client_->players().size()) - 1;
    soldierId_ = 0;
    int number = client_->localNumber();
    // The remainder splits players into two teams: number 3 gets team 2, number 4 gets team 1.
    client_->SetPlayerProperties(number, {{"Team", Value(static_cast<int32_t>(1 + number % 2))},
                                          {"PlayerHP", Value(100)},
                                          {"Kills", Value(0)},
                                          {"Deaths", Value(0)},
                                          {"Ping", Value(0)}});
    nextPingProperty_ = now_ + kPingPropertySeconds;
    // The phase delays the first call by a further share of the interval, so players with
    // different phases do not call in step. An interval of 2 and a phase of 0.25 give 2.5 seconds
    // after joining.
    nextCall_ = now_ + setup_.callInterval * (1 + setup_.callPhase);
}

void LoadPlayer::OnPlayerJoined(const NetPlayer&) {
    ++others_;
}

void LoadPlayer::OnPlayerLeft(const NetPlayer&) {
    --others_;
}

void LoadPlayer::OnDisconnected() {
    soldierId_ = 0;
    others_ = 0;
    // Calls still waiting are forgotten, so they add no round trip.
    pending_.clear();
    if (stopped_) return;
    LoadCounters::Add(joinedAt() < 0 ? counters_.connectRetries : counters_.connectionsLost, 1);
    connectDue_ = true;
    joinDue_ = false;
    retryAt_ = now_ + kRetrySeconds;
}

void LoadPlayer::OnJoinOrCreateRoomFailed(FailReason, const std::string&) {
    LoadCounters::Add(counters_.connectRetries, 1);
    joinDue_ = true;
    retryAt_ = now_ + kRetrySeconds;
}

void LoadPlayer::SendCall(double now) {
    // The call is addressed to the soldier's object, so it needs one. The master makes no calls,
    // being the one who answers them, and calls pause along with streaming.
    if (!soldierId_ || client_->isMasterClient() || now < nextCall_ || !WantsToStream()) return;
    nextCall_ += setup_.callInterval;
    // Adding the interval keeps an even rhythm when a step is slightly late; after a longer gap
    // the schedule restarts from now, which avoids a burst of overdue calls. With an interval of 2
    // and a call due at 10, a step at 11 sets 12, and a step at 15 sets 17.
    if (nextCall_ <= now) nextCall_ = now + setup_.callInterval;
    int32_t sequence = nextSequence_++;
    if (pending_.size() >= kMaxPendingCalls) pending_.erase(pending_.begin());
    // Reads the clock afresh instead of using `now`, so work done earlier in this step does not
    // lengthen the round trip.
    pending_[sequence] = LoadSeconds();
    client_->Rpc(soldierId_, "LoadPing", RpcTarget::MasterClient, {Value(sequence)});
}

void LoadPlayer::OnPingFromPlayer(int objectId, int32_t sequence) {
    if (client_->isMasterClient())
        client_->Rpc(objectId, "LoadPong", RpcTarget::Others, {Value(sequence)});
}

void LoadPlayer::OnPongForMe(int32_t sequence) {
    auto it = pending_.find(sequence);
    // Not waiting for this number: it was answered already, dropped at the limit or cleared by a
    // disconnect. The sequence is not restarted on disconnect, so a late answer cannot match a
    // newer call.
    if (it == pending_.end()) return;
    counters_.AddRoundTrip(static_cast<float>((LoadSeconds() - it->second) * 1000.0));
    pending_.erase(it);
}

std::string LoadPlayer::currentRelay() const {
    // The home address stands in for as long as the client reports no relay address.
    if (!client_->relayAddress().empty()) return client_->relayAddress();
    return setup_.home.host + ":" + std::to_string(setup_.home.port);
}

bool LoadPlayer::WantsToStream() const {
    // Relaxed order is enough, as the flag is read by itself and no other data is published
    // through it.
    return streaming_.load(std::memory_order_relaxed);
}

void LoadPlayer::OnStreamSent() {
    LoadCounters::Add(counters_.streamsSent, 1);
    // One message should reach every other player in the room, so with 7 others it adds 7. The
    // check also keeps a negative number out of the unsigned cast.
    if (others_ > 0) LoadCounters::Add(counters_.streamsExpected, static_cast<uint64_t>(others_));
}

void LoadPlayer::OnStreamReceived() {
    LoadCounters::Add(counters_.streamsReceived, 1);
}

}  // namespace sf::load
