// A relay core bound to a server transport: Service() moves the transport's events into the
// core. The standalone server, the embedded relay and the loopback tests all use it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/net/RelayCore.h"
#include "platform/net/Transport.h"

namespace sf {

class RelayHost : private RelayOutput {
public:
    RelayHost(std::unique_ptr<ServerTransport> transport, Log& log, std::function<double()> clock,
              NetLimits limits = {});

    // Handles everything the transport has received; never blocks. Returns the event count.
    size_t Service();
    // Feeds events gathered elsewhere (a server loop that waits on its socket), then flushes.
    void Handle(std::vector<TransportEvent>& events);
    RelayCore& core() { return core_; }
    ServerTransport& transport() { return *transport_; }

private:
    void Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) override;
    void Disconnect(PeerId peer) override;
    void Drop(PeerId peer) override;
    size_t QueuedBytes(PeerId peer) const override;

    std::unique_ptr<ServerTransport> transport_;
    RelayCore core_;
    std::vector<TransportEvent> events_;
};

}  // namespace sf
