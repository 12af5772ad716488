// Counting decorator of a client transport (see CountingTransport.h).
#include "platform/loadtest/CountingTransport.h"

namespace sf::load {

// Passes calls on to the wrapped transport and adds the traffic to the shared counters. A message
// sent while the inner transport is not connected is dropped here, uncounted.
void CountingTransport::Send(const std::vector<uint8_t>& data, bool reliable) {
    if (!inner_->connected()) return;
    LoadCounters::Add(counters_.msgsOut, 1);
    LoadCounters::Add(counters_.bytesOut, data.size());
    inner_->Send(data, reliable);
}

void CountingTransport::Poll(std::vector<TransportEvent>& out) {
    // Events already in `out` must not be counted: with 3 before and 5 after, only entries 3 and 4
    // are examined.
    size_t first = out.size();
    inner_->Poll(out);
    uint64_t messages = 0, bytes = 0;
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].type == TransportEventType::Received) {
            ++messages;
            bytes += out[i].data.size();
        }
    if (messages) {
        LoadCounters::Add(counters_.msgsIn, messages);
        LoadCounters::Add(counters_.bytesIn, bytes);
    }
}

}  // namespace sf::load
