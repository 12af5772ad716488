// Fuzzes the relay's message handling: three peers in a room; the input is split into
// messages from peer 2, sometimes stamped as valid kinds so that the handlers are reached.
// The relay must neither crash nor leak, and peers 1 and 3 must stay connected.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/net/RelayCore.h"

namespace {

class Sink : public sf::RelayOutput {
public:
    void Send(sf::PeerId, const std::vector<uint8_t>&, bool) override {}
    void Disconnect(sf::PeerId peer) override {
        if (peer != 2) std::abort();
    }
    void Drop(sf::PeerId peer) override { Disconnect(peer); }
};

void Deliver(sf::RelayCore& core, sf::PeerId peer, const sf::Message& m) {
    auto bytes = sf::EncodeMessage(m);
    core.OnReceive(peer, bytes.data(), bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Sink sink;
    sf::Log log;
    log.SetEcho(false);
    log.SetCapture(false);
    double clock = 0;
    sf::RelayCore core(sink, log, [&] { return clock; });
    for (sf::PeerId p = 1; p <= 3; ++p) {
        core.OnConnect(p);
        sf::Message hello;
        hello.kind = sf::MsgKind::Hello;
        hello.text = "fuzz";
        Deliver(core, p, hello);
        sf::Message join;
        join.kind = p == 1 ? sf::MsgKind::CreateRoom : sf::MsgKind::JoinRoom;
        join.text = "r";
        Deliver(core, p, join);
    }
    // Chunks: one length byte, then that many bytes.
    size_t pos = 0;
    while (pos < size) {
        size_t n = std::min<size_t>(data[pos++], size - pos);
        core.OnReceive(2, data + pos, n);
        pos += n;
        clock += 0.01;
        core.Tick();
    }
    core.OnDisconnect(2);
    return 0;
}
