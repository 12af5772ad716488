// The relay core on its own, with a recording output and a clock the test moves: the
// fixture the relay-core tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "platform/net/RelayCore.h"

namespace sf::test {

// Drives a RelayCore without sockets: a test hands it encoded messages through OnReceive, and what
// the core sends is decoded again and filed by peer for the test to inspect. Time stands still
// until a test changes `clock`, which the core reads through a lambda. Greet connects a peer and
// says hello, and FillRoom builds on it to put three peers in one room.
class Recorder : public RelayOutput {
public:
    void Send(PeerId peer, const std::vector<uint8_t>& data, bool) override {
        // Decoding uses the default limits, not the ones given to Reset. ASSERT_TRUE returns from
        // Send on failure, so an unreadable message is neither filed nor counted.
        auto m = DecodeMessage(data.data(), data.size(), NetLimits{});
        ASSERT_TRUE(m) << "the relay sent something it cannot read back";
        inbox[peer].push_back(*m);
        sentBytes[peer] += data.size();
    }
    void Disconnect(PeerId peer) override { dropped.push_back(peer); }
    void Drop(PeerId peer) override {
        dropped.push_back(peer);
        droppedNow.push_back(peer);
    }
    size_t QueuedBytes(PeerId peer) const override {
        auto it = queued.find(peer);
        return it == queued.end() ? 0 : it->second;
    }

    std::vector<Message> Take(PeerId peer) { return std::exchange(inbox[peer], {}); }
    std::map<PeerId, std::vector<Message>> inbox;
    std::map<PeerId, size_t> sentBytes;
    std::map<PeerId, size_t> queued;
    std::vector<PeerId> dropped;
    // Dropped at once, without waiting for their queue.
    std::vector<PeerId> droppedNow;
};

class RelayCoreTest : public ::testing::Test {
protected:
    RelayCoreTest() {
        log.SetEcho(false);
        Reset();
    }
    void Reset(NetLimits limits = {}) {
        // Assigning empties the records but keeps the address of `out`. `clock` and `log` carry
        // over, so Warnings() still counts lines logged before a Reset.
        out = Recorder();
        core = std::make_unique<RelayCore>(
            out, log, [this] { return clock; }, limits);
    }

    void Send(PeerId peer, const Message& m) {
        auto bytes = EncodeMessage(m);
        core->OnReceive(peer, bytes.data(), bytes.size());
    }
    void Greet(PeerId peer, const std::string& version = "v1") {
        core->OnConnect(peer);
        Message hello;
        hello.kind = MsgKind::Hello;
        hello.text = version;
        Send(peer, hello);
    }
    // Peers 1..3 in room "r", numbers 1..3.
    void FillRoom() {
        for (PeerId p = 1; p <= 3; ++p) {
            Greet(p);
            Message join;
            // Peer 1 goes first, so the room exists when 2 and 3 ask to join it.
            join.kind = p == 1 ? MsgKind::CreateRoom : MsgKind::JoinRoom;
            join.text = "r";
            Send(p, join);
        }
        for (PeerId p = 1; p <= 3; ++p)
            out.Take(p);
    }
    Message Call(int32_t object, const std::string& method, RpcTarget target = RpcTarget::Others) {
        Message m;
        m.kind = MsgKind::Rpc;
        m.target = object;
        m.code = static_cast<int32_t>(target);
        m.text = method;
        return m;
    }
    bool Kicked(PeerId p) const {
        return std::find(out.dropped.begin(), out.dropped.end(), p) != out.dropped.end();
    }
    size_t Warnings() const {
        size_t n = 0;
        for (const LogLine& l : log.lines())
            n += l.level != LogLevel::Info;
        return n;
    }

    double clock = 100;
    Log log;
    Recorder out;
    // Declared last, so it is destroyed before the output, log and clock it was given.
    std::unique_ptr<RelayCore> core;
};

}  // namespace sf::test
