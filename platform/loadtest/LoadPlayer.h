// One simulated player of the load test: its own context and network client, and a soldier
// that speaks the match's protocol without a scene. It connects with the game's version,
// takes the lobby's room list, joins or creates its room (following a relay's redirect the
// way the game does), writes its player properties, creates its networked soldier, streams
// the soldier's state at the send rate and, unless it is the master, asks the master a call
// now and then and times the answer.
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "platform/engine/Context.h"
#include "platform/loadtest/LoadCounters.h"
#include "platform/net/EnetTransport.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkListener.h"
#include "platform/net/RelayAddress.h"

namespace sf::load {

// The steady clock every part of the load test counts in, in seconds.
double LoadSeconds();

struct LoadPlayerSetup {
    std::string version = "v2.7.7";
    std::string room;
    int maxPlayers = 10;
    std::string nickname;
    // The relay this player connects to first.
    RelayAddress home;
    // The address its packets leave from ("": the system's choice).
    std::string localAddress;
    // Seconds between two timed calls to the master.
    double callInterval = 1.0;
    // Where in the interval this player's calls fall (0..1), so a room's calls spread out.
    double callPhase = 0;
};

class LoadPlayer : private NetworkListener {
public:
    // `streaming` is read at every send: once it is false the soldier's state stays home.
    LoadPlayer(LoadPlayerSetup setup, LoadCounters& counters, const std::atomic<bool>& streaming);
    ~LoadPlayer() override;
    LoadPlayer(const LoadPlayer&) = delete;
    LoadPlayer& operator=(const LoadPlayer&) = delete;

    // One frame: the network phase, the player's own steps, the end of the frame.
    void Step(double now);
    void Disconnect();
    // Seconds (on Step's clock) at which it first got into its room; negative before.
    double joinedAt() const { return joinedAt_.load(std::memory_order_relaxed); }
    bool inRoom() const { return client_->inRoom(); }
    // The relay serving the player now ("host:port"): its home unless a relay sent it on.
    // Only while its thread is not stepping it.
    std::string currentRelay() const;
    bool isMaster() const { return client_->isMasterClient(); }
    // The socket of its live connection (-1: none), so its thread can step it as soon as
    // something arrives rather than at its next round.
    int socket() const;

    // The soldier's half of the timed call.
    void OnPingFromPlayer(int objectId, int32_t sequence);
    void OnPongForMe(int32_t sequence);
    // The soldier's state stream, as owner and as reader.
    bool WantsToStream() const;
    void OnStreamSent();
    void OnStreamReceived();

private:
    void OnConnected() override;
    void OnJoinedRoom() override;
    void OnDisconnected() override;
    void OnJoinOrCreateRoomFailed(FailReason reason, const std::string& text) override;
    void OnPlayerJoined(const NetPlayer& player) override;
    void OnPlayerLeft(const NetPlayer& player) override;
    void JoinRoom();
    void SendCall(double now);

    std::unique_ptr<ClientTransport> Connection(const RelayAddress& to);

    LoadPlayerSetup setup_;
    LoadCounters& counters_;
    const std::atomic<bool>& streaming_;
    Context context_;
    NetworkClient* client_ = nullptr;
    // The newest connection made and the ENet client inside it.
    const ClientTransport* connection_ = nullptr;
    const EnetClientTransport* enet_ = nullptr;
    double now_ = 0;
    bool connectDue_ = true;
    bool joinDue_ = false;
    bool stopped_ = false;
    double retryAt_ = 0;
    // Read by the thread that reports progress.
    std::atomic<double> joinedAt_{-1};
    // The other players of the room, as far as this client knows them.
    int others_ = 0;
    int32_t soldierId_ = 0;
    double nextCall_ = -1;
    double nextPingProperty_ = 0;
    int32_t nextSequence_ = 1;
    // Calls on their way: sequence -> send time.
    std::map<int32_t, double> pending_;
};

}  // namespace sf::load
