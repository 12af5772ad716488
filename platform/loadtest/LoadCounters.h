// What the simulated players of one load-test thread have sent and received, kept in atomics
// so that the thread that prints the progress can read them while the players run, and the
// round trips of their calls to the master.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace sf::load {

struct LoadTotals {
    uint64_t msgsOut = 0, bytesOut = 0;
    uint64_t msgsIn = 0, bytesIn = 0;
    // State-stream messages sent, and how many deliveries they should have made (the other
    // players of the sender's room at the time), and the deliveries that arrived.
    uint64_t streamsSent = 0, streamsExpected = 0, streamsReceived = 0;
    uint64_t callsAnswered = 0;
    uint64_t connectRetries = 0;
    uint64_t connectionsLost = 0;

    LoadTotals& operator+=(const LoadTotals& o);
    LoadTotals operator-(const LoadTotals& o) const;
};

class LoadCounters {
public:
    std::atomic<uint64_t> msgsOut{0}, bytesOut{0};
    std::atomic<uint64_t> msgsIn{0}, bytesIn{0};
    std::atomic<uint64_t> streamsSent{0}, streamsExpected{0}, streamsReceived{0};
    std::atomic<uint64_t> connectRetries{0};
    std::atomic<uint64_t> connectionsLost{0};

    static void Add(std::atomic<uint64_t>& counter, uint64_t n) {
        counter.fetch_add(n, std::memory_order_relaxed);
    }
    // A call's round trip in milliseconds.
    void AddRoundTrip(float ms);
    LoadTotals Snapshot() const;
    // The round trips recorded from `first` on (an index Snapshot's callsAnswered gave).
    std::vector<float> RoundTripsSince(uint64_t first) const;

private:
    mutable std::mutex mutex_;
    std::vector<float> roundTrips_;
};

}  // namespace sf::load
