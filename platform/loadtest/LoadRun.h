// The load test: N simulated players in M rooms against one or more relays, driven by a few
// threads. Players join all at once and stream while the measure lasts; then the stream
// stops, what is on its way arrives, and the figures are made. Progress lines go to the
// given printer while it runs.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/net/RelayAddress.h"

namespace sf::load {

struct LoadOptions {
    // Players connect to these in turn; rooms spread from there as the relays send them on.
    std::vector<RelayAddress> servers;
    int rooms = 10;
    int playersPerRoom = 10;
    // Seconds of measure once everybody is in (or the join time-out has passed).
    double seconds = 10;
    // Threads that drive the players; 0: one per 250 players, from 1 to 8.
    int threads = 0;
    double joinTimeout = 60;
    // Seconds between the last join and the measure, for creations to reach every copy.
    double settleSeconds = 1;
    // Seconds the stream is given to arrive after the measure.
    double drainSeconds = 0.5;
    std::string version = "v2.7.7";
    std::string roomPrefix = "load";
    // Local relay processes whose CPU time is reported.
    std::vector<pid_t> relayPids;
    double callInterval = 1.0;
    double progressInterval = 1.0;
    // Packets leave from addresses of 127.0.0.0/8 of their own (a few players each) when the
    // relays are on loopback, so that the relay's cap per address holds as on a network.
    bool spreadLoopbackSources = true;
};

struct LoadResult {
    int players = 0;
    int rooms = 0;
    int relays = 0;
    int threads = 0;
    int joined = 0;
    // From the start to the last player's join (the time-out when some never got in).
    double joinSeconds = 0;
    double measuredSeconds = 0;
    // Messages the players sent to the relays, and the relays delivered to them, per second.
    double msgsInPerS = 0;
    double deliveredPerS = 0;
    // Round trip of a call to the master and its answer, in milliseconds (NaN: no answers).
    double p50Ms = 0, p99Ms = 0;
    uint64_t calls = 0;
    // Message bytes per player per second, to the relay and from it.
    double upBytesPerS = 0, downBytesPerS = 0;
    // State-stream deliveries that should have arrived and did not.
    uint64_t dropped = 0;
    uint64_t streamsExpected = 0;
    // Failed connection or join tries before getting in, and connections lost once in.
    uint64_t retries = 0;
    uint64_t lostConnections = 0;
    // Share of one core the relays used during the measure, in percent; negative: unknown.
    double relayCpuPercent = -1;
    // Rooms per relay ("host:port"), as their masters found them at the end of the measure.
    std::map<std::string, int> roomsPerRelay;
};

// The value at quantile `q` (0..1) of `values`, NaN when there are none.
double Percentile(std::vector<float> values, double q);

// `text` as a JSON string, quotes included.
std::string JsonString(const std::string& text);

// One line of JSON with the result's figures.
std::string ResultJson(const LoadResult& result);

// Players whose packets may leave from one loopback address (the relay's default cap per
// address is higher).
inline constexpr int kPlayersPerLoopbackAddress = 8;
// The loopback address player `index` sends from.
std::string LoopbackSource(int index);
bool IsLoopbackHost(const std::string& host);

LoadResult RunLoad(const LoadOptions& options,
                   const std::function<void(const std::string&)>& print);

}  // namespace sf::load
