// In-process transport (see LoopbackTransport.h).
#include "platform/net/LoopbackTransport.h"

#include <algorithm>
#include <limits>
#include <map>
#include <random>
#include <vector>

namespace sf {

namespace {

// The first resend waits a round trip and a little more, like the real transport.
constexpr double kResendSlack = 0.02;

// A queued event and the clock time from which it may be handed over. Two packets can share one
// due time, so seq breaks the tie and the one queued first comes out first.
struct Packet {
    double due = 0;
    uint64_t seq = 0;
    TransportEvent event;
};

// The two flags may disagree while an event is on its way: after DropPeer, connected is false at
// once, but clientUp stays true until the client's Poll takes out the Disconnected event.
struct Link {
    bool connected = false;  // as the server sees it
    bool clientUp = false;   // as the client sees it
    // Due time of the latest reliable packet in this direction. DueTime gives the next reliable
    // one no earlier time, which keeps reliable data in order.
    double lastReliableToServer = 0;
    double lastReliableToClient = 0;
    std::vector<Packet> toClient;
    // Bytes in toClient, for the relay's outgoing-queue limit.
    size_t queuedBytes = 0;
    // When reliable data stopped getting through: the connection times out then.
    double timesOutAt = std::numeric_limits<double>::infinity();
};

size_t DataBytes(const std::vector<TransportEvent>& events, size_t from) {
    size_t n = 0;
    for (size_t i = from; i < events.size(); ++i)
        n += events[i].data.size();
    return n;
}

// Moves out the packets due by now, ordered by due and then seq, and leaves the rest queued. The
// sort is needed because packets are appended in sending order, while jitter, resends and
// reordering give them other due times.
void TakeDue(std::vector<Packet>& queue, double now, std::vector<TransportEvent>& out) {
    std::stable_sort(queue.begin(), queue.end(), [](const Packet& a, const Packet& b) {
        return a.due < b.due || (a.due == b.due && a.seq < b.seq);
    });
    size_t n = 0;
    while (n < queue.size() && queue[n].due <= now)
        ++n;
    for (size_t i = 0; i < n; ++i)
        out.push_back(std::move(queue[i].event));
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

// What the network and its transports share. Each transport holds a shared_ptr to it, so a client
// or server may outlive the LoopbackNetwork that made it.
struct LoopbackNetwork::State {
    std::function<double()> clock;
    std::mt19937_64 rng;
    LinkConditions conditions;
    LoopbackStats stats;
    bool refuse = false;
    bool hasServer = false;
    uint64_t seq = 0;
    PeerId nextPeer = 1;
    std::map<PeerId, Link> links;
    std::vector<Packet> toServer;

    // All random choices draw from the one rng, so repeating a run depends on the order of calls
    // as well as on the seed: one draw more or less shifts all later ones.
    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
    double Delay() { return conditions.latency + conditions.jitter * Uniform(); }

    // Returns false when a packet is lost for good: an unreliable one, or a reliable one
    // whose resends took so long that the link times out (then `link.timesOutAt` is set).
    bool DueTime(bool reliable, Link& link, double& lastReliable, double& due) {
        double now = clock();
        due = now + Delay();
        if (reliable) {
            // A try fails when the packet or its acknowledgement is lost.
            double fail = 1 - (1 - conditions.loss) * (1 - conditions.loss);
            // With latency 0.05 and no jitter the first wait is 0.12 s and the second 0.24 s,
            // unless resendCap is lower. A packet sent at 10 whose first two tries fail is then
            // due at 10 + 0.05 + 0.36 = 10.41.
            double wait = 2 * conditions.latency + kResendSlack;
            double waited = 0;
            // With loss 0.1 a try fails with chance 1 - 0.9 * 0.9 = 0.19. The loss test comes
            // first so that a lossless link draws no random number here.
            while (conditions.loss > 0 && Uniform() < fail) {
                waited += wait + conditions.jitter * Uniform();
                wait = std::min(2 * wait, conditions.timeouts.resendCap);
                // Giving up only notes the moment of the time-out; the link stays up until
                // TimeOutLinks finds that moment reached. The min keeps the earliest one when
                // several packets give up.
                if (waited >= conditions.timeouts.maximum) {
                    link.timesOutAt = std::min(link.timesOutAt, now + conditions.timeouts.maximum);
                    return false;
                }
            }
            // A packet that got through quickly still waits for an earlier one that is being
            // resent, since reliable packets must not overtake each other.
            due = std::max(due + waited, lastReliable);
            lastReliable = due;
            return true;
        }
        if (conditions.loss > 0 && Uniform() < conditions.loss) return false;
        // With latency 0.05 and no jitter, a held-back packet sent at 1.00 is due at 1.101, so one
        // sent at 1.04 and due at 1.09 passes it.
        if (conditions.reorder > 0 && Uniform() < conditions.reorder)
            due += conditions.latency + 0.001;
        return true;
    }

    void PushToServer(double due, TransportEvent e) {
        stats.packetsToServer++;
        stats.bytesToServer += e.data.size();
        toServer.push_back({due, ++seq, std::move(e)});
    }
    // Received data goes through this method or PushToServer so that it is counted. Connect and
    // disconnect events are queued directly and stay out of the statistics and queuedBytes.
    void PushToClient(Link& link, double due, TransportEvent e) {
        stats.packetsToClients++;
        stats.bytesToClients += e.data.size();
        link.queuedBytes += e.data.size();
        link.toClient.push_back({due, ++seq, std::move(e)});
    }
    // Drops what is under way in both directions, then queues a Disconnected due now for the
    // client, and one for the server if notifyServer is set and the server still had the peer as
    // connected. The link stays in the map, so the client can connect again.
    void Cut(PeerId peer, bool notifyServer) {
        auto it = links.find(peer);
        if (it == links.end()) return;
        Link& link = it->second;
        bool wasUp = link.clientUp;
        bool serverKnew = link.connected;
        link.toClient.clear();
        link.queuedBytes = 0;
        // Without this reset TimeOutLinks would cut and count the same link again at the next
        // poll.
        link.timesOutAt = std::numeric_limits<double>::infinity();
        std::erase_if(toServer, [&](const Packet& p) { return p.event.peer == peer; });
        link.connected = false;
        link.clientUp = false;
        double now = clock();
        TransportEvent down;
        down.type = TransportEventType::Disconnected;
        down.wasConnected = wasUp;
        link.toClient.push_back({now, ++seq, down});
        if (notifyServer && serverKnew) {
            TransportEvent s;
            s.type = TransportEventType::Disconnected;
            s.peer = peer;
            toServer.push_back({now, ++seq, s});
        }
    }
    // Links whose reliable data stopped getting through time out on both ends.
    void TimeOutLinks() {
        // Both ends call this at the start of their Poll, so a time-out takes effect at the first
        // poll by either end once its moment has come.
        double now = clock();
        std::vector<PeerId> due;
        for (auto& [id, link] : links)
            if (link.timesOutAt <= now) due.push_back(id);
        for (PeerId id : due) {
            stats.timedOut++;
            Cut(id, true);
        }
    }
};

namespace {

class LoopbackServer : public ServerTransport {
public:
    explicit LoopbackServer(std::shared_ptr<LoopbackNetwork::State> s) : s_(std::move(s)) {
        s_->hasServer = true;
    }
    // Connected clients see the server's end as a cut connection. notifyServer is false because no
    // server is left to read the event.
    ~LoopbackServer() override {
        s_->hasServer = false;
        std::vector<PeerId> peers;
        for (auto& [id, link] : s_->links)
            if (link.connected) peers.push_back(id);
        for (PeerId id : peers)
            s_->Cut(id, false);
    }
    void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) override {
        auto it = s_->links.find(peer);
        if (it == s_->links.end() || !it->second.connected) return;
        Link& link = it->second;
        double due;
        // A failed reliable packet is not counted as dropped: DueTime has set the link's time-out,
        // and TimeOutLinks counts the lost connection instead.
        if (!s_->DueTime(reliable, link, link.lastReliableToClient, due)) {
            if (!reliable) s_->stats.unreliableDropped++;
            return;
        }
        TransportEvent e;
        e.type = TransportEventType::Received;
        e.data = data;
        s_->PushToClient(link, due, std::move(e));
    }
    // Throws away what the client has not polled yet, so the Disconnected event is the next thing
    // it gets. The server receives no event for a peer it dropped itself, and packets still coming
    // from that peer are removed.
    void DropPeer(PeerId peer) override {
        auto it = s_->links.find(peer);
        if (it == s_->links.end() || !it->second.connected) return;
        Link& link = it->second;
        link.connected = false;
        link.toClient.clear();
        link.queuedBytes = 0;
        TransportEvent e;
        e.type = TransportEventType::Disconnected;
        e.wasConnected = true;
        link.toClient.push_back({s_->clock() + s_->conditions.latency, ++s_->seq, e});
        std::erase_if(s_->toServer, [&](const Packet& p) { return p.event.peer == peer; });
    }
    size_t QueuedBytes(PeerId peer) const override {
        auto it = s_->links.find(peer);
        return it == s_->links.end() ? 0 : it->second.queuedBytes;
    }
    void DisconnectPeer(PeerId peer) override {
        auto it = s_->links.find(peer);
        if (it == s_->links.end() || !it->second.connected) return;
        Link& link = it->second;
        link.connected = false;
        // After everything already sent to it.
        TransportEvent e;
        e.type = TransportEventType::Disconnected;
        e.wasConnected = true;
        // Resends can make reliable data due later than one latency from now. The max puts the
        // event no earlier than that data, and its higher seq puts it behind on a tie.
        double due = std::max(s_->clock() + s_->conditions.latency, link.lastReliableToClient);
        link.toClient.push_back({due, ++s_->seq, e});
        std::erase_if(s_->toServer, [&](const Packet& p) { return p.event.peer == peer; });
    }
    void Poll(std::vector<TransportEvent>& out) override {
        s_->TimeOutLinks();
        TakeDue(s_->toServer, s_->clock(), out);
    }

private:
    std::shared_ptr<LoopbackNetwork::State> s_;
};

class LoopbackClient : public ClientTransport {
public:
    LoopbackClient(std::shared_ptr<LoopbackNetwork::State> s, PeerId id)
        : s_(std::move(s)), id_(id) {}
    ~LoopbackClient() override {
        // The Disconnected event for the server goes into toServer, not into the link, so erasing
        // the link afterwards does not lose it.
        Disconnect();
        s_->links.erase(id_);
    }
    PeerId id() const { return id_; }

    void Connect() override {
        Link& link = s_->links[id_];
        // After the server dropped this peer, clientUp stays true until the client has polled the
        // Disconnected event; a new Connect does nothing before that.
        if (link.clientUp || link.connected) return;
        double now = s_->clock();
        link.toClient.clear();
        link.queuedBytes = 0;
        link.timesOutAt = std::numeric_limits<double>::infinity();
        if (s_->refuse || !s_->hasServer) {
            TransportEvent e;
            e.type = TransportEventType::Disconnected;
            e.wasConnected = false;
            link.toClient.push_back({now + s_->conditions.latency, ++s_->seq, e});
            return;
        }
        // The server side counts as connected at once, but the events take time: with latency
        // 0.05, a Connect at 10 reaches the server at 10.05 and the client at 10.10. Both
        // lastReliable values are set to these times so that reliable data cannot arrive before
        // the Connected event.
        link.connected = true;
        link.lastReliableToServer = link.lastReliableToClient = now;
        TransportEvent s;
        s.type = TransportEventType::Connected;
        s.peer = id_;
        double arrive = now + s_->conditions.latency;
        s_->toServer.push_back({arrive, ++s_->seq, s});
        link.lastReliableToServer = arrive;
        TransportEvent c;
        c.type = TransportEventType::Connected;
        link.toClient.push_back({now + 2 * s_->conditions.latency, ++s_->seq, c});
        link.lastReliableToClient = now + 2 * s_->conditions.latency;
    }
    // The client gets no event for its own Disconnect: its queue is emptied and both flags fall at
    // once. The server's event is queued behind reliable data already sent.
    void Disconnect() override {
        auto it = s_->links.find(id_);
        if (it == s_->links.end()) return;
        Link& link = it->second;
        if (link.connected) {
            TransportEvent s;
            s.type = TransportEventType::Disconnected;
            s.peer = id_;
            double due = std::max(s_->clock() + s_->conditions.latency, link.lastReliableToServer);
            s_->toServer.push_back({due, ++s_->seq, s});
        }
        link.connected = false;
        link.clientUp = false;
        link.toClient.clear();
        link.queuedBytes = 0;
    }
    bool connected() const override {
        auto it = s_->links.find(id_);
        return it != s_->links.end() && it->second.clientUp;
    }
    void Send(const std::vector<uint8_t>& data, bool reliable) override {
        auto it = s_->links.find(id_);
        if (it == s_->links.end() || !it->second.connected) return;
        Link& link = it->second;
        double due;
        if (!s_->DueTime(reliable, link, link.lastReliableToServer, due)) {
            if (!reliable) s_->stats.unreliableDropped++;
            return;
        }
        TransportEvent e;
        e.type = TransportEventType::Received;
        e.peer = id_;
        e.data = data;
        s_->PushToServer(due, std::move(e));
    }
    void Poll(std::vector<TransportEvent>& out) override {
        s_->TimeOutLinks();
        auto it = s_->links.find(id_);
        if (it == s_->links.end()) return;
        size_t first = out.size();
        TakeDue(it->second.toClient, s_->clock(), out);
        size_t taken = DataBytes(out, first);
        // Connect and disconnect events carry no data, so only received bytes are taken off. The
        // min keeps the unsigned count from wrapping below zero.
        it->second.queuedBytes -= std::min(taken, it->second.queuedBytes);
        // connected() follows the events as they are taken out, so it changes in the same Poll
        // that returns them.
        for (size_t i = first; i < out.size(); ++i) {
            if (out[i].type == TransportEventType::Connected) it->second.clientUp = true;
            if (out[i].type == TransportEventType::Disconnected) it->second.clientUp = false;
        }
    }

private:
    std::shared_ptr<LoopbackNetwork::State> s_;
    PeerId id_;
};

}  // namespace

LoopbackNetwork::LoopbackNetwork(std::function<double()> clock, uint64_t seed)
    : state_(std::make_shared<State>()) {
    state_->clock = std::move(clock);
    state_->rng.seed(seed);
}

LoopbackNetwork::~LoopbackNetwork() = default;

std::unique_ptr<ServerTransport> LoopbackNetwork::MakeServer() {
    return std::make_unique<LoopbackServer>(state_);
}

std::unique_ptr<ClientTransport> LoopbackNetwork::MakeClient() {
    // Ids start at 1, which leaves 0 as PeerOf's answer for a client of another transport.
    PeerId id = state_->nextPeer++;
    state_->links[id];
    return std::make_unique<LoopbackClient>(state_, id);
}

PeerId LoopbackNetwork::PeerOf(const ClientTransport& client) {
    auto* c = dynamic_cast<const LoopbackClient*>(&client);
    return c ? c->id() : 0;
}

// Packets already queued keep their due times; the new conditions apply to what is sent from now
// on.
void LoopbackNetwork::SetConditions(const LinkConditions& conditions) {
    state_->conditions = conditions;
}

void LoopbackNetwork::CutPeer(PeerId peer) {
    state_->Cut(peer, true);
}

void LoopbackNetwork::SetRefuseConnections(bool refuse) {
    state_->refuse = refuse;
}

const LoopbackStats& LoopbackNetwork::stats() const {
    return state_->stats;
}

}  // namespace sf
