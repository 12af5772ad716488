// Bots on a small arena shared by two or more devices over the loopback relay: a floor with a
// navigation mesh, the waypoint root, the map's bot radius, and bots made by device 0 (the
// master) with their copies elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bots/BotAi.h"
#include "bots/BotTemplates.h"
#include "content/src/MapFacts.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/nav/Navigation.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerRoster.h"
#include "tests/harness/NetHarness.h"

namespace sf::test {

// Counts what bots ask of the room on one device.
class CountingRoster : public PlayerRoster {
public:
    explicit CountingRoster(Context& ctx) : ctx_(ctx) { RegisterIn(ctx); }
    ~CountingRoster() override { UnregisterIn(ctx_); }
    void AddOtherPlayer(PlayerNetwork*) override {}
    void ReportKill(const std::string&, const std::string&, int) override {}
    void AddKillCash(int bodyPart) override { cash.push_back(bodyPart); }
    void DoHitDetector(int) override {}
    void PostActivityRemoteWeapons(std::string left, std::string middle, std::string right, int,
                                   int) override {
        killLines.push_back(left + "|" + middle + "|" + right);
    }
    void PrepareRespawn(int, bool, bool) override {}
    std::vector<int> cash;
    std::vector<std::string> killLines;

private:
    Context& ctx_;
};

struct ArenaOptions {
    float botRadius = 20;
    bool waypoints = true;
    // A wall across x from -5 to 5 at z = wallZ (none when 0).
    float wallZ = 0;
};

class BotFixture {
public:
    explicit BotFixture(int devices, ArenaOptions arena = {}, std::string mode = "NORMAL")
        : net(devices, NetMode::Loopback, [](Context& ctx, int) {
              RegisterBotTemplates();
              // A human's object, as far as bots look at it.
              ctx.templates.Register("Player", [](Context& c) {
                  Node* n = c.world.CreateNode("Player");
                  n->AddComponent<NetworkIdentity>();
                  n->AddComponent<PlayerNetwork>();
                  return n;
              });
          }) {
        ok = net.ConnectAll();
        RoomOptions options;
        options.customProperties = {{"GameMode", mode}, {"MapName", std::string("Arena")}};
        ok = ok && net.JoinAll("room", options);
        for (int i = 0; i < devices; ++i) {
            ContextScope scope(net[i]);
            BuildArena(net[i], arena);
            rosters.push_back(std::make_unique<CountingRoster>(net[i]));
        }
    }

    // A bot of `team` made on device 0 at `at`; `deciding` bots run their decisions at once
    // (their start delay is spent).
    BotAi* Bot(int team, Vec3 at, bool deciding = true) {
        Node* made;
        {
            ContextScope scope(net[0]);
            made = net.client(0).NetworkCreate(team == 2 ? kBotTemplateB : kBotTemplateA, at,
                                               Quat::identity());
        }
        if (!made) return nullptr;
        BotAi* bot = made->GetComponent<BotAi>();
        bot->isMine = deciding;
        bot->team = team;
        net.Step(2);
        bot->timeVayne = 6;
        return bot;
    }
    // The copy of device 0's bot on another device.
    BotAi* Copy(BotAi* bot, int device) {
        int id = bot->node()->GetComponent<NetworkIdentity>()->id();
        BotAi* copy = nullptr;
        net.StepUntil(
            [&] {
                NetworkIdentity* identity = net.client(device).FindObject(id);
                copy = identity ? identity->node()->GetComponent<BotAi>() : nullptr;
                return copy != nullptr;
            },
            120);
        return copy;
    }
    void SetTeam(int device, int team) {
        ContextScope scope(net[device]);
        net.client(device).SetPlayerProperties(net.client(device).localNumber(),
                                               {{"Team", team}, {"PlayerHP", 100}});
        net.Step(3);
    }
    // Calls the bot's method from device `from` to all.
    void Call(int from, BotAi* bot, const std::string& method, std::vector<Value> args) {
        ContextScope scope(net[from]);
        net.client(from).Rpc(bot->node()->GetComponent<NetworkIdentity>()->id(), method,
                             RpcTarget::All, std::move(args));
    }

    NetHarness net;
    bool ok = false;
    std::vector<std::unique_ptr<CountingRoster>> rosters;

private:
    static void BuildArena(Context& ctx, const ArenaOptions& arena) {
        Node* floor = ctx.world.CreateNode("Floor");
        floor->SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {120, 1, 120};
        floor->AddComponent<content::MapFacts>()->botRadius = arena.botRadius;
        if (arena.wallZ != 0) {
            Node* wall = ctx.world.CreateNode("Wall");
            wall->SetPosition({0, 2, arena.wallZ});
            wall->AddComponent<BoxCollider>()->size = {10, 4, 1};
        }
        if (arena.waypoints) {
            Node* ways = ctx.world.CreateNode("AiBotWaY");
            const Vec3 points[] = {{-40, 0, -40}, {40, 0, -40}, {40, 0, 40}, {-40, 0, 40}};
            for (int i = 0; i < 4; ++i) {
                Node* way = ctx.world.CreateNode("Way" + std::to_string(i + 1), ways);
                way->SetPosition(points[i]);
            }
        }
        Navigation::Of(ctx).BuildFromScene(ctx);
    }
};

}  // namespace sf::test
