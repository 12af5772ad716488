// Multi-device harness on a relay (see NetHarness.h).
#include "tests/harness/NetHarness.h"

#include <chrono>
#include <thread>

#include "platform/net/EmbeddedRelay.h"

namespace sf::test {

namespace {

// Puts a set of devices on one relay, either inside the process or as a separate executable. The
// constructor brings the relay up first, then builds a Harness whose setup gives each context a
// NetworkClient wired to that relay. Step() services the in-process relay, steps the devices and
// then advances now_; ConnectAll and JoinAll make their requests and step until the clients' state
// shows the outcome.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A relay process that fails to start only sets ok_ and error_: the devices are built all the
// same, so ok() is what tells the caller.
NetHarness::NetHarness(int devices, NetMode mode, std::function<void(Context&, int)> setup,
                       std::string relayExecutable)
    : mode_(mode) {
    relayLog_.SetEcho(false);
    if (mode == NetMode::Loopback) {
        network_ = std::make_unique<LoopbackNetwork>([this] { return now_; }, 7);
        relay_ =
            std::make_unique<RelayHost>(network_->MakeServer(), relayLog_, [this] { return now_; });
    } else if (!process_.Start(relayExecutable)) {
        ok_ = false;
        error_ = process_.error();
    }
    int port = process_.port();
    // The Harness keeps this function and runs it again for a device added later, when the
    // constructor's parameters are gone, so port and setup are captured by value.
    harness_ = std::make_unique<Harness>(devices, [this, setup, port](Context& ctx, int index) {
        if (mode_ == NetMode::Loopback) {
            auto& client = ctx.AddService<NetworkClient>(ctx);
            client.SetTransportFactory([this] { return network_->MakeClient(); });
        } else {
            NetworkClientOptions options;
            // The relay process does not follow now_, which moves by a fixed amount per step
            // however long the step took.
            options.clock = WallSeconds;
            auto& client = ctx.AddService<NetworkClient>(ctx, options);
            UseEnetServer(client, "127.0.0.1", static_cast<uint16_t>(port));
        }
        if (setup) setup(ctx, index);
    });
}

NetHarness::~NetHarness() {
    // Clients go before the relay they talk to.
    harness_.reset();
    relay_.reset();
    process_.Stop();
}

NetworkClient& NetHarness::client(int i) {
    return *(*this)[i].GetService<NetworkClient>();
}

Context& NetHarness::Add() {
    return harness_->Add();
}

void NetHarness::Step() {
    if (relay_) relay_->Service();
    harness_->Step();
    // Moved only after everyone has had a turn, so relay and devices see the same time within one
    // step.
    now_ += harness_->frameSeconds();
    // Real sockets need real time to carry anything.
    if (mode_ == NetMode::Enet) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void NetHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        Step();
}

bool NetHarness::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step();
    }
    return done();
}

void NetHarness::StepSeconds(float seconds) {
    // Rounds to the nearest frame, where Harness::StepSeconds rounds up: at 1/60 s, 0.505 s is
    // 30.3 frames, so 30 here and 31 there.
    Step(static_cast<int>(seconds / harness_->frameSeconds() + 0.5f));
}

bool NetHarness::ConnectAll(const std::string& version) {
    // Clients in any other state are left alone, so a second call after Add() connects the
    // newcomer without disturbing the rest.
    for (int i = 0; i < size(); ++i)
        if (client(i).state() == ClientState::Disconnected) client(i).Connect(version);
    return StepUntil(
        [&] {
            for (int i = 0; i < size(); ++i)
                if (!client(i).connected()) return false;
            return true;
        },
        2000);
}

// Also returns false at once, without waiting, when CreateRoom or JoinRoom itself returns false.
bool NetHarness::JoinAll(const std::string& room, RoomOptions options) {
    if (!client(0).CreateRoom(room, options)) return false;
    if (!StepUntil([&] { return client(0).inRoom(); }, 2000)) return false;
    for (int i = 1; i < size(); ++i) {
        if (!client(i).JoinRoom(room)) return false;
        // One at a time, so player numbers follow device order.
        if (!StepUntil([&] { return client(i).inRoom(); }, 2000)) return false;
    }
    // Everybody has seen everybody.
    return StepUntil(
        [&] {
            // The count must match exactly: with three devices each client has to list three
            // players, and a further player in the room would make this time out.
            for (int i = 0; i < size(); ++i)
                if (static_cast<int>(client(i).players().size()) != size()) return false;
            return true;
        },
        2000);
}

}  // namespace sf::test
