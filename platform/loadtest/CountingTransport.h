// A client transport that counts the messages and bytes passing through another one, so the
// load test can tell what each simulated player put on the relay and got from it.
#pragma once

#include <memory>

#include "platform/loadtest/LoadCounters.h"
#include "platform/net/Transport.h"

namespace sf::load {

class CountingTransport : public ClientTransport {
public:
    CountingTransport(std::unique_ptr<ClientTransport> inner, LoadCounters& counters)
        : inner_(std::move(inner)), counters_(counters) {}

    void Connect() override { inner_->Connect(); }
    void Disconnect() override { inner_->Disconnect(); }
    bool connected() const override { return inner_->connected(); }
    void Send(const std::vector<uint8_t>& data, bool reliable) override;
    void Poll(std::vector<TransportEvent>& out) override;
    void Flush() override { inner_->Flush(); }

private:
    std::unique_ptr<ClientTransport> inner_;
    LoadCounters& counters_;
};

}  // namespace sf::load
