// ENet transports (see EnetTransport.h).
#include "platform/net/EnetTransport.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "platform/net/MessageFrame.h"
#include "platform/net/Protocol.h"

namespace sf {

namespace {

constexpr size_t kChannels = 3;
// What a client from before frames asks for.
constexpr size_t kUnframedChannels = 2;
constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kUnreliableChannel = 1;
constexpr uint8_t kFrameChannel = 2;
// ENet pings an idle peer twice a second by default; a link that carries frames at 20 Hz
// needs no such haste, and each ping and its answer is a datagram of its own. Dead peers are
// still noticed within the timeouts.
constexpr enet_uint32 kKeepAliveMs = 1000;
// A frame buffer bigger than this is given back after sending, so that one large message
// does not keep its memory for every peer.
constexpr size_t kKeptFrameBytes = 16 * 1024;
// Bits of the connect request's data word: what the client understands.
constexpr enet_uint32 kAcceptsFrames = 1u << 0;
// How often the server walks its peer slots to tune their time-outs. The resend cap only
// bites after a second of waiting and a half-open connect lives for seconds, so a tenth of
// a second is soon enough; walking every slot at every service made an idle relay's CPU grow
// with its peer limit.
constexpr double kTuneInterval = 0.1;
// Events one Wait takes before it returns, so that a relay under a flood of packets answers
// and flushes between batches instead of gathering for as long as packets keep coming.
constexpr size_t kMaxEventsPerWait = 256;
// Frames one Flush sends at most; the others due go with the next ones. A relay's thousand
// peers all due in the same tick would otherwise hold its loop for milliseconds of sends,
// and every call arriving meanwhile would wait; spread out, the peers' ticks also drift
// apart and stay so.
constexpr size_t kFramesPerFlush = 64;
// ENet walks every peer slot of its host in each service and flush, in use or not, so an idle
// relay made for thousands of peers spent its time walking empty slots. The host is shown only
// the slots up to the highest in use and this many free ones above it, where new connections
// land (ENet gives a connect the first free slot); the window grows as they fill.
constexpr size_t kFreeSlotsShown = 512;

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

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A pong leaves at once: holding it for the frame tick would count the wait into the
// client's round trip and skew its server clock.
bool LeavesAtOnce(const std::vector<uint8_t>& data) {
    return !data.empty() && data[0] == static_cast<uint8_t>(MsgKind::Pong);
}

// The largest packet ENet sends to `peer` as a single datagram, without fragments.
size_t FrameBudget(const ENetPeer* peer) {
    return peer->mtu - sizeof(ENetProtocolHeader) - sizeof(ENetProtocolSendFragment);
}

// Moves ENet's 32-bit counters into `total` and restarts them, so they never wrap.
EnetTraffic TakeTraffic(ENetHost* host, EnetTraffic& total) {
    if (host) {
        total.packetsSent += host->totalSentPackets;
        total.bytesSent += host->totalSentData;
        total.packetsReceived += host->totalReceivedPackets;
        total.bytesReceived += host->totalReceivedData;
        host->totalSentPackets = host->totalSentData = 0;
        host->totalReceivedPackets = host->totalReceivedData = 0;
    }
    return total;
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
    capacity_ = maxPeers;
    if (host_) FitSlotWindow(0);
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
    for (auto& [id, link] : peers_)
        enet_peer_disconnect_now(link.peer, 0);
    enet_host_flush(host_);
    // ENet frees what it holds for every slot it is shown.
    host_->peerCount = capacity_;
    enet_host_destroy(host_);
    ReleaseEnet();
}

void EnetServerTransport::FitSlotWindow(size_t from) {
    // Every slot in use lies below the window: connects only land in slots it shows, and it
    // never closes below one in use.
    size_t top = from == 0 ? 0 : slotsInUse_;
    for (size_t i = from; i < host_->peerCount; ++i)
        if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) top = i + 1;
    slotsInUse_ = top;
    host_->peerCount = std::min(capacity_, top + kFreeSlotsShown);
}

size_t EnetServerTransport::SetSocketBuffers(size_t bytes) {
    if (!host_) return 0;
    int asked = static_cast<int>(std::min<size_t>(bytes, INT32_MAX / 2));
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, asked);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, asked);
    int granted = 0;
    socklen_t length = sizeof granted;
    if (getsockopt(host_->socket, SOL_SOCKET, SO_RCVBUF, &granted, &length) != 0) return 0;
    // Linux reports twice what it holds for data (the rest is its bookkeeping).
    return static_cast<size_t>(granted) / 2;
}

uint16_t EnetServerTransport::port() const {
    return host_ ? host_->address.port : 0;
}

void EnetServerTransport::Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    Link& link = it->second;
    if (reliable || !batching_ || !link.framed || LeavesAtOnce(data)) {
        enet_peer_send(link.peer, reliable ? kReliableChannel : kUnreliableChannel,
                       MakePacket(data, reliable));
        return;
    }
    // A message too big for one datagram still goes in a frame of its own (ENet fragments
    // it), so that a sender's messages keep to one channel and their order.
    if (!link.frame.empty() && link.frame.size() + FramedSize(data.size()) > FrameBudget(link.peer))
        SendFrame(link);
    AppendFramed(link.frame, data.data(), data.size());
    if (!link.pending) {
        link.pending = true;
        pending_.push_back(peer);
        earliestFrame_ =
            pending_.size() == 1 ? link.nextFrame : std::min(earliestFrame_, link.nextFrame);
    }
}

void EnetServerTransport::SendFrame(Link& link) {
    if (link.frame.empty()) return;
    enet_peer_send(link.peer, kFrameChannel,
                   enet_packet_create(link.frame.data(), link.frame.size(), 0));
    // Keeps its capacity for the next pass, unless an oversized message swelled it.
    if (link.frame.capacity() > kKeptFrameBytes)
        std::vector<uint8_t>().swap(link.frame);
    else
        link.frame.clear();
}

void EnetServerTransport::DisconnectPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    SendFrame(it->second);
    enet_peer_disconnect_later(it->second.peer, 0);
    // The relay has forgotten it; its disconnect event is not reported again.
    it->second.peer->data = nullptr;
    peers_.erase(it);
}

void EnetServerTransport::DropPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // Unlike a disconnect "later", this throws away what is still queued for the peer.
    enet_peer_disconnect(it->second.peer, 0);
    it->second.peer->data = nullptr;
    peers_.erase(it);
}

size_t EnetServerTransport::QueuedBytes(PeerId peer) const {
    auto it = peers_.find(peer);
    // What ENet holds and the frame still being gathered.
    return it == peers_.end() ? 0 : PendingBytes(it->second.peer) + it->second.frame.size();
}

void EnetServerTransport::TunePeers() {
    // ENet's own time-outs count real time, whatever clock the frames follow.
    double now = WallSeconds();
    if (now < nextTune_) return;
    nextTune_ = now + kTuneInterval;
    for (size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer* peer = &host_->peers[i];
        if (peer->state == ENET_PEER_STATE_DISCONNECTED) continue;
        // Half-open connects give their slot back soon.
        if (peer->state != ENET_PEER_STATE_CONNECTED) UseConnectTimeouts(peer);
        CapResendWait(peer);
    }
    // Slots freed at the top give the window back.
    FitSlotWindow(0);
}

void EnetServerTransport::Wait(std::vector<TransportEvent>& out, uint32_t timeoutMs) {
    if (!host_) return;
    ENetEvent ev;
    size_t taken = 0;
    // Frames due and held back for the next Flush do not wait for traffic.
    bool waited = timeoutMs == 0 || framesHeldBack_;
    while (taken < kMaxEventsPerWait) {
        // One pass of ENet's at a time (it reads at most 256 datagrams, so at most as many
        // connects), and the window refitted after each that read anything: a connect always
        // finds a free slot shown.
        enet_uint32 received = host_->totalReceivedPackets;
        int got = enet_host_service(host_, &ev, 0);
        if (host_->totalReceivedPackets != received) FitSlotWindow(slotsInUse_);
        if (got < 0) break;
        if (got == 0) {
            if (waited) break;
            // Nothing yet: sleep on the socket as ENet would, then look once more.
            waited = true;
            enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
            if (enet_socket_wait(host_->socket, &condition, timeoutMs) != 0 ||
                !(condition & ENET_SOCKET_WAIT_RECEIVE))
                break;
            continue;
        }
        waited = true;
        ++taken;
        TransportEvent e;
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                PeerId id = nextPeer_++;
                UseEstablishedTimeouts(ev.peer);
                ev.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
                Link& link = peers_[id];
                link.peer = ev.peer;
                // A throttle that never slows down keeps every unreliable packet.
                if (!dropUnderLoad_)
                    enet_peer_throttle_configure(ev.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                                 ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                // An older client sends 0 and has two channels.
                link.framed = (ev.data & kAcceptsFrames) && ev.peer->channelCount > kFrameChannel;
                if (link.framed) enet_peer_ping_interval(ev.peer, kKeepAliveMs);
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
    FitSlotWindow(slotsInUse_);
    TunePeers();
}

void EnetServerTransport::Flush() {
    if (!host_) return;
    double now = clock_ ? clock_() : WallSeconds();
    if (!pending_.empty() && now >= earliestFrame_) SendFrames(now);
    enet_host_flush(host_);
}

void EnetServerTransport::SendFrames(double now) {
    size_t sent = 0, kept = 0;
    double earliest = 0;
    framesHeldBack_ = false;
    for (PeerId id : pending_) {
        auto it = peers_.find(id);
        if (it == peers_.end()) continue;
        Link& link = it->second;
        if (now >= link.nextFrame && sent < kFramesPerFlush) {
            SendFrame(link);
            link.pending = false;
            ++sent;
            // A peer's ticks keep their pace through short delays; after a stall (or at its
            // first frame) they start again from now rather than catching up.
            link.nextFrame += frameInterval_;
            if (link.nextFrame <= now) link.nextFrame = now + frameInterval_;
            continue;
        }
        if (now >= link.nextFrame) framesHeldBack_ = true;
        earliest = kept == 0 ? link.nextFrame : std::min(earliest, link.nextFrame);
        pending_[kept++] = id;
    }
    pending_.resize(kept);
    earliestFrame_ = earliest;
}

EnetTraffic EnetServerTransport::traffic() {
    return TakeTraffic(host_, traffic_);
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
        host_ = enet_host_create(bound ? &local : nullptr, 1,
                                 acceptFrames_ ? kChannels : kUnframedChannels, 0, 0);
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
        peer_ = enet_host_connect(host_, &address, acceptFrames_ ? kChannels : kUnframedChannels,
                                  acceptFrames_ ? kAcceptsFrames : 0);
    if (!peer_) {
        failedStart_ = true;
        return;
    }
    // Notice a relay that does not answer within seconds; once connected, the link is given
    // much longer (see UseEstablishedTimeouts).
    UseConnectTimeouts(peer_);
    if (acceptFrames_) enet_peer_ping_interval(peer_, kKeepAliveMs);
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
                if (ev.channelID != kFrameChannel) {
                    e.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
                    out.push_back(std::move(e));
                } else if (SplitFrame(ev.packet->data, ev.packet->dataLength, maxPacketBytes_,
                                      framed_)) {
                    for (auto& message : framed_) {
                        TransportEvent m;
                        m.data = std::move(message);
                        out.push_back(std::move(m));
                    }
                    framed_.clear();
                } else {
                    // Nothing of a malformed frame is trusted; what was received before stays.
                    ++badFrames_;
                }
                enet_packet_destroy(ev.packet);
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

int EnetClientTransport::socketHandle() const {
    return host_ ? static_cast<int>(host_->socket) : -1;
}

EnetTraffic EnetClientTransport::traffic() {
    return TakeTraffic(host_, traffic_);
}

}  // namespace sf
