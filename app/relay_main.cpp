// sitefall-relay: the room relay every match runs on, as a standalone server over ENet.
// Blocks in its own loop; SIGINT or SIGTERM shut it down cleanly.
#include <malloc.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/directory/RedisDirectory.h"
#include "platform/engine/Log.h"
#include "platform/net/EnetTransport.h"
#include "platform/net/MixedServerTransport.h"
#include "platform/net/RelayAddress.h"
#include "platform/net/RelayHost.h"

namespace {

// The one thing the signal handler and the main loop share. A handler may portably write only a
// volatile sig_atomic_t (or a lock-free atomic), and volatile makes the loop read it afresh on
// each pass.
volatile std::sig_atomic_t gStop = 0;

// Only sets the flag: printing, freeing or locking is not allowed in a signal handler. The orderly
// shutdown happens in main, once the loop sees the flag.
void OnSignal(int) {
    gStop = 1;
}

// Seconds on the steady clock, despite the name: the zero point is arbitrary, so only differences
// mean something, but setting the system time cannot make it jump. RelayHost is given this same
// function as its clock.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Largest connection count ENet can serve on one host.
constexpr size_t kEnetMaxPeers = 4095;
// The relay's own messages (a creation's seven values, the room options, a version string)
// need at least these to pass.
constexpr size_t kMinStringBytes = 64;
constexpr size_t kMinArrayLength = 16;
constexpr size_t kMinTableKeys = 16;

// Limits that cannot work together; "" when they can.
std::string CrossCheck(const sf::NetLimits& l) {
    // The range checks on the options see one value at a time; these compare pairs, so they can
    // run only after parsing. The first problem found is returned, so several bad pairs are
    // reported one per start.
    auto bytes = [](size_t n) { return std::to_string(n); };
    // A string travels inside a message, so equality is refused too. For example, 2048 string
    // bytes with 1024 message bytes pass both range checks and are stopped here.
    if (l.maxStringBytes >= l.maxMessageBytes)
        return "--max-string-bytes must be below --max-message-bytes (" + bytes(l.maxMessageBytes) +
               ")";
    // Equality is fine here, unlike for strings: the reply may fill a whole message.
    if (l.maxRoomListBytes > l.maxMessageBytes)
        return "--max-room-list-bytes must be at most --max-message-bytes (" +
               bytes(l.maxMessageBytes) + ")";
    // With a smaller queue, one message of the largest size would by itself exceed what may wait
    // for a peer, and the peer would count as a slow reader. The ranges alone would allow 64 KiB
    // of queue with 16 MiB messages.
    if (l.maxQueuedBytesPerPeer < l.maxMessageBytes)
        return "--max-queued-bytes must be at least --max-message-bytes (" +
               bytes(l.maxMessageBytes) + ")";
    // A sender's share above the room's total could never be reached, because the room's limit
    // would act first. The next two checks follow the same reasoning.
    if (l.maxBufferedBytesPerSender > l.maxBufferedBytesPerRoom)
        return "--max-buffered-bytes-per-sender must be at most --max-buffered-bytes (" +
               bytes(l.maxBufferedBytesPerRoom) + ")";
    if (l.maxBufferedPerSender > l.maxBufferedPerRoom)
        return "--max-buffered-per-sender must be at most --max-buffered (" +
               bytes(l.maxBufferedPerRoom) + ")";
    if (l.maxPeersPerAddress > l.maxPeers)
        return "--max-peers-per-address must be at most --max-peers (" + bytes(l.maxPeers) + ")";
    return "";
}

}  // namespace

// Reads the options, opens the ENet side, then the optional directory and WebSocket side, hands
// everything to a RelayHost and loops until a signal. Returns 2 for option values refused here, 1
// when a transport cannot start, CLI11's own code when parsing fails, and 0 after a signal.
int main(int argc, char** argv) {
    CLI::App app{"sitefall-relay: the room relay server of Sitefall"};
    // Loopback by default, so other machines can connect only when --bind names another address.
    std::string bind = "127.0.0.1";
    int port = 5055;
    // The defaults come from NetLimits itself. capture_default_str copies the current value into
    // the help text when it is called, so a default has to be set before its add_option line.
    sf::NetLimits limits;
    constexpr size_t kMiB = 1024 * 1024;
    app.add_option("--bind", bind, "Address to listen on")->capture_default_str();
    // The range check is what makes the later cast to uint16_t lossless.
    app.add_option("--port", port, "UDP port (0: any free port, printed at start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--max-peers", limits.maxPeers, "Connections at once")
        ->check(CLI::Range(size_t{1}, kEnetMaxPeers))
        ->capture_default_str();
    app.add_option("--max-peers-per-address", limits.maxPeersPerAddress,
                   "Connections at once from one address, half-open ones included")
        ->check(CLI::Range(size_t{1}, kEnetMaxPeers))
        ->capture_default_str();
    app.add_option("--max-rooms", limits.maxRooms, "Rooms at once")
        ->check(CLI::Range(size_t{1}, size_t{1000000}))
        ->capture_default_str();
    app.add_option("--max-players", limits.maxPlayersPerRoom, "Players per room")
        ->check(CLI::Range(1, 255))
        ->capture_default_str();
    app.add_option("--max-message-bytes", limits.maxMessageBytes, "Largest message accepted")
        ->check(CLI::Range(size_t{1024}, 16 * kMiB))
        ->capture_default_str();
    app.add_option("--max-string-bytes", limits.maxStringBytes, "Longest string in a message")
        ->check(CLI::Range(kMinStringBytes, 16 * kMiB))
        ->capture_default_str();
    app.add_option("--max-array-length", limits.maxArrayLength, "Longest array or value list")
        ->check(CLI::Range(kMinArrayLength, size_t{1000000}))
        ->capture_default_str();
    app.add_option("--max-table-keys", limits.maxTableKeys, "Keys per property table")
        ->check(CLI::Range(kMinTableKeys, size_t{100000}))
        ->capture_default_str();
    app.add_option("--max-buffered", limits.maxBufferedPerRoom,
                   "Buffered calls and creations kept per room")
        ->check(CLI::Range(size_t{1}, size_t{1000000}))
        ->capture_default_str();
    app.add_option("--max-buffered-bytes", limits.maxBufferedBytesPerRoom,
                   "Bytes of buffered calls and creations kept per room")
        ->check(CLI::Range(size_t{1024}, 1024 * kMiB))
        ->capture_default_str();
    app.add_option("--max-buffered-per-sender", limits.maxBufferedPerSender,
                   "Buffered calls and creations kept per player in a room")
        ->check(CLI::Range(size_t{1}, size_t{1000000}))
        ->capture_default_str();
    app.add_option("--max-buffered-bytes-per-sender", limits.maxBufferedBytesPerSender,
                   "Bytes of buffered calls and creations kept per player in a room")
        ->check(CLI::Range(size_t{1024}, 1024 * kMiB))
        ->capture_default_str();
    app.add_option("--max-messages-per-second", limits.maxMessagesPerSecond,
                   "Messages per second one peer may send; past it they are dropped, and a "
                   "peer that goes on is disconnected")
        ->check(CLI::Range(10.0, 1e7))
        ->capture_default_str();
    app.add_option("--max-bytes-per-second", limits.maxBytesPerSecond,
                   "Bytes per second one peer may send; as above")
        ->check(CLI::Range(1024.0, 1e10))
        ->capture_default_str();
    // The upper end is 4 GiB, 4294967296, one more than 32 bits hold. The product is right because
    // kMiB is a size_t, which must be 64 bits wide here; plain int arithmetic would overflow.
    app.add_option("--max-queued-bytes", limits.maxQueuedBytesPerPeer,
                   "Bytes waiting to be sent to one peer before it is dropped as a slow reader")
        ->check(CLI::Range(64 * size_t{1024}, 4096 * kMiB))
        ->capture_default_str();
    app.add_option("--hello-deadline", limits.helloDeadline,
                   "Seconds a new connection has to say hello")
        ->check(CLI::Range(0.1, 600.0))
        ->capture_default_str();
    app.add_option("--max-room-list-bytes", limits.maxRoomListBytes,
                   "Largest room-list reply (longer lists come in pages)")
        ->check(CLI::Range(size_t{1024}, 16 * kMiB))
        ->capture_default_str();
    app.add_option("--room-list-bytes-per-second", limits.roomListBytesPerSecond,
                   "Room-list bytes one peer may be sent per second")
        ->check(CLI::Range(1024.0, 1e10))
        ->capture_default_str();
    bool dropUnderLoad = false;
    app.add_flag("--drop-under-load", dropUnderLoad,
                 "Let ENet drop unreliable packets (the state stream) to a peer whose round "
                 "trip grows");
    size_t socketBuffer = 4 * kMiB;
    app.add_option("--socket-buffer", socketBuffer,
                   "Bytes of UDP socket buffer asked for each way; the system may grant less "
                   "(net.core.rmem_max and wmem_max)")
        ->check(CLI::Range(64 * size_t{1024}, 256 * kMiB))
        ->capture_default_str();
    std::string directory;
    std::string publicAddress;
    sf::RedisDirectoryOptions directoryOptions;
    app.add_option("--directory", directory,
                   "Redis store shared by the relays of a deployment, HOST:PORT or the path of "
                   "its unix socket; without it the relay works alone. The password, if the "
                   "store has one, is read from SITEFALL_DIRECTORY_PASSWORD");
    app.add_option("--public-address", publicAddress,
                   "HOST:PORT at which clients reach this relay, as the other relays send them "
                   "here (default: --bind and the port)");
    app.add_option("--directory-expiry", directoryOptions.expirySeconds,
                   "Seconds this relay's rooms stay listed after it stops refreshing them")
        ->check(CLI::Range(0.3, 3600.0))
        ->capture_default_str();
    app.add_option("--directory-prefix", directoryOptions.prefix,
                   "Start of every key in the store; relays of one deployment share it")
        ->capture_default_str();
    // -1 means no WebSocket side. 0 cannot mean that, as it asks for any free port, and the range
    // check keeps users from passing -1 themselves. The default is not captured, so the help does
    // not show it.
    int wsPort = -1;
    std::string webRoot;
    app.add_option("--ws-port", wsPort,
                   "TCP port for players in a browser (WebSockets, same rooms; 0: any free port)")
        ->check(CLI::Range(0, 65535));
    app.add_option("--web-root", webRoot,
                   "Folder of the browser build (build-web/app) to serve over HTTP on --ws-port")
        ->check(CLI::ExistingDirectory);
    // Fills the variables bound above; before this line they hold only defaults. On a bad option
    // or --help the macro prints and returns from main, so nothing has been opened yet.
    CLI11_PARSE(app, argc, argv);
    // The folder is served on the WebSocket port, so without that port nothing would serve it.
    if (!webRoot.empty() && wsPort < 0) {
        std::fprintf(stderr, "sitefall-relay: --web-root needs --ws-port\n");
        return 2;
    }
    if (std::string problem = CrossCheck(limits); !problem.empty()) {
        std::fprintf(stderr, "sitefall-relay: %s\n", problem.c_str());
        return 2;
    }

    // Declared before the directory and the host, which are both given it, so it is destroyed
    // after them.
    sf::Log log;
    log.SetCapture(false);
    // The constructor reports failure through ok() and error(), so ok() is checked before anything
    // else uses the transport.
    auto transport = std::make_unique<sf::EnetServerTransport>(
        bind, static_cast<uint16_t>(port), limits.maxPeers, limits.maxMessageBytes,
        limits.maxPeersPerAddress);
    if (!transport->ok()) {
        std::fprintf(stderr, "sitefall-relay: %s\n", transport->error().c_str());
        return 1;
    }
    // This reference stays good through the moves below: moving a unique_ptr hands over ownership
    // but leaves the object where it is. The main loop still waits on it after the host has become
    // the owner.
    sf::EnetServerTransport& enet = *transport;
    // The state stream leaves in one frame per player per tick, a few kilobytes a second:
    // thinning it when a round trip swells saves nothing and loses states (on a busy machine
    // even on loopback, where the swelling is only the relay's own scheduling).
    enet.SetDropUnderLoad(dropUnderLoad);
    // A smaller grant is only a warning; the relay runs on with what it got.
    size_t granted = enet.SetSocketBuffers(socketBuffer);
    if (granted < socketBuffer)
        std::fprintf(stderr,
                     "sitefall-relay: the system grants %zu bytes of socket buffer of the %zu "
                     "asked; raise net.core.rmem_max and wmem_max for thousands of players\n",
                     granted, socketBuffer);
    // Empty unless --directory is given. It must be declared before the host: the host's core gets
    // a pointer to it, and locals are destroyed in reverse order, so the directory outlives its
    // user.
    std::optional<sf::RedisDirectory> shared;
    if (!directory.empty()) {
        const std::string& prefix = directoryOptions.prefix;
        if (prefix.empty() || prefix.size() > 64 ||
            prefix.find_first_of("{} \t\r\n") != std::string::npos) {
            // The prefix is the keys' hash tag: braces or spaces would break it.
            std::fprintf(stderr,
                         "sitefall-relay: --directory-prefix must be 1 to 64 characters without "
                         "braces or spaces\n");
            return 2;
        }
        // A leading slash selects the unix socket, so the path must be absolute; anything else, a
        // relative path included, is parsed as HOST:PORT.
        if (directory.front() == '/') {
            directoryOptions.socket = directory;
        } else {
            sf::RelayAddress store;
            if (!sf::ParseRelayAddress(directory, store)) {
                std::fprintf(stderr, "sitefall-relay: --directory must be HOST:PORT or a path\n");
                return 2;
            }
            directoryOptions.host = store.host;
            directoryOptions.port = store.port;
        }
        if (publicAddress.empty()) {
            // These two mean every interface. They are good for listening, but are no address that
            // another relay could send a client to.
            if (bind == "0.0.0.0" || bind == "::") {
                std::fprintf(stderr,
                             "sitefall-relay: with --bind %s, --directory needs --public-address\n",
                             bind.c_str());
                return 2;
            }
            publicAddress = bind + ":" + std::to_string(enet.port());
        }
        sf::RelayAddress self;
        // Parsed only to check its form, whether given or built above; the text itself is what
        // gets passed on.
        if (!sf::ParseRelayAddress(publicAddress, self)) {
            std::fprintf(stderr, "sitefall-relay: --public-address must be HOST:PORT\n");
            return 2;
        }
        directoryOptions.address = publicAddress;
        // getenv returns null when the variable is not set, and the option then keeps its default.
        // Taking the password from the environment keeps it out of the command line, which process
        // listings show.
        if (const char* password = std::getenv("SITEFALL_DIRECTORY_PASSWORD"))
            directoryOptions.password = password;
        directoryOptions.limits = limits;
        shared.emplace(log, directoryOptions);
    }
    // Does not own anything: the host will. Null means ENet only, and the loop and the start
    // message test it for that.
    sf::MixedServerTransport* mixed = nullptr;
    uint16_t webSocketPort = 0;
    // Holds whichever transport the host will get: the ENet one alone, or below a mixed one that
    // wraps it.
    std::unique_ptr<sf::ServerTransport> served = std::move(transport);
    if (wsPort >= 0) {
        // The browser side gets the same bind address, peer limits and message limit as the ENet
        // side, so the values checked by CrossCheck hold for both.
        sf::WebSocketServerOptions wo;
        wo.bindAddress = bind;
        wo.port = static_cast<uint16_t>(wsPort);
        wo.maxPeers = limits.maxPeers;
        wo.maxPeersPerAddress = limits.maxPeersPerAddress;
        wo.maxMessageBytes = limits.maxMessageBytes;
        wo.webRoot = webRoot;
        auto ws = std::make_unique<sf::WebSocketServerTransport>(wo);
        if (!ws->ok()) {
            std::fprintf(stderr, "sitefall-relay: %s\n", ws->error().c_str());
            return 1;
        }
        // Read now, because ws is null once it has been moved into the mixed transport. With
        // --ws-port 0 this is the only way to learn the port.
        webSocketPort = ws->port();
        // Takes the ENet transport out of served, which is empty until the mixed one is put there
        // two lines below. The raw pointer has to be taken in between, before both gives up
        // ownership.
        auto both = std::make_unique<sf::MixedServerTransport>(std::move(served), std::move(ws));
        mixed = both.get();
        served = std::move(both);
    }
    sf::RelayHost host(std::move(served), log, WallSeconds, limits);
    if (shared) host.core().SetDirectory(&*shared, publicAddress);

    // Installed only once everything is up: until here a signal ends the process by its default
    // action, with no shutdown message.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("sitefall-relay: listening on %s:%u\n", bind.c_str(), enet.port());
    if (mixed)
        std::printf("sitefall-relay: WebSockets on %s:%u%s\n", bind.c_str(), webSocketPort,
                    webRoot.empty() ? "" : (", serving " + webRoot).c_str());
    if (shared)
        std::printf("sitefall-relay: sharing rooms through the directory at %s as %s\n",
                    directory.c_str(), publicAddress.c_str());
    // Stdout to a pipe or file is buffered in full, so without the flush a script waiting for the
    // chosen port would not see it while the relay runs.
    std::fflush(stdout);

    // Kept outside the loop so that clear() can reuse its memory from pass to pass.
    std::vector<sf::TransportEvent> events;
    double lastTrim = WallSeconds();
    while (!gStop) {
        // Sleeps in the socket wait until traffic comes or 10 ms pass (4 ms with a WebSocket
        // side), then handles it all.
        events.clear();
        // Only the ENet side is waited on. WebSocket traffic is picked up after the wait returns,
        // so with browsers the wait is shorter to bound their delay. It also bounds how long a
        // quiet relay takes to look at gStop again.
        enet.Wait(events, mixed ? 4 : 10);
        if (mixed) mixed->PollWebSocket(events);
        // Called on each pass, even with an empty list, so the host gets its turn when no traffic
        // comes.
        host.Handle(events);
        // What a flood or a dropped slow reader left free goes back to the system, so the
        // relay returns to its size once an attack is over.
        if (WallSeconds() - lastTrim >= 1.0) {
            // A glibc call; 0 asks it to keep no spare room at the top of the heap. It has to go
            // through the heap, so it runs at most once a second rather than on each pass.
            malloc_trim(0);
            lastTrim = WallSeconds();
        }
    }
    // The counts are read while the host is still alive; it and the transports are destroyed only
    // when main returns.
    std::printf("sitefall-relay: shutting down (%zu peers, %zu rooms)\n", host.core().peerCount(),
                host.core().roomCount());
    std::fflush(stdout);
    return 0;
}
