// sitefall-loadtest: simulated players in rooms of one or more sitefall-relay servers, speaking
// the game's protocol through the client API without rendering. Prints a progress line each
// second and, as its last line, one JSON object with the figures.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/loadtest/LoadRun.h"

// Turns the command line into load options, hands them to RunLoad and prints what comes back.
// Progress lines arrive through a callback while the run lasts, and the JSON result follows once
// it has returned. The exit code is 2 for a malformed server address, 0 if at least one player
// joined and 1 if none did, so a caller that needs everybody in must read the figures.
int main(int argc, char** argv) {
    CLI::App app{"sitefall-loadtest: load test of the Sitefall relay"};
    std::vector<std::string> servers;
    std::vector<int> pids;
    sf::load::LoadOptions options;
    app.add_option("--server", servers,
                   "Relay HOST:PORT; given several times, players connect to each in turn and "
                   "the relays' directory spreads the rooms")
        ->required();
    // A number within bounds, its default shown in --help.
    auto bounded = [&app](const char* flag, auto& value, const char* text, auto low, auto high) {
        // The option keeps a reference to value, which must live until parsing is done. Range
        // takes one type for both bounds, so each pair is written alike: 0.1 goes with 86400.0,
        // not 86400.
        app.add_option(flag, value, text)->check(CLI::Range(low, high))->capture_default_str();
    };
    bounded("--rooms", options.rooms, "Rooms", 1, 100000);
    bounded("--players-per-room", options.playersPerRoom, "Players in each room", 1, 255);
    bounded("--seconds", options.seconds, "Seconds of measure once everybody is in", 0.1, 86400.0);
    bounded("--threads", options.threads,
            "Threads driving the players (0: one per 250 players, up to 8)", 0, 256);
    bounded("--join-timeout", options.joinTimeout,
            "Seconds the players have to get into their rooms", 0.1, 3600.0);
    bounded("--call-interval", options.callInterval,
            "Seconds between a player's timed calls to its room's master", 0.01, 3600.0);
    app.add_option("--version", options.version, "Game version the players speak")
        ->capture_default_str();
    app.add_option("--room-prefix", options.roomPrefix, "Start of the rooms' names")
        ->capture_default_str();
    app.add_option("--relay-pid", pids,
                   "Process id of a local relay, whose CPU use is then reported (repeatable)");
    bool sameSource = false;
    app.add_flag("--same-source", sameSource,
                 "On loopback, send every player's packets from 127.0.0.1 (the relay's cap per "
                 "address must then allow them)");
    CLI11_PARSE(app, argc, argv);

    // Addresses are parsed before the run, so one bad entry stops the program before any player
    // connects.
    for (const auto& text : servers) {
        sf::RelayAddress address;
        if (!sf::ParseRelayAddress(text, address)) {
            std::fprintf(stderr, "sitefall-loadtest: --server must be HOST:PORT, not \"%s\"\n",
                         text.c_str());
            return 2;
        }
        options.servers.push_back(address);
    }
    for (int pid : pids)
        options.relayPids.push_back(static_cast<pid_t>(pid));
    // The flag is the reverse of the option: without --same-source, the players' loopback
    // addresses are spread.
    options.spreadLoopbackSources = !sameSource;

    auto result = sf::load::RunLoad(options, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        // Output to a pipe is buffered in blocks; flushing lets a reader follow the progress line
        // by line.
        std::fflush(stdout);
    });
    std::printf("%s\n", sf::load::ResultJson(result).c_str());
    std::fflush(stdout);
    return result.joined > 0 ? 0 : 1;
}
