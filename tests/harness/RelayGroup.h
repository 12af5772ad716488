// Two relays of one deployment in a test: each on a loopback network of its own, both sharing
// an in-memory directory, and devices that each start on a relay of their choosing and move
// between them as the relays say. Everything runs on the harness's manual clock.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/net/LoopbackTransport.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RelayHost.h"
#include "tests/harness/Harness.h"
#include "tests/harness/MemoryDirectory.h"

namespace sf::test {

class RelayGroup {
public:
    // `homes[i]` is the relay (0 or 1) device i connects to first; `setup` runs after the
    // device's NetworkClient has been added.
    explicit RelayGroup(std::vector<int> homes, std::function<void(Context&, int)> setup = {});
    ~RelayGroup();

    static const std::string& Address(int relay);
    int size() const { return harness_->size(); }
    Context& operator[](int i) { return (*harness_)[i]; }
    NetworkClient& client(int i);
    RelayCore& core(int relay) { return relays_[relay].host->core(); }
    Log& relayLog(int relay) { return relays_[relay].log; }
    MemoryDirectory& directory(int relay) { return *relays_[relay].directory; }
    LoopbackNetwork& network(int relay) { return *relays_[relay].network; }

    void Step();
    bool StepUntil(const std::function<bool()>& done, int frames = 600);
    // Long enough for both relays to publish and read the other again.
    void Settle();
    // Connects every device with `version`; false on time-out.
    bool ConnectAll(const std::string& version = "test-1");

    MemoryStore store;

private:
    struct Relay {
        std::unique_ptr<LoopbackNetwork> network;
        std::unique_ptr<MemoryDirectory> directory;
        std::unique_ptr<RelayHost> host;
        Log log;
    };
    std::vector<int> homes_;
    double now_ = 0;
    Relay relays_[2];
    std::unique_ptr<Harness> harness_;
};

}  // namespace sf::test
