// In-process transport (see LoopbackTransport.h).
#include "platform/net/LoopbackTransport.h"

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace sf {

namespace {

constexpr int kMaxResends = 16;

struct Packet {
    double due = 0;
    uint64_t seq = 0;
    TransportEvent event;
};

struct Link {
    bool connected = false;  // as the server sees it
    bool clientUp = false;   // as the client sees it
    double lastReliableToServer = 0;
    double lastReliableToClient = 0;
    std::vector<Packet> toClient;
};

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

    double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); }
    double Delay() { return conditions.latency + conditions.jitter * Uniform(); }

    // Returns false when an unreliable packet is lost.
    bool DueTime(bool reliable, double& lastReliable, double& due) {
        double now = clock();
        due = now + Delay();
        if (reliable) {
            for (int i = 0; i < kMaxResends && conditions.loss > 0 && Uniform() < conditions.loss;
                 ++i)
                due += 2 * conditions.latency + 0.02 + conditions.jitter * Uniform();
            due = std::max(due, lastReliable);
            lastReliable = due;
            return true;
        }
        if (conditions.loss > 0 && Uniform() < conditions.loss) return false;
        if (conditions.reorder > 0 && Uniform() < conditions.reorder)
            due += conditions.latency + 0.001;
        return true;
    }

    void PushToServer(double due, TransportEvent e) {
        stats.packetsToServer++;
        stats.bytesToServer += e.data.size();
        toServer.push_back({due, ++seq, std::move(e)});
    }
    void PushToClient(Link& link, double due, TransportEvent e) {
        stats.packetsToClients++;
        stats.bytesToClients += e.data.size();
        link.toClient.push_back({due, ++seq, std::move(e)});
    }
    void Cut(PeerId peer, bool notifyServer) {
        auto it = links.find(peer);
        if (it == links.end()) return;
        Link& link = it->second;
        bool wasUp = link.clientUp;
        bool serverKnew = link.connected;
        link.toClient.clear();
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
};

namespace {

class LoopbackServer : public ServerTransport {
public:
    explicit LoopbackServer(std::shared_ptr<LoopbackNetwork::State> s) : s_(std::move(s)) {
        s_->hasServer = true;
    }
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
        if (!s_->DueTime(reliable, link.lastReliableToClient, due)) {
            s_->stats.unreliableDropped++;
            return;
        }
        TransportEvent e;
        e.type = TransportEventType::Received;
        e.data = data;
        s_->PushToClient(link, due, std::move(e));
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
        double due = std::max(s_->clock() + s_->conditions.latency, link.lastReliableToClient);
        link.toClient.push_back({due, ++s_->seq, e});
        std::erase_if(s_->toServer, [&](const Packet& p) { return p.event.peer == peer; });
    }
    void Poll(std::vector<TransportEvent>& out) override {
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
        Disconnect();
        s_->links.erase(id_);
    }
    PeerId id() const { return id_; }

    void Connect() override {
        Link& link = s_->links[id_];
        if (link.clientUp || link.connected) return;
        double now = s_->clock();
        link.toClient.clear();
        if (s_->refuse || !s_->hasServer) {
            TransportEvent e;
            e.type = TransportEventType::Disconnected;
            e.wasConnected = false;
            link.toClient.push_back({now + s_->conditions.latency, ++s_->seq, e});
            return;
        }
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
        if (!s_->DueTime(reliable, link.lastReliableToServer, due)) {
            s_->stats.unreliableDropped++;
            return;
        }
        TransportEvent e;
        e.type = TransportEventType::Received;
        e.peer = id_;
        e.data = data;
        s_->PushToServer(due, std::move(e));
    }
    void Poll(std::vector<TransportEvent>& out) override {
        auto it = s_->links.find(id_);
        if (it == s_->links.end()) return;
        size_t first = out.size();
        TakeDue(it->second.toClient, s_->clock(), out);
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
    PeerId id = state_->nextPeer++;
    state_->links[id];
    return std::make_unique<LoopbackClient>(state_, id);
}

PeerId LoopbackNetwork::PeerOf(const ClientTransport& client) {
    auto* c = dynamic_cast<const LoopbackClient*>(&client);
    return c ? c->id() : 0;
}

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
