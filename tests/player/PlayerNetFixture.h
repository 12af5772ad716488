// Two devices in one room on the loopback relay, each able to spawn its player object from
// the Player template, with helpers to find the copies of a player on either device.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"
#include "tests/harness/NetHarness.h"

namespace sf::test {

class PlayerNetFixture : public ::testing::Test {
protected:
    static constexpr const char* kNames[3] = {" Alice ", " Bob ", " Cleo "};

    explicit PlayerNetFixture(int devices = 2)
        : net(devices, NetMode::Loopback, [](Context& ctx, int) {
              PhysicsWorld::Of(ctx);
              RegisterPlayerTemplate();
              // Ground for the owners' capsules to stand on.
              Node* floor = ctx.world.CreateNode("Floor");
              floor->SetPosition({0, -0.5f, 0});
              floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
          }) {}

    void SetUp() override {
        for (int i = 0; i < net.size(); ++i)
            net.client(i).SetNickname(kNames[i]);
        ASSERT_TRUE(net.ConnectAll());
        ASSERT_TRUE(net.JoinAll());
    }

    int Number(int device) { return net.client(device).localNumber(); }

    // Writes the device's own "Team" and waits until every device has seen it.
    void SetTeam(int device, int team) {
        net.client(device).SetPlayerProperties(Number(device), {{net::Team, Value(team)}});
        ASSERT_TRUE(net.StepUntil([&] {
            for (int i = 0; i < net.size(); ++i) {
                const NetPlayer* p = net.client(i).FindPlayer(Number(device));
                if (!p || !Lookup(p->properties, net::Team)) return false;
                if (Lookup(p->properties, net::Team)->AsInt(-1) != team) return false;
            }
            return true;
        }));
    }

    // Creates the device's player object at `where` and waits for its copy on every device.
    PlayerNetwork* Spawn(int device, Vec3 where = {}) {
        Node* node;
        {
            ContextScope scope(net[device]);
            node = net.client(device).NetworkCreate(kPlayerTemplateName, where, Quat::identity());
        }
        if (!node) return nullptr;
        bool everywhere = net.StepUntil([&] {
            for (int i = 0; i < net.size(); ++i)
                if (!CopyOf(i, device)) return false;
            return true;
        });
        return everywhere ? CopyOf(device, device) : nullptr;
    }

    // The copy, on `device`, of the player object owned by `ownerDevice`.
    PlayerNetwork* CopyOf(int device, int ownerDevice) {
        for (PlayerNetwork* pn : net[device].world.FindComponents<PlayerNetwork>()) {
            auto* id = pn->node()->GetComponent<NetworkIdentity>();
            if (id && id->ownerNumber() == Number(ownerDevice)) return pn;
        }
        return nullptr;
    }

    // Whether a line of the device's log contains `part`.
    bool LogHas(int device, const std::string& part) {
        for (const LogLine& line : net[device].log.lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }

    GameSettings& Settings(int device) {
        ContextScope scope(net[device]);
        return GameSettings::Get();
    }

    NetHarness net;
};

}  // namespace sf::test
