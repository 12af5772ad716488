// Relay core on a transport (see RelayHost.h).
#include "platform/net/RelayHost.h"

namespace sf {

// Passes transport events to the relay core and the core's answers back to the same transport. One
// round hands over the gathered events in order, runs the core's timed rules and then flushes.
RelayHost::RelayHost(std::unique_ptr<ServerTransport> transport, Log& log,
                     std::function<double()> clock, NetLimits limits)
    : transport_(std::move(transport)), core_(*this, log, std::move(clock), limits) {}

size_t RelayHost::Service() {
    // Handled events stay in the vector until here; without the clear, a transport that appends
    // would have them handled twice.
    events_.clear();
    transport_->Poll(events_);
    Handle(events_);
    return events_.size();
}

void RelayHost::Handle(std::vector<TransportEvent>& events) {
    for (auto& e : events) {
        switch (e.type) {
            case TransportEventType::Connected:
                core_.OnConnect(e.peer);
                break;
            case TransportEventType::Disconnected:
                core_.OnDisconnect(e.peer);
                break;
            case TransportEventType::Received:
                core_.OnReceive(e.peer, e.data.data(), e.data.size());
                break;
        }
    }
    // Runs even when no events came, since deadlines and held-back lists depend on time alone.
    core_.Tick();
    transport_->Flush();
}

void RelayHost::Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) {
    transport_->Send(peer, data, reliable);
}

void RelayHost::Disconnect(PeerId peer) {
    transport_->DisconnectPeer(peer);
}

void RelayHost::Drop(PeerId peer) {
    transport_->DropPeer(peer);
}

size_t RelayHost::QueuedBytes(PeerId peer) const {
    return transport_->QueuedBytes(peer);
}

}  // namespace sf
