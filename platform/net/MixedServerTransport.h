// One relay core on two listeners: ENet for the desktop game and WebSockets for the browser,
// so that players of both meet in the same rooms. The second transport's peers are numbered
// from kWebSocketPeerBase up, the first's below it, and each call goes to the transport that
// owns the peer.
#pragma once

#include <memory>

#include "platform/net/Transport.h"
#include "platform/net/WebSocketServerTransport.h"

namespace sf {

class MixedServerTransport : public ServerTransport {
public:
    MixedServerTransport(std::unique_ptr<ServerTransport> enet,
                         std::unique_ptr<ServerTransport> webSocket);

    void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) override;
    void DisconnectPeer(PeerId peer) override;
    void DropPeer(PeerId peer) override;
    size_t QueuedBytes(PeerId peer) const override;
    void Poll(std::vector<TransportEvent>& out) override;
    // Only the WebSocket side, for a loop that waits on the ENet socket itself.
    void PollWebSocket(std::vector<TransportEvent>& out);
    void Flush() override;

private:
    ServerTransport& Owner(PeerId peer) const {
        return peer >= kWebSocketPeerBase ? *webSocket_ : *enet_;
    }
    std::unique_ptr<ServerTransport> enet_;
    std::unique_ptr<ServerTransport> webSocket_;
};

}  // namespace sf
