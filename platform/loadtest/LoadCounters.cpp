// Load-test counters (see LoadCounters.h).
#include "platform/loadtest/LoadCounters.h"

namespace sf::load {

// Does the arithmetic on load-test totals and reads them from the live counters. Snapshots can be
// summed with +=, and subtracting an earlier one from a later one gives what happened in between.
// A new field needs a line in both operators and in Snapshot.
LoadTotals& LoadTotals::operator+=(const LoadTotals& o) {
    msgsOut += o.msgsOut;
    bytesOut += o.bytesOut;
    msgsIn += o.msgsIn;
    bytesIn += o.bytesIn;
    streamsSent += o.streamsSent;
    streamsExpected += o.streamsExpected;
    streamsReceived += o.streamsReceived;
    callsAnswered += o.callsAnswered;
    connectRetries += o.connectRetries;
    connectionsLost += o.connectionsLost;
    return *this;
}

// The fields are unsigned, so the earlier totals belong on the right; a larger `o` would wrap
// round to a huge number.
LoadTotals LoadTotals::operator-(const LoadTotals& o) const {
    LoadTotals d;
    d.msgsOut = msgsOut - o.msgsOut;
    d.bytesOut = bytesOut - o.bytesOut;
    d.msgsIn = msgsIn - o.msgsIn;
    d.bytesIn = bytesIn - o.bytesIn;
    d.streamsSent = streamsSent - o.streamsSent;
    d.streamsExpected = streamsExpected - o.streamsExpected;
    d.streamsReceived = streamsReceived - o.streamsReceived;
    d.callsAnswered = callsAnswered - o.callsAnswered;
    d.connectRetries = connectRetries - o.connectRetries;
    d.connectionsLost = connectionsLost - o.connectionsLost;
    return d;
}

void LoadCounters::AddRoundTrip(float ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    roundTrips_.push_back(ms);
}

LoadTotals LoadCounters::Snapshot() const {
    // Each counter is read whole, but not all at one instant: a message sent meanwhile may be in
    // bytesOut and still absent from msgsOut.
    auto get = [](const std::atomic<uint64_t>& c) { return c.load(std::memory_order_relaxed); };
    LoadTotals t;
    t.msgsOut = get(msgsOut);
    t.bytesOut = get(bytesOut);
    t.msgsIn = get(msgsIn);
    t.bytesIn = get(bytesIn);
    t.streamsSent = get(streamsSent);
    t.streamsExpected = get(streamsExpected);
    t.streamsReceived = get(streamsReceived);
    t.connectRetries = get(connectRetries);
    t.connectionsLost = get(connectionsLost);
    std::lock_guard<std::mutex> lock(mutex_);
    t.callsAnswered = roundTrips_.size();
    return t;
}

std::vector<float> LoadCounters::RoundTripsSince(uint64_t first) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Covers an empty list too, and keeps the start iterator in range. With 10 recorded and first
    // = 7, the last 3 are copied.
    if (first >= roundTrips_.size()) return {};
    return {roundTrips_.begin() + static_cast<std::ptrdiff_t>(first), roundTrips_.end()};
}

}  // namespace sf::load
