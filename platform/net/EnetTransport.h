// The transports over ENet (UDP): channel 0 reliable and ordered, channel 1 unreliable, and
// channel 2 unreliable frames of several messages (MessageFrame.h). Hides ENet behind our
// Transport interface; nothing here blocks unless asked to wait.
//
// Batching is agreed per connection: a client that understands frames says so in the connect
// request's data word and asks for three channels. The server gathers the unreliable messages
// bound for such a peer and sends them as frames on channel 2 at the frame rate: one packet
// per peer per tick (more when they outgrow a datagram), not one per message. A peer that did not
// ask (an older client) gets one packet per message on channel 1, and an older server, with two
// channels, never sends on channel 2, so old and new ends meet in the same room.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace sf {

// What a host has put on and taken off the wire: datagrams and their UDP payload bytes.
struct EnetTraffic {
    uint64_t packetsSent = 0, bytesSent = 0;
    uint64_t packetsReceived = 0, bytesReceived = 0;
};

class EnetServerTransport : public ServerTransport {
public:
    // Binds to `bindAddress`:`port` (port 0: any free port, read it back with port()).
    // Check ok() afterwards; `error` says why it failed.
    // `maxPeersPerAddress` (0: no cap) caps the connections, open or half-open, from one
    // address, so that one machine cannot take every slot.
    EnetServerTransport(const std::string& bindAddress, uint16_t port, size_t maxPeers,
                        size_t maxPacketBytes, size_t maxPeersPerAddress = 0);
    ~EnetServerTransport() override;

    bool ok() const { return host_ != nullptr; }
    const std::string& error() const { return error_; }
    uint16_t port() const;
    // Asks the system for socket buffers of `bytes` each way, so that a burst of datagrams
    // (thousands of players joining, a stall of the process) waits in the buffer instead of
    // being dropped; the system caps it (net.core.rmem_max). Returns the receive buffer's size.
    size_t SetSocketBuffers(size_t bytes);

    void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) override;
    void DisconnectPeer(PeerId peer) override;
    void DropPeer(PeerId peer) override;
    size_t QueuedBytes(PeerId peer) const override;
    void Poll(std::vector<TransportEvent>& out) override { Wait(out, 0); }
    // Like Poll, but waits up to `timeoutMs` for the first event. Takes at most a few hundred
    // events; the rest wait for the next call.
    void Wait(std::vector<TransportEvent>& out, uint32_t timeoutMs);
    // Sends everything ENet has queued, and the gathered frames when a frame tick is due.
    void Flush() override;

    // Off: every message its own packet, as for older clients (the benches compare the two).
    void SetBatching(bool on) { batching_ = on; }
    // Frames leave at most this often (seconds; 0: at every Flush). The default matches the
    // 20 Hz state stream, so that each peer gets each sender's state once a packet.
    void SetFrameInterval(double seconds) { frameInterval_ = seconds; }
    // ENet drops unreliable packets to a peer whose round trip swells (its packet throttle).
    // On unless turned off; the throughput bench turns it off, so that every forwarder it
    // compares carries the whole load. Applies to peers that connect afterwards.
    void SetDropUnderLoad(bool on) { dropUnderLoad_ = on; }
    // The clock of the frame ticks, in seconds (the wall clock unless set).
    void SetFrameClock(std::function<double()> clock) { clock_ = std::move(clock); }
    EnetTraffic traffic();

private:
    // Time-outs of peers that are still connecting, and the resend cap of connected ones.
    void TunePeers();
    // Shows ENet the slots in use and a margin of free ones, looking for new ones in use from
    // slot `from` on (0: all of them again).
    void FitSlotWindow(size_t from);
    struct Link {
        _ENetPeer* peer = nullptr;
        bool framed = false;   // the client asked for frames
        bool pending = false;  // listed in pending_
        std::vector<uint8_t> frame;
        // When its next frame may leave.
        double nextFrame = 0;
    };
    void SendFrame(Link& link);
    // Sends the frames that are due, a batch at a time.
    void SendFrames(double now);

    _ENetHost* host_ = nullptr;
    std::string error_;
    PeerId nextPeer_ = 1;
    bool batching_ = true;
    bool dropUnderLoad_ = true;
    double frameInterval_ = 0.05;
    // The soonest a frame of pending_ may leave, and whether due ones were left for the next
    // Flush.
    double earliestFrame_ = 0;
    bool framesHeldBack_ = false;
    double nextTune_ = 0;
    size_t capacity_ = 0;
    // One past the highest slot in use.
    size_t slotsInUse_ = 0;
    std::function<double()> clock_;
    std::unordered_map<PeerId, Link> peers_;
    // Peers with a frame waiting for Flush().
    std::vector<PeerId> pending_;
    EnetTraffic traffic_;
};

class EnetClientTransport : public ClientTransport {
public:
    // `localAddress` (optional) is the address to send from.
    EnetClientTransport(std::string host, uint16_t port, size_t maxPacketBytes,
                        std::string localAddress = "");
    ~EnetClientTransport() override;

    // Off: connects as a client from before frames did (two channels, no capability bit).
    // Takes effect at the next Connect.
    void SetAcceptFrames(bool on) { acceptFrames_ = on; }

    void Connect() override;
    void Disconnect() override;
    bool connected() const override { return connected_; }
    void Send(const std::vector<uint8_t>& data, bool reliable) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;

    EnetTraffic traffic();
    // The UDP socket, for a caller that waits on many clients at once; -1 before Connect.
    int socketHandle() const;
    // Frames from the relay that were refused as malformed.
    uint64_t badFrames() const { return badFrames_; }

private:
    std::string hostName_;
    uint16_t port_;
    std::string localAddress_;
    size_t maxPacketBytes_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool failedStart_ = false;
    bool acceptFrames_ = true;
    uint64_t badFrames_ = 0;
    EnetTraffic traffic_;
    std::vector<std::vector<uint8_t>> framed_;
};

}  // namespace sf
