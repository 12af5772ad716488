// Two relays sharing a directory (see RelayGroup.h).
#include "tests/harness/RelayGroup.h"

namespace sf::test {

// Runs two relays in one process, each on its own loopback network, with a Harness of devices
// whose clients can reach either. Both directories work on the public store, through which a test
// can switch what the relays see of each other. The relays are built before the devices, and
// networks and hosts read now_, which Step() advances after relays and devices have had their
// turn.
const std::string& RelayGroup::Address(int relay) {
    // Made on first use: tests keep them in constants of their own at start-up.
    static const std::string addresses[2] = {"10.0.0.1:5055", "10.0.0.2:5055"};
    return addresses[relay == 0 ? 0 : 1];
}

RelayGroup::RelayGroup(std::vector<int> homes, std::function<void(Context&, int)> setup)
    : homes_(std::move(homes)) {
    for (int r = 0; r < 2; ++r) {
        auto& relay = relays_[r];
        relay.log.SetEcho(false);
        relay.network = std::make_unique<LoopbackNetwork>([this] { return now_; }, 11 + r);
        relay.directory = std::make_unique<MemoryDirectory>(store, Address(r));
        relay.host = std::make_unique<RelayHost>(relay.network->MakeServer(), relay.log,
                                                 [this] { return now_; });
        // The core gets a bare pointer; relays_ keeps the ownership.
        relay.host->core().SetDirectory(relay.directory.get(), Address(r));
    }
    harness_ = std::make_unique<Harness>(
        static_cast<int>(homes_.size()), [this, setup](Context& ctx, int index) {
            auto& client = ctx.AddService<NetworkClient>(ctx);
            // The device count is the length of homes_, so each index has its entry.
            int home = homes_[static_cast<size_t>(index)];
            client.SetTransportFactory(
                [this, home] { return relays_[home].network->MakeClient(); });
            client.SetRelayFactory([this](const std::string& address) {
                std::unique_ptr<ClientTransport> t;
                for (int r = 0; r < 2; ++r)
                    if (address == Address(r)) t = relays_[r].network->MakeClient();
                return t;
            });
            if (setup) setup(ctx, index);
        });
}

RelayGroup::~RelayGroup() {
    // Clients go before the relays they talk to.
    harness_.reset();
}

NetworkClient& RelayGroup::client(int i) {
    return *(*harness_)[i].GetService<NetworkClient>();
}

void RelayGroup::Step() {
    // Relays go first, so what a device sends in this step is serviced in the next one at the
    // earliest.
    for (auto& r : relays_)
        r.host->Service();
    harness_->Step();
    now_ += harness_->frameSeconds();
}

bool RelayGroup::StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void RelayGroup::Settle() {
    // At the default frame time, 60 steps are about one second on now_.
    for (int i = 0; i < 60; ++i)
        Step();
}

bool RelayGroup::ConnectAll(const std::string& version) {
    // Calls Connect on each client whatever its state, unlike NetHarness::ConnectAll.
    for (int i = 0; i < size(); ++i)
        client(i).Connect(version);
    return StepUntil([&] {
        for (int i = 0; i < size(); ++i)
            if (!client(i).connected()) return false;
        return true;
    });
}

}  // namespace sf::test
