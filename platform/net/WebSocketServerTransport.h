// The relay's WebSocket side (libwebsockets), for players in a browser: one binary WebSocket
// message is one message of ours, in both directions. The socket is reliable and ordered; an
// unreliable send (the state stream) is dropped while more than `kUnreliableBacklogBytes` wait
// for the peer, so a slow link gets fresh states rather than a queue of old ones.
//
// The same limits as the ENet side: connections at once and per address (refused during the
// handshake), and the largest message (a peer that sends more is disconnected). Sockets that
// never get as far as a handshake are capped per address too, a few more than its WebSocket
// share, for the page's files (kPageSocketsPerAddress). The relay core
// sees queued bytes through QueuedBytes and drops a reader that stops reading.
//
// With a web folder it also serves the browser build's files over HTTP on the same port: only
// the plain file names in that folder (no paths), with revalidation headers so a reload costs
// a 304 and a new build is seen at once, and a file's ".gz" copy beside it to a browser that
// takes gzip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/Transport.h"

struct lws;
struct lws_context;

namespace sf {

// Peer numbers of WebSocket peers start here, so that they never meet ENet's
// (MixedServerTransport).
constexpr PeerId kWebSocketPeerBase = 0x40000000u;

struct WebSocketServerOptions {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port, read it back with port()
    size_t maxPeers = 4000;
    size_t maxPeersPerAddress = 16;  // 0: no cap
    size_t maxMessageBytes = 256 * 1024;
    // Folder of the browser build's files; empty: WebSockets only.
    std::filesystem::path webRoot;
};

class WebSocketServerTransport : public ServerTransport {
public:
    static constexpr size_t kUnreliableBacklogBytes = 64 * 1024;
    // A browser fetches a page over up to six connections at once.
    static constexpr size_t kPageSocketsPerAddress = 8;

    explicit WebSocketServerTransport(WebSocketServerOptions options);
    ~WebSocketServerTransport() override;
    WebSocketServerTransport(const WebSocketServerTransport&) = delete;
    WebSocketServerTransport& operator=(const WebSocketServerTransport&) = delete;

    // Check ok() after construction; error() says why it failed.
    bool ok() const { return context_ != nullptr; }
    const std::string& error() const { return error_; }
    uint16_t port() const { return port_; }
    size_t peerCount() const { return peers_.size(); }
    uint64_t droppedUnreliable() const { return droppedUnreliable_; }
    uint64_t refusedConnections() const { return refused_; }

    void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) override;
    void DisconnectPeer(PeerId peer) override;
    void DropPeer(PeerId peer) override;
    size_t QueuedBytes(PeerId peer) const override;
    // Services the sockets without waiting.
    void Poll(std::vector<TransportEvent>& out) override;

    // libwebsockets' callback (one for HTTP and WebSockets); not for other callers.
    int OnEvent(lws* wsi, int reason, void* user, void* in, size_t len);

private:
    struct Peer {
        lws* wsi = nullptr;
        std::string address;
        // Each message with libwebsockets' headroom in front of it.
        std::deque<std::vector<uint8_t>> outgoing;
        size_t queuedBytes = 0;
        std::vector<uint8_t> incoming;
        bool closing = false;  // close once `outgoing` is empty
    };
    bool Admit(lws* wsi);
    int Writable(PeerId id, Peer& peer);
    int ServeFile(lws* wsi, const char* uri);

    WebSocketServerOptions options_;
    lws_context* context_ = nullptr;
    std::string error_;
    uint16_t port_ = 0;
    PeerId nextPeer_ = kWebSocketPeerBase;
    std::unordered_map<PeerId, Peer> peers_;
    std::unordered_map<std::string, size_t> perAddress_;
    // Every accepted socket, open or half-open, by address.
    std::unordered_map<lws*, std::string> sockets_;
    std::unordered_map<std::string, size_t> socketsPerAddress_;
    std::vector<TransportEvent>* out_ = nullptr;
    std::vector<TransportEvent> early_;  // events raised outside Poll (during Send or close)
    uint64_t droppedUnreliable_ = 0;
    uint64_t refused_ = 0;
};

}  // namespace sf
