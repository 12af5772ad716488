// Several devices on one relay. Loopback: the relay core runs in the test on a LoopbackNetwork
// driven by the harness's manual clock, so runs repeat exactly. Enet: the real sitefall-relay
// executable is started on 127.0.0.1 and the clients talk UDP to it on the wall clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/net/LoopbackTransport.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/RelayHost.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {

enum class NetMode { Loopback, Enet };

class NetHarness {
public:
    // `relayExecutable` is needed for NetMode::Enet. `setup` runs after the device's
    // NetworkClient has been added.
    NetHarness(int devices, NetMode mode = NetMode::Loopback,
               std::function<void(Context&, int)> setup = {}, std::string relayExecutable = "");
    ~NetHarness();

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    NetMode mode() const { return mode_; }
    int size() const { return harness_->size(); }
    Context& operator[](int i) { return (*harness_)[i]; }
    NetworkClient& client(int i);
    Context& Add();

    void Step();
    void Step(int frames);
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);
    void StepSeconds(float seconds);
    double now() const { return now_; }

    // Loopback only (nullptr otherwise).
    LoopbackNetwork* loopback() { return network_.get(); }
    RelayHost* relay() { return relay_.get(); }
    Log& relayLog() { return relayLog_; }
    RelayProcess& relayProcess() { return process_; }

    // Connects every device with `version` and waits for all; false on time-out.
    bool ConnectAll(const std::string& version = "test-1");
    // Device 0 creates `room`, the others join it, in order; false on time-out.
    bool JoinAll(const std::string& room = "room", RoomOptions options = {});

private:
    NetMode mode_;
    bool ok_ = true;
    std::string error_;
    double now_ = 0;
    Log relayLog_;
    RelayProcess process_;
    std::unique_ptr<LoopbackNetwork> network_;
    std::unique_ptr<RelayHost> relay_;
    std::unique_ptr<Harness> harness_;
};

}  // namespace sf::test
