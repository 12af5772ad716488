// ENet and WebSocket peers on one relay core (see MixedServerTransport.h).
#include "platform/net/MixedServerTransport.h"

namespace sf {

// Takes over both transports. Neither may be null, because the calls below use them unchecked.
MixedServerTransport::MixedServerTransport(std::unique_ptr<ServerTransport> enet,
                                           std::unique_ptr<ServerTransport> webSocket)
    : enet_(std::move(enet)), webSocket_(std::move(webSocket)) {}

// The peer number alone picks the transport and is passed on unchanged, so both sides must number
// their peers in their own ranges.
void MixedServerTransport::Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) {
    Owner(peer).Send(peer, data, reliable);
}

void MixedServerTransport::DisconnectPeer(PeerId peer) {
    Owner(peer).DisconnectPeer(peer);
}

void MixedServerTransport::DropPeer(PeerId peer) {
    Owner(peer).DropPeer(peer);
}

size_t MixedServerTransport::QueuedBytes(PeerId peer) const {
    return Owner(peer).QueuedBytes(peer);
}

// Events of both sides land in one list, ENet's first, whatever the order in which they arrived
// across the two.
void MixedServerTransport::Poll(std::vector<TransportEvent>& out) {
    enet_->Poll(out);
    webSocket_->Poll(out);
}

void MixedServerTransport::PollWebSocket(std::vector<TransportEvent>& out) {
    webSocket_->Poll(out);
}

void MixedServerTransport::Flush() {
    enet_->Flush();
    webSocket_->Flush();
}

}  // namespace sf
