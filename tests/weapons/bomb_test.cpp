// The planted bomb on three clients of one room: its set-up and fixed id, the beep cycles over
// the fuse, the explosion's zones, the defuse, the calls only the master may make, and the
// master role moving on when the master's bomb does not go off in time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "effects/EffectTemplates.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Light.h"
#include "tests/harness/Harness.h"
#include "tests/harness/NetHarness.h"
#include "weapons/BombTemplates.h"
#include "weapons/C4.h"
#include "weapons/C4Menu.h"
#include "weapons/C4TerroristOn.h"

namespace sf::test {
namespace {

// A bot's body as the bomb sees it: tagged, with colliders, and the damage call it answers.
class BotDamageProbe : public Component {
public:
    BotDamageProbe() { Method(net::AiDamage, &BotDamageProbe::AiDamage); }
    void AiDamage(int amount, std::string weapon) {
        amounts.push_back(amount);
        weapons.push_back(weapon);
    }
    std::vector<int> amounts;
    std::vector<std::string> weapons;
};

class BombTest : public ::testing::Test {
protected:
    BombTest()
        : net(3, NetMode::Loopback, [](Context& ctx, int) {
              PhysicsWorld::Of(ctx);
              RegisterBombTemplates();
              RegisterEffectTemplates();
              ctx.log.SetEcho(false);
          }) {}

    void SetUp() override {
        ASSERT_TRUE(net.ConnectAll());
        ASSERT_TRUE(net.JoinAll("bomb"));
        ASSERT_TRUE(net.client(0).isMasterClient());
    }

    GameSettings& Settings(int i) {
        ContextScope scope(net[i]);
        return GameSettings::Get();
    }

    // Every client makes its own copy, as the plant does.
    void PlantEverywhere(Vec3 at = {}, Quat rotation = {}) {
        for (int i = 0; i < net.size(); ++i) {
            ContextScope scope(net[i]);
            Settings(i).C4Who = "Carrier";
            Node* bomb = net[i].templates.Instantiate(kPlantedBombTemplate, at, rotation);
            ASSERT_TRUE(bomb);
            bombs.push_back(bomb->GetComponent<C4>());
        }
        net.Step();
    }

    BotDamageProbe* Bot(int i, const std::string& name, Vec3 at) {
        ContextScope scope(net[i]);
        Node* n = net[i].world.CreateNode(name);
        n->tag = "AiTr";
        n->SetPosition(at);
        // Two colliders on one bot: it is still one bot per zone.
        n->AddComponent<SphereCollider>()->radius = 0.4f;
        Node* head = net[i].world.CreateNode("Head", n);
        head->SetLocalPosition({0, 1.6f, 0});
        head->AddComponent<SphereCollider>()->radius = 0.2f;
        head->tag = "AiTr";
        return n->AddComponent<BotDamageProbe>();
    }

    // Sends a bomb call from client `from` to everybody.
    void CallFrom(int from, const char* method) {
        net.client(from).Rpc(net::PlantedBombViewId, method, RpcTarget::All);
        net.Step(3);
    }

    NetHarness net;
    std::vector<Ref<C4>> bombs;
};

TEST_F(BombTest, EveryClientsCopyTakesTheFixedIdArmsAndClearsTheCarrier) {
    PlantEverywhere({1, 0, 2}, Quat::Euler(20, 90, 10));
    for (int i = 0; i < net.size(); ++i) {
        SCOPED_TRACE(i);
        C4* bomb = bombs[static_cast<size_t>(i)].Get();
        ASSERT_TRUE(bomb);
        auto* identity = bomb->node()->GetComponent<NetworkIdentity>();
        EXPECT_EQ(identity->id(), net::PlantedBombViewId);
        EXPECT_TRUE(Settings(i).C4on);
        EXPECT_EQ(Settings(i).C4Who, "");
        EXPECT_TRUE(Settings(i).C4PlantedThisRound);
        EXPECT_TRUE(bomb->fadeLight && bomb->fadeLight->activeSelf());
        EXPECT_TRUE(bomb->C4Tp && bomb->C4Tp->activeSelf());
        Vec3 e = bomb->node()->rotation().eulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.z, 0, 1e-3f);
        EXPECT_NEAR(e.y, 90, 1e-2f);
    }
}

// The dark time of each cycle tells which one runs; each must be the one the fuse share at its
// start calls for, every kind must come, and the last 0.45 s stay silent.
TEST_F(BombTest, BeepCyclesSpeedUpAtTheirTimesAndTheLastMomentIsSilent) {
    PlantEverywhere();
    C4* bomb = bombs[1].Get();
    struct Cycle {
        float start = 0, dark = -1;
    };
    std::vector<Cycle> cycles;
    std::vector<float> litAt;
    float t = 0, lastRange = -1;
    bool lastPip1 = true;
    const float dt = 1.0f / 60;
    while (!bomb->exploded() && t < 50) {
        net.Step();
        t += dt;
        float range = bomb->c4point->range;
        if (lastPip1 && !bomb->pip1) cycles.push_back({t, -1});
        if (range > 0 && lastRange == 0 && !cycles.empty()) {
            cycles.back().dark = t - cycles.back().start;
            litAt.push_back(t);
        }
        lastPip1 = bomb->pip1;
        lastRange = range;
    }
    ASSERT_TRUE(bomb->exploded()) << "the master's copy calls the explosion at the fuse's end";
    EXPECT_NEAR(t, 45, 0.1f);
    auto expectedDark = [](float start) {
        float share = 1 - start / 45;
        if (share > 0.55f) return 2.0f;
        if (share > 0.31f) return 1.0f;
        if (share > 0.17f) return 0.35f;
        if (share > 0.1f) return 0.225f;
        return 0.07f;
    };
    std::vector<float> kinds;
    for (const Cycle& c : cycles) {
        if (c.dark < 0) continue;  // cut short by the explosion
        EXPECT_NEAR(c.dark, expectedDark(c.start), 2 * dt) << "cycle starting at " << c.start;
        if (kinds.empty() || kinds.back() != expectedDark(c.start))
            kinds.push_back(expectedDark(c.start));
    }
    EXPECT_EQ(kinds, (std::vector<float>{2, 1, 0.35f, 0.225f, 0.07f}));
    // The first faster cycle starts on the first free moment after 20.25 s.
    for (const Cycle& c : cycles)
        if (c.dark == 1.0f || (c.dark > 0.9f && c.dark < 1.1f)) {
            EXPECT_GE(c.start, 20.25f - dt);
            EXPECT_LE(c.start, 20.25f + 2.15f + dt);
            break;
        }
    ASSERT_FALSE(litAt.empty());
    EXPECT_LT(litAt.back(), 44.55f + dt) << "no beep in the last 0.45 s";
}

TEST_F(BombTest, TheExplosionHitsEachBotOncePerZoneAndWinsForTeamB) {
    struct Case {
        const char* name;
        float distance;
        std::vector<int> amounts;
    };
    const std::vector<Case> cases = {
        {"10 units: both zones", 10, {120, 60}},
        {"20 units: the outer zone", 20, {60}},
        {"31 units: none", 31, {}},
    };
    std::vector<BotDamageProbe*> probes;
    for (const Case& c : cases)
        probes.push_back(Bot(1, c.name, {c.distance, 0, 0}));
    PlantEverywhere();
    CallFrom(0, net::Explode);
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].name);
        EXPECT_EQ(probes[k]->amounts, cases[k].amounts);
        for (const std::string& w : probes[k]->weapons)
            EXPECT_EQ(w, "");
    }
    for (int i = 0; i < net.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(bombs[static_cast<size_t>(i)]->exploded());
        EXPECT_EQ(Settings(i).WinTeam, "Terorist");
        EXPECT_FALSE(Settings(i).C4on);
        EXPECT_FALSE(bombs[static_cast<size_t>(i)]->C4Tp->activeSelf());
    }
    CallFrom(0, net::Explode);
    EXPECT_EQ(probes[0]->amounts.size(), 2u) << "a second explosion call does nothing";
    net.StepSeconds(2.1f);
    for (int i = 0; i < net.size(); ++i)
        EXPECT_FALSE(bombs[static_cast<size_t>(i)]) << "every copy is gone 2 s later";
}

TEST_F(BombTest, ADefuseReachesEveryCopyThroughTheMasterAndRemovesIt) {
    PlantEverywhere();
    net.StepSeconds(5);
    // The defuser's call raises the flag everywhere; the master's copy turns it into the end.
    for (int i = 0; i < net.size(); ++i)
        Settings(i).C4Diffuse = true;
    net.Step(3);
    for (int i = 0; i < net.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Settings(i).WinTeam, "Counter");
        EXPECT_TRUE(Settings(i).Diffuse);
        EXPECT_FALSE(Settings(i).C4Diffuse);
        EXPECT_FALSE(Settings(i).C4on);
    }
    net.StepSeconds(0.3f);
    for (int i = 0; i < net.size(); ++i)
        EXPECT_FALSE(bombs[static_cast<size_t>(i)]) << "removed 0.25 s after the defuse";
}

TEST_F(BombTest, ADefuseAfterTheFuseRanOutChangesNothing) {
    PlantEverywhere();
    ASSERT_TRUE(net.StepUntil([&] { return bombs[0]->exploded(); }, 60 * 50));
    for (int i = 0; i < net.size(); ++i)
        Settings(i).C4Diffuse = true;
    CallFrom(0, net::Difuse2);
    for (int i = 0; i < net.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Settings(i).WinTeam, "Terorist");
        EXPECT_FALSE(Settings(i).Diffuse);
    }
}

TEST_F(BombTest, ExplodeAndDefuseFromAnyoneButTheMasterAreIgnored) {
    for (const char* method : {net::Explode, net::Difuse2}) {
        SCOPED_TRACE(method);
        bombs.clear();
        PlantEverywhere();
        CallFrom(1, method);
        for (int i = 0; i < net.size(); ++i) {
            SCOPED_TRACE(i);
            C4* bomb = bombs[static_cast<size_t>(i)].Get();
            ASSERT_TRUE(bomb);
            EXPECT_FALSE(bomb->exploded());
            EXPECT_FALSE(bomb->diffuse);
            EXPECT_TRUE(Settings(i).C4on);
            EXPECT_EQ(Settings(i).WinTeam, "");
        }
        for (int i = 0; i < net.size(); ++i) {
            ContextScope scope(net[i]);
            net[i].world.Destroy(bombs[static_cast<size_t>(i)]->node());
        }
        net.Step();
    }
}

TEST_F(BombTest, AMasterWhoseBombDoesNotGoOffInTimeHandsTheRoleOn) {
    PlantEverywhere();
    // The master's copy cannot hear its own explosion call (no identity to address); the
    // other copies do.
    {
        ContextScope scope(net[0]);
        net[0].world.Destroy(bombs[0]->node()->GetComponent<NetworkIdentity>());
    }
    net.StepSeconds(45 + 1);
    ASSERT_TRUE(bombs[0]);
    EXPECT_FALSE(bombs[0]->exploded());
    for (int i : {1, 2})
        EXPECT_TRUE(!bombs[static_cast<size_t>(i)] || bombs[static_cast<size_t>(i)]->exploded());
    EXPECT_TRUE(net.client(0).isMasterClient()) << "not before 2.25 s late";
    int next = net.client(1).localNumber();
    ASSERT_TRUE(net.StepUntil([&] { return net.client(1).isMasterClient(); }, 120));
    EXPECT_GE(net.now(), 45 + 2.25);
    for (int i = 0; i < net.size(); ++i)
        EXPECT_EQ(net.client(i).masterClientNumber(), next);
}

// The decorative bombs: the menu's blinks at range 15 once every 2.15 s for ever; the carried
// one is dark for 3 s, then glows faintly.
TEST(DecorativeBombs, TheMenuBombBlinksEvery215SecondsAndTheCarriedOneGlowsAfter3) {
    Harness h(1);
    ContextScope scope(h[0]);
    auto lightOn = [&](Node* parent) {
        Node* point = h[0].world.CreateNode("C4Point", parent);
        point->SetActive(false);
        return point->AddComponent<Light>();
    };
    Node* menu = h[0].world.CreateNode("MenuBomb");
    Light* menuLight = lightOn(menu);
    menu->AddComponent<C4Menü>();
    Node* worn = h[0].world.CreateNode("Worn");
    Light* wornLight = lightOn(worn);
    // Filled before it wakes, as the player's template does.
    h[0].world.SuspendAwake();
    worn->AddComponent<C4TerroristOn>()->fadeLight = wornLight->node();
    h[0].world.ResumeAwake();
    EXPECT_TRUE(menuLight->node()->activeSelf());
    EXPECT_TRUE(wornLight->node()->activeSelf());

    std::vector<float> blinks;
    float t = 0, last = 0;
    const float dt = h.frameSeconds();
    bool wornLitBefore3 = false;
    while (t < 120) {
        h.Step();
        t += dt;
        if (menuLight->range == 15 && last == 0) blinks.push_back(t);
        last = menuLight->range;
        if (t < C4TerroristOn::kDarkSeconds - dt && wornLight->range > 0) wornLitBefore3 = true;
    }
    ASSERT_GE(blinks.size(), 50u) << "it never stops";
    for (size_t i = 1; i < blinks.size(); ++i)
        EXPECT_NEAR(blinks[i] - blinks[i - 1], 2.15f, 3 * dt);
    EXPECT_FALSE(wornLitBefore3);
    EXPECT_FLOAT_EQ(wornLight->range, C4TerroristOn::kLitRange);
}

}  // namespace
}  // namespace sf::test
