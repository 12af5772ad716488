// The bot's brain on a small arena over the loopback relay: whom it notices, when it shoots,
// the damage calls and their checks, death and the team-play revival, the destination calls,
// names, and leaving the room to humans.
#include <gtest/gtest.h>

#include <set>

#include "bots/BotAi.h"
#include "content/src/ContentFiles.h"
#include "content/src/MapReader.h"
#include "core/GameSettings.h"
#include "core/TextTable.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Random.h"
#include "platform/nav/NavAgent.h"
#include "tests/bots/BotFixture.h"
#include "weapons/BombTemplates.h"

namespace sf::test {
namespace {

TEST(BotTargets, EachMapFileGivesItsBotsRadius) {
    const std::pair<const char*, float> maps[] = {{"Dust2", 70},       {"Sonic", 20},
                                                  {"MorningStar", 70}, {"Polo", 70},
                                                  {"PoolDay", 70},     {"SnowPool", 30}};
    for (const auto& [name, radius] : maps) {
        auto text = content::ReadContentFile(std::string("maps/") + name + ".json");
        ASSERT_TRUE(text) << name;
        content::MapData map;
        ASSERT_TRUE(content::ReadMap(*text, map).ok) << name;
        EXPECT_FLOAT_EQ(map.botRadius, radius) << name;
    }
    // A map that says nothing keeps 20; one that says something absurd is refused.
    const std::string bare = R"({"format":"sitefall-map","version":1,"name":"X",
        "bounds":{"min":[-1,-1,-1],"max":[1,1,1]}})";
    content::MapData map;
    ASSERT_TRUE(content::ReadMap(bare, map).ok);
    EXPECT_FLOAT_EQ(map.botRadius, 20);
    std::string absurd = bare;
    absurd.insert(1, R"("botRadius":-5,)");
    EXPECT_FALSE(content::ReadMap(absurd, map).ok);
}

struct RadiusCase {
    float radius;
    float at;
    bool seen;
};

TEST(BotTargets, AnEnemyIsNoticedWithinTheMapsRadiusOnly) {
    const RadiusCase cases[] = {{30, 29, true}, {30, 31, false}, {20, 19, true}, {20, 21, false}};
    for (const RadiusCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius) + " / " + std::to_string(c.at));
        BotFixture f(1, {c.radius});
        ASSERT_TRUE(f.ok);
        BotAi* enemy = f.Bot(2, {c.at, 0, 0}, false);
        BotAi* bot = f.Bot(1, {0, 0, 0});
        ASSERT_TRUE(bot && enemy);
        EXPECT_FLOAT_EQ(bot->playerDistance, c.radius);
        f.net.Step();
        EXPECT_EQ(!bot->targets.empty() && bot->targets.front().Get() == enemy->node(), c.seen);
    }
}

TEST(BotTargets, ADeadEnemyIsNeverTakenAndATargetThatDiesIsDropped) {
    BotFixture f(1);
    ASSERT_TRUE(f.ok);
    BotAi* enemy = f.Bot(2, {10, 0, 0}, false);
    BotAi* bot = f.Bot(1, {0, 0, 0});
    f.net.Step();
    ASSERT_EQ(bot->targets.size(), 1u);
    enemy->health = 0;
    f.net.Step();
    EXPECT_TRUE(bot->targets.empty());
    EXPECT_TRUE(bot->shootOn);
}

struct RayCase {
    const char* what;
    float enemyAt;
    float wallZ;
    bool shoots;
};

TEST(BotShooting, ShootsOnlyWhenTheTwentyUnitRayMeetsTheEnemy) {
    const RayCase cases[] = {
        {"in the open at 12", 12, 0, true},
        {"behind a wall", 12, 6, false},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        BotFixture f(2, {70, true, c.wallZ});
        ASSERT_TRUE(f.ok);
        BotAi* enemy = f.Bot(2, {0, 0, c.enemyAt}, false);
        BotAi* bot = f.Bot(1, {0, 0, 0});
        BotAi* copy = f.Copy(enemy, 1);
        ASSERT_TRUE(enemy && bot && copy);
        // Stand still: only the ray decides.
        bot->nma->speed = 0;
        f.net.StepSeconds(2.5f);
        EXPECT_EQ(bot->ShotSuccessful, c.shoots);
        EXPECT_EQ(bot->lastShot.shots > 0, c.shoots);
        if (c.shoots) {
            // Every copy of the target took the same hits.
            int dealt = 100 - enemy->health;
            EXPECT_GE(dealt, 20);
            EXPECT_EQ(copy->health, enemy->health);
        } else {
            EXPECT_EQ(enemy->health, 100);
        }
    }
}

TEST(BotShooting, AnEnemyBeyondTheRayIsChasedNotShot) {
    BotFixture f(1, {70});
    ASSERT_TRUE(f.ok);
    BotAi* enemy = f.Bot(2, {0, 0, 25}, false);
    BotAi* bot = f.Bot(1, {0, 0, 0});
    f.net.Step();
    EXPECT_FALSE(bot->ShotSuccessful);
    EXPECT_TRUE(bot->nma->hasPath());
    EXPECT_NEAR(bot->nma->destination().z, 25, 0.5f);
    EXPECT_TRUE(bot->walkOnThis);
    // It closes in until the ray reaches, and only then fires.
    f.net.StepUntil([&] { return bot->lastShot.shots > 0; }, 900);
    ASSERT_GT(bot->lastShot.shots, 0);
    EXPECT_LT(Vec3::Distance(bot->node()->position(), enemy->node()->position()),
              BotAi::kShotRange + 0.5f);
}

TEST(BotShooting, TheRecordOfAShotAtAPlayerIsTwoNegativeAmountsAndMinusOne) {
    Random random(7);
    std::set<int> firsts, seconds;
    for (int i = 0; i < 3000; ++i) {
        BotAi::ShotRecord r = BotAi::MakeShotRecord(random);
        ASSERT_GE(r[0], -59);
        ASSERT_LE(r[0], -20);
        ASSERT_GE(r[1], -59);
        ASSERT_LE(r[1], -20);
        ASSERT_EQ(r[2], -1);
        firsts.insert(r[0]);
        seconds.insert(r[1]);
    }
    // Every amount from 20 to 59 turns up, both ends included.
    EXPECT_EQ(firsts.size(), 40u);
    EXPECT_EQ(seconds.size(), 40u);
}

struct DamageCase {
    const char* what;
    int shooterTeam;
    int damage;
    int health;  // the bot's health after the call, on every client
};

TEST(BotDamage, OnlyWhatAWeaponDealsFromAnEnemyCounts) {
    const DamageCase cases[] = {
        {"a rifle hit", 1, 49, 51}, {"one more than a rifle", 1, 50, 100},
        {"nothing", 1, 0, 100},     {"a heal", 1, -40, 100},
        {"a teammate", 2, 30, 100}, {"a spectator", 0, 30, 100},
        {"the AWP", 1, 101, -1},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        BotFixture f(2);
        ASSERT_TRUE(f.ok);
        if (c.shooterTeam) f.SetTeam(1, c.shooterTeam);
        BotAi* bot = f.Bot(2, {0, 0, 0}, false);
        BotAi* copy = f.Copy(bot, 1);
        ASSERT_TRUE(bot && copy);
        f.Call(1, bot, "AiDamage", {Value(int32_t(c.damage)), Value(std::string("AK47"))});
        f.net.Step(3);
        EXPECT_EQ(bot->health, c.health);
        EXPECT_EQ(copy->health, c.health);
    }
}

TEST(BotDamage, DeathRunsOnceTheKillerEarnsTheCashAndEveryClientPostsTheLine) {
    BotFixture f(2);
    ASSERT_TRUE(f.ok);
    f.SetTeam(1, 1);
    BotAi* bot = f.Bot(2, {0, 0, 0}, false);
    BotAi* copy = f.Copy(bot, 1);
    ASSERT_TRUE(bot && copy);
    for (int i = 0; i < 3; ++i)
        f.Call(1, bot, "AiDamage", {Value(int32_t(40)), Value(std::string("M4A1"))});
    f.net.Step(3);
    f.Call(1, bot, "AiDamage", {Value(int32_t(40)), Value(std::string("M4A1"))});
    f.net.Step(3);
    for (BotAi* b : {bot, copy}) {
        EXPECT_EQ(b->health, -20);  // the hits after death are ignored
        EXPECT_EQ(b->DieAll, 1);
        auto* capsule = b->node()->GetComponent<Collider>();
        EXPECT_FALSE(capsule->enabled());
        ClipPlayer* clips = b->animationController.Get();
        bool dying = false;
        for (const std::string& d : b->die)
            dying = dying || clips->IsPlaying(d);
        EXPECT_TRUE(dying);
        EXPECT_EQ(b->killedPlayerTeam, 1);
        EXPECT_EQ(b->team, 2);
        EXPECT_EQ(b->WeaponName, "[AK47]");
    }
    // Kill money on the killer's client only.
    EXPECT_TRUE(f.rosters[0]->cash.empty());
    ASSERT_EQ(f.rosters[1]->cash.size(), 1u);
    EXPECT_EQ(f.rosters[1]->cash[0], 1);
    for (auto& roster : f.rosters) {
        ASSERT_EQ(roster->killLines.size(), 1u);
        EXPECT_NE(roster->killLines[0].find("             [M4A1]|" + bot->node()->name),
                  std::string::npos)
            << roster->killLines[0];
    }
}

TEST(BotDamage, TheBombKillsABotOnceAndCreditsNobody) {
    BotFixture f(1);
    ASSERT_TRUE(f.ok);
    BotAi* bot = f.Bot(1, {0, 0, 0}, false);
    // The explosion calls locally: 120 near, then 60 far for the same blast.
    bot->AiDamage(120, "", {});
    bot->AiDamage(60, "", {});
    EXPECT_EQ(bot->health, -20);
    EXPECT_EQ(bot->DieAll, 1);
    EXPECT_TRUE(f.rosters[0]->cash.empty());
    EXPECT_TRUE(f.rosters[0]->killLines.empty());
}

TEST(BotLife, InTeamPlayADeadBotRevivesWhereItDiedAfterFiveToNineSeconds) {
    BotFixture f(1, {}, "TDM");
    ASSERT_TRUE(f.ok);
    BotAi* bot = f.Bot(1, {3, 0, 3});
    bot->nma->speed = 0;
    Vec3 at = bot->node()->position();
    bot->AiDamage(120, "", {});
    ASSERT_FALSE(bot->alive());
    f.net.StepSeconds(4.9f);
    EXPECT_FALSE(bot->alive());
    float waited = 4.9f;
    while (!bot->alive() && waited < 12) {
        f.net.Step();
        waited += 1.0f / 60;
    }
    EXPECT_TRUE(bot->alive());
    EXPECT_GT(waited, 5.0f);
    EXPECT_LT(waited, 9.2f);
    EXPECT_EQ(bot->health, 100);
    EXPECT_LT(Vec3::Distance(bot->node()->position(), at), 0.5f);
    EXPECT_TRUE(bot->node()->GetComponent<Collider>()->enabled());
}

TEST(BotLife, OutsideTeamPlayADeadBotStaysDead) {
    BotFixture f(1);
    ASSERT_TRUE(f.ok);
    BotAi* bot = f.Bot(1, {3, 0, 3});
    bot->AiDamage(120, "", {});
    f.net.StepSeconds(12);
    EXPECT_FALSE(bot->alive());
}

// Counts the destination calls a bot's copy receives.
class DestinationCounter : public Component {
public:
    DestinationCounter() { Method("setTarget", &DestinationCounter::Count); }
    void Count(int32_t, const CallInfo&) { ++calls; }
    int calls = 0;
};

TEST(BotPatrol, WalksFromWaypointToWaypointSendingEachDestinationOnce) {
    BotFixture f(2);
    ASSERT_TRUE(f.ok);
    BotAi* bot = f.Bot(1, {0, 0, 0});
    BotAi* copy = f.Copy(bot, 1);
    ASSERT_TRUE(bot && copy);
    auto* counter = copy->node()->AddComponent<DestinationCounter>();
    f.net.Step(120);
    // Two seconds of walking toward one waypoint: one call, and the copy walks there too.
    EXPECT_EQ(counter->calls, 1);
    Vec3 way = bot->WayObjects[static_cast<size_t>(bot->howWay)]->position();
    EXPECT_LT(Vec3::Distance(copy->nma->destination(), way), 0.5f);
    EXPECT_TRUE(copy->nma->hasPath());
    EXPECT_LT(Vec3::Distance(bot->node()->position(), copy->node()->position()), 1.0f);
    // The walk clip loops at 1.25.
    AnimationState* walk = bot->animationController->GetState(bot->Walk);
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(bot->animationController->IsPlaying(bot->Walk));
    EXPECT_FLOAT_EQ(walk->speed, 1.25f);
    EXPECT_EQ(walk->wrapMode, WrapMode::Loop);
}

TEST(BotPatrol, WithoutWaypointsTheBotStandsIdle) {
    BotFixture f(1, {20, false});
    ASSERT_TRUE(f.ok);
    BotAi* bot = f.Bot(1, {0, 0, 0});
    ASSERT_TRUE(bot);
    EXPECT_TRUE(bot->WayObjects.empty());
    f.net.Step(120);
    EXPECT_FALSE(bot->nma->hasPath());
    EXPECT_FALSE(bot->walkOnThis);
    EXPECT_LT(bot->node()->position().magnitude(), 0.01f);
}

TEST(BotPatrol, DestinationsFromAnyoneButTheOwnerOrOutOfRangeAreIgnored) {
    BotFixture f(2);
    ASSERT_TRUE(f.ok);
    BotAi* bot = f.Bot(1, {0, 0, 0}, false);
    BotAi* copy = f.Copy(bot, 1);
    ASSERT_TRUE(bot && copy);
    f.Call(1, bot, "setTarget", {Value(int32_t(2))});  // not the owner
    f.Call(0, bot, "setTarget", {Value(int32_t(4))});  // no such waypoint
    f.Call(0, bot, "setTarget", {Value(int32_t(-1))});
    f.net.Step(3);
    EXPECT_FALSE(bot->nma->hasPath());
    EXPECT_FALSE(copy->nma->hasPath());
    f.Call(0, bot, "setTarget", {Value(int32_t(3))});
    f.net.Step(3);
    for (BotAi* b : {bot, copy}) {
        ASSERT_TRUE(b->nma->hasPath());
        EXPECT_LT(Vec3::Distance(b->nma->destination(), b->WayObjects[3]->position()), 0.5f);
    }
}

TEST(BotNames, EveryBotGetsItsOwnNameAndTheCopiesBearIt) {
    BotFixture f(2);
    ASSERT_TRUE(f.ok);
    std::vector<BotAi*> bots;
    for (int i = 0; i < 12; ++i)
        bots.push_back(f.Bot(1 + i % 2, {static_cast<float>(i), 0, -30}, true));
    f.net.Step(5);
    std::set<std::string> names;
    for (BotAi* bot : bots) {
        const std::string& name = bot->node()->name;
        EXPECT_EQ(name.rfind("Bot", 0), 0u) << name;
        names.insert(name);
        BotAi* copy = f.Copy(bot, 1);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->node()->name, name);
    }
    EXPECT_EQ(names.size(), bots.size());
}

TEST(BotRemoval, EveryBotGoesWithinAPhysicsStepOfASecondHumanInATeam) {
    BotFixture f(2);
    ASSERT_TRUE(f.ok);
    f.SetTeam(0, 1);
    BotAi* a = f.Bot(1, {0, 0, 0});
    BotAi* b = f.Bot(2, {5, 0, 0});
    BotAi* copy = f.Copy(a, 1);
    ASSERT_TRUE(a && b && copy);
    Ref<Node> nodes[] = {a->node(), b->node(), copy->node()};
    {
        ContextScope scope(f.net[1]);
        f.net.client(1).SetPlayerProperties(f.net.client(1).localNumber(), {{"Team", 2}});
    }
    // The change reaches device 0 in the next frame's dispatch; its physics step follows.
    f.net.Step(2);
    for (const Ref<Node>& n : nodes)
        EXPECT_FALSE(n.Get());
}

TEST(BotRemoval, AnotherHumansObjectRemovesThemButTheCreatorsOwnDoesNot) {
    BotFixture f(2);
    ASSERT_TRUE(f.ok);
    f.SetTeam(0, 1);
    BotAi* bot = f.Bot(2, {0, 0, 0});
    BotAi* copy = f.Copy(bot, 1);
    ASSERT_TRUE(bot && copy);
    Ref<Node> nodes[] = {bot->node(), copy->node()};
    auto create = [&](int device) {
        ContextScope scope(f.net[device]);
        ASSERT_TRUE(f.net.client(device).NetworkCreate("Player", {}, Quat::identity()));
    };
    // The master's own player, seen by a spectator: the bots stay on both.
    create(0);
    f.net.Step(10);
    for (const Ref<Node>& n : nodes)
        EXPECT_TRUE(n.Get());
    // A second human's object, even before a team is chosen: they go everywhere.
    create(1);
    f.net.Step(3);
    for (const Ref<Node>& n : nodes)
        EXPECT_FALSE(n.Get());
}

// The match controller as far as a starting bot uses it: the notice feed and the texts.
class FeedAndTexts : public Component, public TextTable {
public:
    FeedAndTexts() { Method("PostActivityRemote", &FeedAndTexts::Post); }
    void Post(std::string left, std::string, std::string, int32_t leftTeam, int32_t) {
        lines.push_back(left + "#" + std::to_string(leftTeam));
    }
    std::string Text(const std::string& key) const override { return "<" + key + ">"; }
    void SelectLanguage(int) override {}
    std::vector<std::string> lines;
};

TEST(BotNames, AStartingBotAnnouncesItselfAndItsTeamUnderItsSharedName) {
    BotFixture f(1);
    ASSERT_TRUE(f.ok);
    auto* room = f.net[0].world.CreateNode("_RoomController(Clone)")->AddComponent<FeedAndTexts>();
    BotAi* bot = f.Bot(2, {0, 0, 0});
    ASSERT_TRUE(bot);
    const std::string& name = bot->node()->name;
    ASSERT_EQ(room->lines.size(), 2u);
    // The name is the creator's pick, in place before the bot's first frame.
    EXPECT_EQ(room->lines[0], " " + name + " <button65>#2");
    EXPECT_EQ(room->lines[1], " " + name + " <button73> Terorist#2");
    EXPECT_EQ(name.rfind("Bot", 0), 0u);
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// A counter-terrorist bot with nobody to fight goes to the planted bomb and, after more than
// 7 s within 2.5 units, defuses it on every client; an enemy in range interrupts it, and the
// time already spent counts when it goes on.
TEST(BotDefuse, ACounterTerroristBotDefusesThePlantedBombAfterSevenSecondsOnEveryClient) {
    BotFixture f(2, {.botRadius = 20, .waypoints = true, .wallZ = 0});
    ASSERT_TRUE(f.ok);
    RegisterBombTemplates();
    for (int i = 0; i < 2; ++i) {
        ContextScope scope(f.net[i]);
        ASSERT_TRUE(f.net[i].templates.Instantiate(kPlantedBombTemplate, {6, 0, 0}));
    }
    BotAi* bot = f.Bot(1, {0, 0, 0});
    ASSERT_TRUE(bot);
    // It walks up to the bomb, then crouches by it.
    ASSERT_TRUE(f.net.StepUntil([&] { return bot->diffuse > 0; }, 60 * 10));
    EXPECT_LE(Vec3::Distance(bot->node()->position(), {6, 0, 0}), 2.6f);
    f.net.StepSeconds(3);
    // An enemy comes into range: the bot fights, and the defuse waits.
    BotAi* enemy = f.Bot(2, {10, 0, 4});
    ASSERT_TRUE(enemy);
    f.net.StepSeconds(1);
    const float spent = bot->diffuse;
    EXPECT_GT(spent, 2.5f);
    f.net.StepSeconds(1);
    EXPECT_FLOAT_EQ(bot->diffuse, spent) << "no defusing while it has a target";
    enemy->AiDamage(120, "", {});
    for (int i = 0; i < 2; ++i) {
        ContextScope scope(f.net[i]);
        EXPECT_TRUE(GameSettings::Get().C4on) << i;
    }
    // It goes on from where it stopped: well before another full 7 s.
    ASSERT_TRUE(f.net.StepUntil(
        [&] {
            for (int i = 0; i < 2; ++i) {
                ContextScope scope(f.net[i]);
                if (!GameSettings::Get().Diffuse) return false;
            }
            return true;
        },
        static_cast<int>(60 * (7 - spent + 1.5f))));
    for (int i = 0; i < 2; ++i) {
        ContextScope scope(f.net[i]);
        EXPECT_EQ(GameSettings::Get().WinTeam, "Counter") << i;
        EXPECT_FALSE(GameSettings::Get().C4on) << i;
    }
}

}  // namespace
}  // namespace sf::test
