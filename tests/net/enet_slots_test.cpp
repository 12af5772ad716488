// The ENet server shows ENet only the peer slots in use and a margin of free ones, so that an
// idle relay made for thousands of peers does not walk them all. Bursts of connections larger
// than the margin must all get in, slots freed low and high must take the next burst, and
// every connection must keep working as the window grows and shrinks (a peer outside it would
// have its datagrams thrown away).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "platform/net/EnetTransport.h"

namespace sf::test {
namespace {

class EnetSlots : public ::testing::Test {
protected:
    static constexpr size_t kCapacity = 1500;
    // Clients that put their connects on the wire between two services of the server, few
    // enough for a system's default socket buffer.
    static constexpr size_t kClientsPerPass = 100;

    void SetUp() override { ASSERT_TRUE(server.ok()) << server.error(); }

    // Starts `count` clients and services everybody until they are all connected (or a
    // generous time has passed); returns how many are.
    size_t Burst(size_t count) {
        size_t first = clients.size();
        for (size_t i = 0; i < count; ++i) {
            clients.push_back(
                std::make_unique<EnetClientTransport>("127.0.0.1", server.port(), 1 << 16));
            clients.back()->Connect();
        }
        auto up = [&] {
            size_t n = 0;
            for (size_t i = first; i < clients.size(); ++i)
                n += clients[i] && clients[i]->connected();
            return n;
        };
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (up() < count && std::chrono::steady_clock::now() < end)
            Service();
        return up();
    }
    void Service() {
        for (size_t i = 0; i < clients.size(); ++i) {
            if (i % kClientsPerPass == 0) ServeOnce();
            if (clients[i]) {
                events.clear();
                clients[i]->Poll(events);
                for (auto& e : events)
                    if (e.type == TransportEventType::Received) ++receivedByClients;
            }
        }
        ServeOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void ServeOnce() {
        events.clear();
        server.Wait(events, 0);
        for (auto& e : events) {
            if (e.type == TransportEventType::Connected) live.insert(e.peer);
            if (e.type == TransportEventType::Disconnected) live.erase(e.peer);
            if (e.type == TransportEventType::Received) heardFrom.insert(e.peer);
        }
        server.Flush();
    }

    EnetServerTransport server{"127.0.0.1", 0, kCapacity, 1 << 16};
    std::vector<std::unique_ptr<EnetClientTransport>> clients;
    std::vector<TransportEvent> events;
    std::set<PeerId> live, heardFrom;
    size_t receivedByClients = 0;
};

TEST_F(EnetSlots, BurstsBeyondTheFreeSlotsShownGetInAndEveryConnectionKeepsWorking) {
    ASSERT_EQ(Burst(700), 700u);
    EXPECT_EQ(live.size(), 700u);

    // Every other one leaves, low slots and high; the window shrinks once they are gone.
    for (size_t i = 0; i < clients.size(); i += 2)
        clients[i].reset();
    for (int round = 0; round < 100 && live.size() > 350; ++round)
        Service();
    for (int round = 0; round < 20; ++round)
        Service();
    EXPECT_EQ(live.size(), 350u);

    ASSERT_EQ(Burst(900), 900u);
    EXPECT_EQ(live.size(), 1250u);

    // Both ways, every connection left.
    for (auto& c : clients)
        if (c) c->Send({200, 1, 2, 3}, true);
    for (PeerId peer : live)
        server.Send(peer, {200, 4, 5, 6}, true);
    for (int round = 0; round < 500 && (heardFrom.size() < 1250 || receivedByClients < 1250);
         ++round)
        Service();
    EXPECT_EQ(heardFrom.size(), 1250u);
    EXPECT_EQ(receivedByClients, 1250u);
}

}  // namespace
}  // namespace sf::test
