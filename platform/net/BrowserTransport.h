// The browser's connection to the relay: one WebSocket to `sitefall-relay --ws-port`, each
// message of ours one binary WebSocket message. The socket is reliable and ordered, so both
// kinds of send go over it; an unreliable send (the state stream) is dropped while the socket
// still holds more than `kUnreliableBacklogBytes` unsent, so the stream never queues behind
// itself. The browser calls back between frames; Poll hands over what arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Transport.h"

namespace sf {

class BrowserTransport : public ClientTransport {
public:
    static constexpr size_t kUnreliableBacklogBytes = 16 * 1024;

    // `url` is "ws://host:port/"; messages longer than `maxMessageBytes` are refused.
    BrowserTransport(std::string url, size_t maxMessageBytes);
    ~BrowserTransport() override;

    void Connect() override;
    void Disconnect() override;
    bool connected() const override;
    void Send(const std::vector<uint8_t>& data, bool reliable) override;
    void Poll(std::vector<TransportEvent>& out) override;

    // Unreliable sends dropped because the socket was backed up.
    uint64_t droppedUnreliable() const { return droppedUnreliable_; }

    struct Socket;

private:
    std::string url_;
    size_t maxMessageBytes_;
    std::unique_ptr<Socket> socket_;
    uint64_t droppedUnreliable_ = 0;
};

}  // namespace sf
