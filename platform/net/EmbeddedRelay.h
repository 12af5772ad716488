// A relay inside the game process, on ENet at 127.0.0.1, serviced once per frame in the
// network phase with non-blocking calls (no threads in the game loop). It is what the game
// talks to when no server is configured.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Subsystem.h"
#include "platform/net/NetLimits.h"

namespace sf {

class Context;
class NetworkClient;
class RelayHost;

class EmbeddedRelay : public Subsystem {
public:
    // Port 0 takes any free port. `clock` gives the relay's seconds (default: the wall clock).
    EmbeddedRelay(Context& context, uint16_t port = 0, NetLimits limits = {},
                  std::function<double()> clock = {});
    ~EmbeddedRelay() override;

    bool ok() const { return host_ != nullptr; }
    uint16_t port() const { return port_; }
    RelayHost* host() { return host_.get(); }

    void DispatchNetwork() override;
    void EndFrame() override;

private:
    std::unique_ptr<RelayHost> host_;
    uint16_t port_ = 0;
};

// Points a client at a relay over ENet.
void UseEnetServer(NetworkClient& client, const std::string& host, uint16_t port,
                   const NetLimits& limits = {});

// Adds the context's NetworkClient. With an empty `server` ("host:port" otherwise) it first
// starts an EmbeddedRelay and points the client at it. Returns the client; a bad address or a
// relay that cannot bind is logged and leaves the client without a server (connects fail).
// `simulatedClock`: the embedded relay and the client count the context's game time instead of
// the wall clock (a run of fixed frames, faster than real time).
NetworkClient& StartNetwork(Context& context, const std::string& server,
                            bool simulatedClock = false);

}  // namespace sf
