// In-process relay and client set-up (see EmbeddedRelay.h).
#include "platform/net/EmbeddedRelay.h"

#include <chrono>

#include "platform/engine/Context.h"
#include "platform/net/EnetTransport.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RelayAddress.h"
#include "platform/net/RelayHost.h"

namespace sf {

namespace {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EmbeddedRelay::EmbeddedRelay(Context& context, uint16_t port, NetLimits limits,
                             std::function<double()> clock) {
    auto transport =
        std::make_unique<EnetServerTransport>("127.0.0.1", port, 64, limits.maxMessageBytes);
    if (!transport->ok()) {
        context.log.Error("EmbeddedRelay: " + transport->error());
        return;
    }
    port_ = transport->port();
    host_ = std::make_unique<RelayHost>(std::move(transport), context.log,
                                        clock ? std::move(clock) : WallSeconds, limits);
    context.log.Info("EmbeddedRelay: listening on 127.0.0.1:" + std::to_string(port_));
}

EmbeddedRelay::~EmbeddedRelay() = default;

void EmbeddedRelay::DispatchNetwork() {
    if (host_) host_->Service();
}

void EmbeddedRelay::EndFrame() {
    if (host_) host_->transport().Flush();
}

void UseEnetServer(NetworkClient& client, const std::string& host, uint16_t port,
                   const NetLimits& limits) {
    size_t maxBytes = limits.maxMessageBytes;
    client.SetTransportFactory([host, port, maxBytes] {
        return std::make_unique<EnetClientTransport>(host, port, maxBytes);
    });
    // A relay of a directory may send a room request on to another relay of it.
    client.SetRelayFactory([maxBytes](const std::string& address) {
        RelayAddress to;
        std::unique_ptr<ClientTransport> transport;
        if (ParseRelayAddress(address, to))
            transport = std::make_unique<EnetClientTransport>(to.host, to.port, maxBytes);
        return transport;
    });
}

NetworkClient& StartNetwork(Context& context, const std::string& server, bool simulatedClock) {
    std::string host = "127.0.0.1";
    int port = 0;
    // Only a relay inside the game can share the game's clock.
    std::function<double()> clock = WallSeconds;
    if (simulatedClock && server.empty())
        clock = [&context] { return context.time.unscaledTimeAsDouble(); };
    if (server.empty()) {
        // Added before the client, so the relay answers within the same frame's dispatch.
        auto& relay = context.AddService<EmbeddedRelay>(context, 0, NetLimits{}, clock);
        port = relay.ok() ? relay.port() : 0;
    } else {
        RelayAddress address;
        if (ParseRelayAddress(server, address)) {
            host = address.host;
            port = address.port;
        } else {
            context.log.Error("StartNetwork: bad server address \"" + server + "\" (host:port)");
            port = 0;
        }
    }
    NetworkClientOptions options;
    // The client's clock must advance with real time over a real network, and with the
    // relay's when the relay is ours.
    options.clock = clock;
    auto& client = context.AddService<NetworkClient>(context, options);
    if (port > 0) UseEnetServer(client, host, static_cast<uint16_t>(port));
    client.SetRegionName(server.empty() ? "local" : server);
    return client;
}

}  // namespace sf
