// The two ends of a connection to the relay, behind one interface so that ENet, the loopback
// and later a WebSocket transport are interchangeable. Nothing here blocks: callers poll.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sf {

using PeerId = uint32_t;

// How long an established connection survives when its reliable data does not get through.
// Resends of an unacknowledged packet back off, but never wait longer than `resendCap`
// seconds, so a lossy link keeps trying; the link is given up when a packet has waited
// `maximum` seconds. At 30 % loss each way a packet then has some thirty tries before that.
struct LinkTimeouts {
    double resendCap = 1.0;
    double maximum = 30.0;
};
inline constexpr LinkTimeouts kEstablishedTimeouts{};

enum class TransportEventType { Connected, Disconnected, Received };

struct TransportEvent {
    TransportEventType type = TransportEventType::Received;
    PeerId peer = 0;  // server side only
    std::vector<uint8_t> data;
    // For Disconnected on the client: whether the connection had been established (a drop)
    // or never came up (a failed attempt).
    bool wasConnected = false;
};

// A client's connection to one relay.
class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // Starts connecting; the outcome arrives as a Connected or Disconnected event.
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool connected() const = 0;
    // Reliable sends arrive complete and in order; unreliable ones may be lost or reordered.
    virtual void Send(const std::vector<uint8_t>& data, bool reliable) = 0;
    // Moves the events that are due into `out`.
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    // Pushes queued sends out now rather than at the next Poll.
    virtual void Flush() {}
};

// The relay's side: many peers.
class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    virtual void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) = 0;
    // Drops a peer after what was already sent to it has left.
    virtual void DisconnectPeer(PeerId peer) = 0;
    // Drops a peer at once, throwing away what still waits to be sent to it.
    virtual void DropPeer(PeerId peer) { DisconnectPeer(peer); }
    // Bytes sent to the peer and not yet taken by it (queued or unacknowledged).
    virtual size_t QueuedBytes(PeerId /*peer*/) const { return 0; }
    virtual void Poll(std::vector<TransportEvent>& out) = 0;
    virtual void Flush() {}
};

}  // namespace sf
