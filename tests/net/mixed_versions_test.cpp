// A client from before frames and two that take them, in one room of the sitefall-relay
// executable over ENet: the state stream reaches every copy both ways, in order.
#include <gtest/gtest.h>

#include "platform/net/EnetTransport.h"
#include "tests/harness/NetHarness.h"
#include "tests/net/NetTestKit.h"

namespace sf::test {
namespace {

TEST(MixedVersions, AnOlderClientStreamsWithNewerOnesInOneRoom) {
    NetHarness h(
        3, NetMode::Enet, [](Context& ctx, int) { RegisterTestTemplates(ctx); },
        SITEFALL_RELAY_PATH);
    ASSERT_TRUE(h.ok()) << h.error();
    auto port = static_cast<uint16_t>(h.relayProcess().port());
    constexpr int kOld = 1;
    h.client(kOld).SetTransportFactory([port] {
        auto transport =
            std::make_unique<EnetClientTransport>("127.0.0.1", port, NetLimits{}.maxMessageBytes);
        transport->SetAcceptFrames(false);
        return transport;
    });
    ASSERT_TRUE(h.ConnectAll());
    ASSERT_TRUE(h.JoinAll());

    // Device 0 (new) and the old device each stream a ball; every other device reads both.
    std::vector<int> ids;
    for (int owner : {0, kOld}) {
        Node* ball = h.client(owner).NetworkCreate("Ball", {}, Quat::identity());
        ASSERT_TRUE(ball);
        ball->GetComponent<NetworkIdentity>()->streamMode = StreamMode::Unreliable;
        ball->SetPosition({1.0f + owner, 2, 3});
        ids.push_back(ball->GetComponent<NetworkIdentity>()->id());
    }
    auto copyOf = [&](int device, int id) -> Probe* {
        NetworkIdentity* object = h.client(device).FindObject(id);
        return object ? object->node()->GetComponent<Probe>() : nullptr;
    };
    ASSERT_TRUE(h.StepUntil([&] {
        for (int device = 0; device < h.size(); ++device)
            for (size_t k = 0; k < ids.size(); ++k) {
                if (device == (k == 0 ? 0 : kOld)) continue;
                Probe* copy = copyOf(device, ids[k]);
                if (!copy || copy->stamps.size() < 5) return false;
            }
        return true;
    }));
    for (int device = 0; device < h.size(); ++device)
        for (size_t k = 0; k < ids.size(); ++k) {
            int owner = k == 0 ? 0 : kOld;
            if (device == owner) continue;
            Probe* copy = copyOf(device, ids[k]);
            SCOPED_TRACE("device " + std::to_string(device) + ", ball of " + std::to_string(owner));
            EXPECT_EQ(copy->lastPosition, Vec3(1.0f + owner, 2, 3));
            for (size_t i = 1; i < copy->stamps.size(); ++i)
                EXPECT_GE(copy->stamps[i], copy->stamps[i - 1]);
        }
}

}  // namespace
}  // namespace sf::test
