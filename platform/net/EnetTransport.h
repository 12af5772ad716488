// The transports over ENet (UDP): channel 0 reliable and ordered, channel 1 unreliable.
// Hides ENet behind our Transport interface; nothing here blocks unless asked to wait.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace sf {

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

    void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) override;
    void DisconnectPeer(PeerId peer) override;
    void DropPeer(PeerId peer) override;
    size_t QueuedBytes(PeerId peer) const override;
    void Poll(std::vector<TransportEvent>& out) override { Wait(out, 0); }
    // Like Poll, but waits up to `timeoutMs` for the first event.
    void Wait(std::vector<TransportEvent>& out, uint32_t timeoutMs);
    void Flush() override;

private:
    // Time-outs of peers that are still connecting, and the resend cap of connected ones.
    void TunePeers();

    _ENetHost* host_ = nullptr;
    std::string error_;
    PeerId nextPeer_ = 1;
    std::unordered_map<PeerId, _ENetPeer*> peers_;
};

class EnetClientTransport : public ClientTransport {
public:
    // `localAddress` (optional) is the address to send from.
    EnetClientTransport(std::string host, uint16_t port, size_t maxPacketBytes,
                        std::string localAddress = "");
    ~EnetClientTransport() override;

    void Connect() override;
    void Disconnect() override;
    bool connected() const override { return connected_; }
    void Send(const std::vector<uint8_t>& data, bool reliable) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override;

private:
    std::string hostName_;
    uint16_t port_;
    std::string localAddress_;
    size_t maxPacketBytes_;
    _ENetHost* host_ = nullptr;
    _ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool failedStart_ = false;
};

}  // namespace sf
