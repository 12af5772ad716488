// ENet transports (see EnetTransport.h).
#include "platform/net/EnetTransport.h"

#include <enet/enet.h>

#include <mutex>

namespace sf {

namespace {

constexpr size_t kChannels = 2;
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;

// ENet's global set-up, shared by every host in the process.
std::mutex gEnetMutex;
int gEnetUsers = 0;

bool AcquireEnet() {
    std::lock_guard<std::mutex> lock(gEnetMutex);
    if (gEnetUsers == 0 && enet_initialize() != 0) return false;
    ++gEnetUsers;
    return true;
}

void ReleaseEnet() {
    std::lock_guard<std::mutex> lock(gEnetMutex);
    if (--gEnetUsers == 0) enet_deinitialize();
}

ENetPacket* MakePacket(const std::vector<uint8_t>& data, bool reliable) {
    return enet_packet_create(data.data(), data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
}

// A relay that does not answer a connect is given up within seconds, and a half-open
// connection gives its slot back as soon; with the resend wait capped (below) a lossy link
// still gets several tries at the handshake.
void UseConnectTimeouts(ENetPeer* peer) {
    enet_peer_timeout(peer, 4096, 8000, 8000);
}

// Only the maximum wait counts once connected (the resend limit is set out of reach).
void UseEstablishedTimeouts(ENetPeer* peer) {
    auto maximum = static_cast<enet_uint32>(kEstablishedTimeouts.maximum * 1000);
    enet_peer_timeout(peer, 4096, maximum, maximum);
}

// ENet doubles the wait before each resend without bound, so a few unlucky losses in a row
// push the next try past the time-out. Capping the wait keeps a lossy link trying.
void CapResendWait(ENetPeer* peer) {
    auto cap = static_cast<enet_uint32>(kEstablishedTimeouts.resendCap * 1000);
    for (ENetList* list : {&peer->sentReliableCommands, &peer->outgoingCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it)) {
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
        }
}

size_t PendingBytes(ENetPeer* peer) {
    size_t n = 0;
    for (ENetList* list : {&peer->sentReliableCommands, &peer->outgoingCommands})
        for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
             it = enet_list_next(it))
            n += reinterpret_cast<ENetOutgoingCommand*>(it)->fragmentLength;
    return n;
}

PeerId IdOf(ENetPeer* peer) {
    return static_cast<PeerId>(reinterpret_cast<uintptr_t>(peer->data));
}

}  // namespace

EnetServerTransport::EnetServerTransport(const std::string& bindAddress, uint16_t port,
                                         size_t maxPeers, size_t maxPacketBytes,
                                         size_t maxPeersPerAddress) {
    if (!AcquireEnet()) {
        error_ = "ENet could not start";
        return;
    }
    ENetAddress address{};
    if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0 &&
        enet_address_set_host(&address, bindAddress.c_str()) != 0) {
        error_ = "bad bind address " + bindAddress;
        ReleaseEnet();
        return;
    }
    address.port = port;
    host_ = enet_host_create(&address, maxPeers, kChannels, 0, 0);
    if (!host_) {
        error_ = "could not bind " + bindAddress + ":" + std::to_string(port);
        ReleaseEnet();
        return;
    }
    // ENet drops bigger packets itself, before reassembling them.
    host_->maximumPacketSize = maxPacketBytes;
    if (maxPeersPerAddress > 0) host_->duplicatePeers = maxPeersPerAddress;
    // Fragments of unfinished packets one peer may make us hold (ENet's default is 32 MB).
    host_->maximumWaitingData = 4 * maxPacketBytes;
}

EnetServerTransport::~EnetServerTransport() {
    if (!host_) return;
    for (auto& [id, peer] : peers_)
        enet_peer_disconnect_now(peer, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    ReleaseEnet();
}

uint16_t EnetServerTransport::port() const {
    return host_ ? host_->address.port : 0;
}

void EnetServerTransport::Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    enet_peer_send(it->second, reliable ? kReliableChannel : kUnreliableChannel,
                   MakePacket(data, reliable));
}

void EnetServerTransport::DisconnectPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    enet_peer_disconnect_later(it->second, 0);
    // The relay has forgotten it; its disconnect event is not reported again.
    it->second->data = nullptr;
    peers_.erase(it);
}

void EnetServerTransport::DropPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Unlike a disconnect "later", this throws away what is still queued for the peer.
    enet_peer_disconnect(it->second, 0);
    it->second->data = nullptr;
    peers_.erase(it);
}

size_t EnetServerTransport::QueuedBytes(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : PendingBytes(it->second);
}

void EnetServerTransport::TunePeers() {
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* peer = &host_->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) continue;
        // Half-open connects give their slot back soon.
        if (peer->state != ENET_PEER_STATE_CONNECTED) UseConnectTimeouts(peer);
        CapResendWait(peer);
    }
}

void EnetServerTransport::Wait(std::vector<TransportEvent>& out, uint32_t timeoutMs) {
    if (!host_) return;
    ENetEvent ev;
    uint32_t wait = timeoutMs;
    while (enet_host_service(host_, &ev, wait) > 0) {
        wait = 0;
        TransportEvent e;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = nextPeer_++;
                UseEstablishedTimeouts(ev.peer);
                ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                peers_[id] = ev.peer;
                e.type = TransportEventType::Connected;
                e.peer = id;
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                if (!ev.peer->data) break;
                PeerId id = IdOf(ev.peer);
                peers_.erase(id);
                ev.peer->data = nullptr;
                e.type = TransportEventType::Disconnected;
                e.peer = id;
                out.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE:
                if (ev.peer->data) {
                    e.type = TransportEventType::Received;
                    e.peer = IdOf(ev.peer);
                    e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                    out.push_back(std::move(e));
                }
                enet_packet_destroy(ev.packet);
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    TunePeers();
}

void EnetServerTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

EnetClientTransport::EnetClientTransport(std::string host, uint16_t port, size_t maxPacketBytes,
                                         std::string localAddress)
    : hostName_(std::move(host)),
      port_(port),
      localAddress_(std::move(localAddress)),
      maxPacketBytes_(maxPacketBytes) {}

EnetClientTransport::~EnetClientTransport() {
    if (!host_) return;
    if (peer_) enet_peer_disconnect_now(peer_, 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
    ReleaseEnet();
}

void EnetClientTransport::Connect() {
    if (peer_) return;
    if (!host_) {
        if (!AcquireEnet()) {
            failedStart_ = true;
            return;
        }
        ENetAddress local{};
        bool bound = !localAddress_.empty();
        if (bound && enet_address_set_host_ip(&local, localAddress_.c_str()) != 0) {
            ReleaseEnet();
            failedStart_ = true;
            return;
        }
        host_ = enet_host_create(bound ? &local : nullptr, 1, kChannels, 0, 0);
        if (!host_) {
            ReleaseEnet();
            failedStart_ = true;
            return;
        }
        host_->maximumPacketSize = maxPacketBytes_;
    }
    ENetAddress address{};
    address.port = port_;
    if (enet_address_set_host(&address, hostName_.c_str()) == 0)
        peer_ = enet_host_connect(host_, &address, kChannels, 0);
    if (!peer_) {
        failedStart_ = true;
        return;
    }
    // Notice a relay that does not answer within seconds; once connected, the link is given
    // much longer (see UseEstablishedTimeouts).
    UseConnectTimeouts(peer_);
}

void EnetClientTransport::Disconnect() {
    if (!peer_) return;
    enet_peer_disconnect_now(peer_, 0);
    peer_ = nullptr;
    connected_ = false;
}

void EnetClientTransport::Send(const std::vector<uint8_t>& data, bool reliable) {
    if (!peer_ || !connected_) return;
    enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel,
                   MakePacket(data, reliable));
}

void EnetClientTransport::Poll(std::vector<TransportEvent>& out) {
    if (failedStart_) {
        // A connect that could not even start (bad address, no socket) fails here.
        failedStart_ = false;
        TransportEvent e;
        e.type = TransportEventType::Disconnected;
        out.push_back(std::move(e));
        return;
    }
    if (!host_ || !peer_) return;
    ENetEvent ev;
    while (host_ && enet_host_service(host_, &ev, 0) > 0) {
        TransportEvent e;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                connected_ = true;
                UseEstablishedTimeouts(peer_);
                e.type = TransportEventType::Connected;
                out.push_back(std::move(e));
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                e.type = TransportEventType::Disconnected;
                e.wasConnected = connected_;
                connected_ = false;
                peer_ = nullptr;
                out.push_back(std::move(e));
                return;
            case ENET_EVENT_TYPE_RECEIVE:
                e.type = TransportEventType::Received;
                e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                enet_packet_destroy(ev.packet);
                out.push_back(std::move(e));
                break;
            case ENET_EVENT_TYPE_NONE:
                break;
        }
    }
    if (peer_) CapResendWait(peer_);
}

void EnetClientTransport::Flush() {
    if (host_) enet_host_flush(host_);
}

}  // namespace sf
