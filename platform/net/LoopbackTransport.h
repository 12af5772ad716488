// An in-process network for tests: one relay end and any number of client ends, driven by a
// clock the caller supplies (the harness's manual time), never the wall clock. It can add
// latency, jitter, loss and reordering, and cut connections, all from a seeded source, so a
// run repeats exactly. Reliable packets that are "lost" arrive late instead (as if resent)
// and never overtake each other, until resending takes so long that the connection times
// out; unreliable ones are dropped and may arrive out of order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/net/Transport.h"

namespace sf {

struct LinkConditions {
    double latency = 0;  // one way, seconds
    double jitter = 0;   // extra random delay up to this, seconds
    double loss = 0;     // chance that a packet is lost on its way (0..1)
    // Chance that an unreliable packet is held back by one more latency, behind later ones.
    double reorder = 0;
    // A reliable packet is resent until it and its acknowledgement get through (each is lost
    // with `loss`), with the back-off of the real transport; when that takes longer than
    // `timeouts.maximum` the connection is given up, as the real one would be.
    LinkTimeouts timeouts = kEstablishedTimeouts;
};

struct LoopbackStats {
    uint64_t packetsToServer = 0, packetsToClients = 0;
    uint64_t bytesToServer = 0, bytesToClients = 0;
    uint64_t unreliableDropped = 0;
    // Connections given up because reliable data did not get through in time.
    uint64_t timedOut = 0;
};

class LoopbackNetwork {
public:
    explicit LoopbackNetwork(std::function<double()> clock, uint64_t seed = 1);
    ~LoopbackNetwork();

    // The relay end; one per network.
    std::unique_ptr<ServerTransport> MakeServer();
    // A client end; each gets its own peer id, shown by peerOf.
    std::unique_ptr<ClientTransport> MakeClient();
    static PeerId PeerOf(const ClientTransport& client);

    void SetConditions(const LinkConditions& conditions);
    // Cuts a connection at once, as a lost network would: both ends see a disconnect.
    void CutPeer(PeerId peer);
    // While refused, connection attempts fail.
    void SetRefuseConnections(bool refuse);
    const LoopbackStats& stats() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace sf
