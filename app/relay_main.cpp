// sitefall-relay: the room relay every match runs on, as a standalone server over ENet.
// Blocks in its own loop; SIGINT or SIGTERM shut it down cleanly.
#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/net/EnetTransport.h"
#include "platform/net/RelayHost.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
    gStop = 1;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"sitefall-relay: the room relay server of Sitefall"};
    std::string bind = "127.0.0.1";
    int port = 5055;
    sf::NetLimits limits;
    app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
    app.add_option("--port", port, "UDP port (0: any free port, printed at start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--max-peers", limits.maxPeers, "Connections at once")->capture_default_str();
    app.add_option("--max-rooms", limits.maxRooms, "Rooms at once")->capture_default_str();
    app.add_option("--max-players", limits.maxPlayersPerRoom, "Players per room")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    app.add_option("--max-message-bytes", limits.maxMessageBytes, "Largest message accepted")
        ->check(CLI::Range(1024, 16 * 1024 * 1024))
        ->capture_default_str();
    app.add_option("--max-string-bytes", limits.maxStringBytes, "Longest string in a message")
        ->capture_default_str();
    app.add_option("--max-array-length", limits.maxArrayLength, "Longest array or value list")
        ->capture_default_str();
    app.add_option("--max-table-keys", limits.maxTableKeys, "Keys per property table")
        ->capture_default_str();
    app.add_option("--max-buffered", limits.maxBufferedPerRoom,
                   "Buffered calls and creations kept per room")
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    sf::Log log;
    log.SetCapture(false);
    auto transport = std::make_unique<sf::EnetServerTransport>(
        bind, static_cast<uint16_t>(port), limits.maxPeers, limits.maxMessageBytes);
    if (!transport->ok()) {
        std::fprintf(stderr, "sitefall-relay: %s\n", transport->error().c_str());
        return 1;
    }
    sf::EnetServerTransport& enet = *transport;
    sf::RelayHost host(std::move(transport), log, WallSeconds, limits);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("sitefall-relay: listening on %s:%u\n", bind.c_str(), enet.port());
    std::fflush(stdout);

    std::vector<sf::TransportEvent> events;
    while (!gStop) {
        // Sleeps in the socket wait until traffic comes or 10 ms pass, then handles it all.
        events.clear();
        enet.Wait(events, 10);
        host.Handle(events);
    }
    std::printf("sitefall-relay: shutting down (%zu peers, %zu rooms)\n", host.core().peerCount(),
                host.core().roomCount());
    std::fflush(stdout);
    return 0;
}
