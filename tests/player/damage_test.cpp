// Hits and deaths among three clients on the loopback relay: the friendly-fire rule per mode,
// the amount of a hit (weapon tables, shotgun pellets, raw amounts, falls, explosions), the
// direction of a hit, one death per kill with its counters and kill line, and the calls a
// client must not be able to forge.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "player/BotKiller.h"
#include "player/HitBox.h"
#include "tests/player/DamageFixture.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace sf::test {
namespace {

using DamageTest = DamageFixture;

// A bot as the player object sees it.
class FakeBot : public Component, public ::BotKiller {
public:
    const std::string& BotName() const override { return node()->name; }
    void KilledPlayer() override { ++kills; }
    int kills = 0;
};

constexpr int kM4OrAk = 5;   // team A: M4A1 (torso 33); team B: AK47 (torso 36)
constexpr int kShotgun = 9;  // M3 in both tables
constexpr int kFall = -35;

TEST(HitDirection, TheSideBandDecidesFrontBackLeftOrRight) {
    struct Case {
        Vec3 relative;
        int fallback, expected;
    };
    const Case cases[] = {
        {{0, 1, 0.3f}, 0, 1},
        {{0.1f, 1, -0.2f}, 0, 2},
        {{-0.13f, 1, 0.5f}, 0, 1},
        {{-0.3f, 1, 0.5f}, 0, 3},
        {{0.3f, 1, -0.5f}, 0, 4},
        // Exactly on the band's edge the shooter's value stays (0 lights all four).
        {{0.14f, 1, 0.5f}, 0, 0},
        {{-0.14f, 1, -0.5f}, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitBox::Direction(c.relative, c.fallback), c.expected)
            << c.relative.x << "," << c.relative.z;
}

TEST_F(DamageTest, AHitBoxGivesTheDirectionInTheVictimsOwnAxesToItsIndicator) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    net.StepSeconds(4.5f);  // the copies' protection ends and their hit boxes are wired
    PlayerNetwork* bobOnAlice = CopyOf(kAlice, kBob);
    ASSERT_FALSE(bobOnAlice->torsoHitBoxes.empty());
    HitBox* box = bobOnAlice->torsoHitBoxes[0]->node()->GetComponent<HitBox>();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->playerNetwork.Get(), bobOnAlice);
    struct Case {
        float yaw;
        Vec3 offset;  // world, from Bob's feet
        int direction;
    };
    // Bob turned to face world +x: a point at world +z is on his left, at -x behind him.
    const Case cases[] = {
        {0, {0, 1, 0.5f}, 1},
        {90, {0, 1, 0.5f}, 3},
        {90, {-0.5f, 1, 0}, 2},
        {90, {0, 1, -0.5f}, 4},
    };
    // Bob's own hit sound source, cleared to see the hits load its clip.
    PlayerNetwork* bob = CopyOf(kBob, kBob);
    auto* source = bob->playerAudio->GetComponent<AudioSource>();
    ASSERT_TRUE(source && bob->hitSound);
    source->clip = nullptr;
    std::vector<int> expected;
    for (const Case& c : cases) {
        ContextScope scope(net[kAlice]);
        bobOnAlice->node()->SetRotation(Quat::Euler(0, c.yaw, 0));
        box->Damage({kM4OrAk, 1, 0}, bobOnAlice->node()->position() + c.offset);
        EXPECT_EQ(box->lastRecord[2], c.direction) << c.yaw;
        expected.push_back(c.direction);
    }
    Settle();
    EXPECT_EQ(rosters[kBob]->directions, expected);
    // Bob's own client also damps his input and plays the hit sound.
    EXPECT_LT(bob->fpsController->fallSlowDown, 0.99f);  // recovering from 0.5
    EXPECT_EQ(source->clip, bob->hitSound);
    // Alice is on team A: her M4A1's torso damage, four times.
    EXPECT_EQ(Hp(kCleo, kBob), 100 - 4 * 33);
}

TEST_F(DamageTest, TeamMatesHitEachOtherOnlyInFreeForAll) {
    Start(net::ModeTdm, {TeamA, TeamA, TeamB});
    struct Case {
        const char* mode;
        int dealt;
    };
    for (const Case& c :
         {Case{net::ModeTdm, 0}, Case{net::ModeNormal, 0}, Case{net::ModeFfa, 33}}) {
        SCOPED_TRACE(c.mode);
        net.client(kAlice).SetRoomProperties({{net::GameMode, Value(c.mode)}});
        for (int d = 0; d < 3; ++d)
            Settings(d).currentGameMode = c.mode;
        Settle();
        int before = Hp(kAlice, kBob);
        Hit(kAlice, kBob, {kM4OrAk, 1, 0});
        Settle();
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(Hp(d, kBob), before - c.dealt) << "client " << d;
    }
    // An enemy's hit counts in every mode.
    int before = Hp(kAlice, kBob);
    Hit(kCleo, kBob, {kM4OrAk, 1, 0});
    Settle();
    EXPECT_EQ(Hp(kAlice, kBob), before - 36);
}

TEST_F(DamageTest, TheAmountOfAHit) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    // A shotgun pellet with head damage 100 (the entry is set so on every copy of Cleo).
    for (int d = 0; d < 3; ++d)
        CopyOf(d, kCleo)->playerWeapons->totalWeapons[kShotgun].headDamage = 100;
    struct Case {
        const char* what;
        int attacker, victim;
        PlayerNetwork::DamageRecord record;
        int dealt;
    };
    const Case cases[] = {
        // Cleo is on team B: her index 5 is the AK47 (36), not team A's M4A1 (33).
        {"the attacker's table", kCleo, kAlice, {kM4OrAk, 1, 0}, 36},
        {"the other team's table", kAlice, kBob, {kM4OrAk, 1, 0}, 33},
        {"a shotgun pellet to the head", kCleo, kAlice, {kShotgun, 0, 0}, 16},
        {"a limb", kAlice, kCleo, {kM4OrAk, 2, 0}, 25},
        {"a fall", kBob, kBob, {-30, kFall, -1}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int before = Hp(kAlice, c.victim);
        Hit(c.attacker, c.victim, c.record);
        Settle();
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(Hp(d, c.victim), before - c.dealt) << d;
    }
    // Raw amounts from the master (a bot's shot): |amount| whatever the body part, and the
    // most negative number cannot overflow.
    int before = Hp(kAlice, kBob);
    Forge(kAlice, kBob, net::DamageRemote, DamageArgs({-45, -7, -1}, Number(kAlice)));
    Settle();
    EXPECT_EQ(Hp(kCleo, kBob), before - 45);
    Forge(kAlice, kCleo, net::DamageRemote, DamageArgs({INT_MIN, 1, 0}, Number(kAlice)));
    Settle();
    EXPECT_LE(Hp(kBob, kCleo), 0);
    EXPECT_GT(Hp(kBob, kCleo), INT_MIN / 2);
    EXPECT_TRUE(CopyOf(kBob, kCleo)->playerKilled);
}

TEST_F(DamageTest, GrenadeAndBombZones) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    struct Case {
        const char* what;
        int victim, startHp;
        void (PlayerNetwork::*zone)(int);
        int hpAfter;
    };
    auto outer = &PlayerNetwork::BombDmgLong;
    auto inner = &PlayerNetwork::BombDmg;
    const Case cases[] = {
        {"outer zone at 100", kBob, 100, outer, 67},
        {"outer zone at 30", kBob, 30, outer, -3},
        {"inner zone", kAlice, 100, inner, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alice, the master, sets the hit points; the grenade is Cleo's.
        net.client(kAlice).SetPlayerProperties(Number(c.victim),
                                               {{net::PlayerHP, Value(c.startHp)}});
        Settle();
        for (int d = 0; d < 3; ++d) {
            ContextScope scope(net[d]);
            (CopyOf(d, c.victim)->*c.zone)(Number(kCleo));
        }
        Settle();
        bool dead = c.hpAfter <= 0;
        for (int d = 0; d < 3; ++d) {
            EXPECT_EQ(Hp(d, c.victim), c.hpAfter) << d;
            EXPECT_EQ(CopyOf(d, c.victim)->playerKilled, dead) << d;
            EXPECT_EQ(KillCalls(d, c.victim), dead ? 1 : 0) << d;
        }
        if (dead) {
            ASSERT_FALSE(rosters[kCleo]->kills.empty());
            EXPECT_EQ(rosters[kCleo]->kills.back().middle, "               [GRENADE]");
            EXPECT_EQ(rosters[kCleo]->cash.back(), 2);
        }
    }
    // Two kills of Cleo's grenade: team B's score counts the team-A victim and, in "TDM", also
    // the team-mate (only the shooter's own filter keeps team-mates apart).
    EXPECT_EQ(Prop(kBob, kCleo, net::Kills), 2);
}

TEST_F(DamageTest, ABombDeathIsTheVictimsOwnAndCreditsNobody) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    for (int d = 0; d < 3; ++d) {
        ContextScope scope(net[d]);
        CopyOf(d, kBob)->C4Dmg();
        CopyOf(d, kBob)->C4DmgLong();  // the outer zone finds him dead
    }
    Settle();
    EXPECT_EQ(Hp(kCleo, kBob), -1);
    EXPECT_EQ(Prop(kCleo, kBob, net::Deaths), 1);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(KillCalls(d, kBob), 1);
        EXPECT_FALSE(Prop(kCleo, d, net::Kills)) << d;
        EXPECT_TRUE(rosters[d]->kills.empty()) << d;
    }
    EXPECT_EQ(rosters[kBob]->respawns, std::vector<int>{-Number(kBob)});
    EXPECT_EQ(CopyOf(kAlice, kBob)->lastWeaponName, "C4");
}

TEST_F(DamageTest, OneDeathOneKillPlayerWithItsCountersAndAHeadShotKillLine) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    // Two lethal hits in the same frame, from Bob (a head shot) and Cleo; Alice's hit points
    // are low.
    net.client(kAlice).SetPlayerProperties(Number(kAlice), {{net::PlayerHP, Value(20)}});
    Settle();
    Hit(kBob, kAlice, {kM4OrAk, 0, 0});
    Hit(kCleo, kAlice, {kM4OrAk, 1, 0});
    Settle();
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(KillCalls(d, kAlice), 1) << d;
        EXPECT_TRUE(CopyOf(d, kAlice)->playerKilled) << d;
        EXPECT_EQ(Prop(d, kAlice, net::Deaths), 1) << d;
        EXPECT_EQ(RoomProp(d, net::TeamBScore), 1) << d;
        EXPECT_FALSE(RoomProp(d, net::TeamAScore)) << d;
    }
    // The first hit to reach the master killed: Bob's, sent first.
    EXPECT_EQ(Prop(kCleo, kBob, net::Kills), 1);
    EXPECT_FALSE(Prop(kCleo, kCleo, net::Kills));
    ASSERT_EQ(rosters[kBob]->kills.size(), 1u);
    const RosterProbe::Line& line = rosters[kBob]->kills[0];
    EXPECT_EQ(line.right, " Alice ");
    // The kill line names the weapon in the killer's hand.
    const std::string held = CopyOf(kBob, kBob)->playerWeapons->currentSelectedWeapon->weaponName;
    EXPECT_FALSE(held.empty());
    EXPECT_EQ(line.middle, "               [" + held + "]Hd");
    EXPECT_EQ(line.rightColor, TeamA);
    EXPECT_EQ(rosters[kBob]->cash, std::vector<int>{0});
    EXPECT_TRUE(rosters[kCleo]->kills.empty());
    EXPECT_TRUE(rosters[kCleo]->cash.empty());

    // The victim's client: body shown, view and loadout off, respawn toward the killer.
    PlayerNetwork* alice = CopyOf(kAlice, kAlice);
    EXPECT_EQ(rosters[kAlice]->respawns, std::vector<int>{-Number(kBob)});
    EXPECT_FALSE(alice->firstPersonView->activeSelf());
    EXPECT_TRUE(alice->soldierAnimation->node()->activeSelf());
    EXPECT_FALSE(alice->playerWeapons->enabled());
    EXPECT_FALSE(alice->playerWeapons->isFiring);
    // Every copy's body falls.
    for (int d = 0; d < 3; ++d) {
        SoldierAnimation* body = CopyOf(d, kAlice)->soldierAnimation.Get();
        EXPECT_TRUE(body->isKilled) << d;
        ClipPlayer* clips = body->animationController.Get();
        bool falling =
            clips->IsPlaying("die1") || clips->IsPlaying("die2") || clips->IsPlaying("HeadFalls");
        EXPECT_TRUE(falling) << d;
    }
    // Later hits on the dead stop at the dead check everywhere.
    Hit(kCleo, kAlice, {kM4OrAk, 1, 0});
    Settle();
    EXPECT_EQ(KillCalls(kCleo, kAlice), 1);
}

TEST_F(DamageTest, ABotsKillIsCreditedToTheBotOnTheMaster) {
    Start(net::ModeNormal, {TeamA, TeamB, TeamB});
    FakeBot* bot;
    {
        ContextScope scope(net[kAlice]);
        bot = net[kAlice].world.CreateNode("Wolf")->AddComponent<FakeBot>();
    }
    PlayerNetwork* bobOnAlice = CopyOf(kAlice, kBob);
    {
        ContextScope scope(net[kAlice]);
        bobOnAlice->DamageRemoteBot({-55, -2, -1}, "Wolf", TeamB, "AK47");
        EXPECT_EQ(bot->kills, 0);
        bobOnAlice->DamageRemoteBot({-50, -2, -1}, "Wolf", TeamB, "AK47");
    }
    Settle();
    EXPECT_EQ(bot->kills, 1);
    EXPECT_LE(Hp(kCleo, kBob), 0);
    EXPECT_EQ(KillCalls(kCleo, kBob), 1);
    ASSERT_EQ(rosters[kAlice]->lines.size(), 1u);
    EXPECT_EQ(rosters[kAlice]->lines[0].left, "  Wolf");
    EXPECT_EQ(rosters[kAlice]->lines[0].middle, "          AK47");
    EXPECT_EQ(rosters[kAlice]->lines[0].right, " Bob ");
    EXPECT_TRUE(rosters[kBob]->lines.empty());
    // A client that is not the master runs no bot's hit.
    {
        ContextScope scope(net[kCleo]);
        CopyOf(kCleo, kAlice)->DamageRemoteBot({-90, -2, -1}, "Wolf", TeamB, "AK47");
    }
    Settle();
    EXPECT_EQ(Hp(kBob, kAlice), 100);
}

TEST_F(DamageTest, AKillOfABotCountsForThePlayer) {
    Start(net::ModeNormal, {TeamA, TeamB, TeamB});
    for (int kills = 1; kills <= 2; ++kills) {
        {
            ContextScope scope(net[kAlice]);
            CopyOf(kAlice, kBob)->AddKill();
        }
        Settle();
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(Prop(d, kBob, net::Kills), kills) << d;
    }
}

TEST_F(DamageTest, TheDeadCarrierDropsOneBombBox) {
    Start(net::ModeNormal, {TeamA, TeamB, TeamB});
    for (int d = 0; d < 3; ++d)
        Settings(d).C4Who = " Bob ";
    Hit(kAlice, kBob, {kM4OrAk, 0, 0});  // 92: not yet
    Settle();
    Hit(kAlice, kBob, {kM4OrAk, 0, 0});
    // An older client also sends it from where it saw the death.
    Settle();
    Forge(kCleo, kBob, net::BoxC4Fire);
    Settle();
    for (int d = 0; d < 3; ++d) {
        int boxes = 0;
        for (Node* n : net[d].world.FindAllWithTag("C4Box"))
            boxes += n->name == "C4Box(Clone)";
        EXPECT_EQ(boxes, 1) << "client " << d;
    }
}

// Every forged call is refused on every client: hit points, deaths, kills, scores and the
// round's flags stay as they were, and the refusal is logged with the sender's number.
TEST_F(DamageTest, ForgedCallsChangeNothing) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamA}, {{0, 0, 0}, {5, 0, 0}, {-30, 0, 0}});
    // A planted bomb lies next to Bob, far from Cleo.
    for (int d = 0; d < 3; ++d) {
        ContextScope scope(net[d]);
        ASSERT_TRUE(net[d].templates.Instantiate(kPlantedBombTemplate, {5, 0, 1}));
        Settings(d).C4on = true;
    }
    struct Case {
        const char* what;
        int sender, owner;
        const char* method;
        std::vector<Value> args;
    };
    const int alice = Number(kAlice), cleo = Number(kCleo);
    const Case cases[] = {
        {"wrong attacker", kCleo, kBob, net::DamageRemote, DamageArgs({kM4OrAk, 0, 0}, alice)},
        {"raw amount from a third party", kCleo, kBob, net::DamageRemote,
         DamageArgs({-100, 1, 0}, cleo)},
        {"fall sent for somebody else", kCleo, kBob, net::DamageRemote,
         DamageArgs({-100, kFall, -1}, cleo)},
        {"friendly fire past the filter", kCleo, kAlice, net::DamageRemote,
         DamageArgs({kM4OrAk, 0, 0}, cleo)},
        {"short record", kCleo, kBob, net::DamageRemote, DamageArgs({kM4OrAk}, cleo)},
        {"kill from a non-master", kCleo, kBob, net::KillPlayer, {Value(int32_t(cleo))}},
        {"win from a non-master", kBob, kBob, net::WonT, {}},
        {"defuse from afar", kCleo, kCleo, net::DiffuseC4Now, {}},
        {"defuse by the wrong team", kBob, kBob, net::DiffuseC4Now, {}},
        {"defuse for somebody else", kCleo, kAlice, net::DiffuseC4Now, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Forge(c.sender, c.owner, c.method, c.args);
        Settle();
        for (int d = 0; d < 3; ++d) {
            for (int o = 0; o < 3; ++o) {
                EXPECT_EQ(Hp(d, o), 100) << d << " sees " << o;
                EXPECT_FALSE(Prop(d, o, net::Deaths)) << d << " sees " << o;
                EXPECT_FALSE(Prop(d, o, net::Kills)) << d << " sees " << o;
                EXPECT_FALSE(CopyOf(d, o)->playerKilled) << d << " sees " << o;
            }
            EXPECT_FALSE(RoomProp(d, net::TeamAScore)) << d;
            EXPECT_FALSE(RoomProp(d, net::TeamBScore)) << d;
            EXPECT_EQ(Settings(d).WinTeam, "") << d;
            EXPECT_FALSE(Settings(d).C4Diffuse) << d;
        }
        std::string line =
            std::string(c.method) + " from player " + std::to_string(Number(c.sender)) + " refused";
        EXPECT_TRUE(LogHas(kAlice, line)) << line;
    }
    // The same calls from those allowed to send them count.
    Forge(kAlice, kAlice, net::WonT);
    Settle();
    for (int d = 0; d < 3; ++d)
        EXPECT_EQ(Settings(d).WinTeam, "Terorist") << d;
    {
        ContextScope scope(net[kAlice]);
        CopyOf(kAlice, kAlice)->node()->SetPosition({5, 0, 0});
    }
    net.Step(40);
    Forge(kAlice, kAlice, net::DiffuseC4Now);
    Settle();
    // The defuse flag reached the master's bomb, which defused every copy.
    for (int d = 0; d < 3; ++d) {
        EXPECT_TRUE(Settings(d).Diffuse) << d;
        EXPECT_EQ(Settings(d).WinTeam, "Counter") << d;
    }
}

TEST_F(DamageTest, AFloodOfForgedCallsIsLoggedOncePerSecond) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamA});
    size_t before = net[kAlice].log.lines().size();
    for (int i = 0; i < 50; ++i)
        Forge(kCleo, kBob, net::KillPlayer, {Value(int32_t(Number(kCleo)))});
    Settle();
    int refusals = 0;
    const auto& lines = net[kAlice].log.lines();
    for (size_t i = before; i < lines.size(); ++i)
        refusals += lines[i].text.find("KillPlayer from player") != std::string::npos;
    EXPECT_EQ(refusals, 1);
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

TEST_F(DamageTest, AHitShakesTheUpperBodyAndItSettlesBack) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    PlayerNetwork* bobOnAlice = CopyOf(kAlice, kBob);
    SoldierAnimation* body = bobOnAlice->soldierAnimation.Get();
    Node* spine = body->node()->FindDescendant("Spine2");
    ASSERT_TRUE(spine);
    // The spine aims once the body has its reference pose; the shake goes on top of that.
    ASSERT_TRUE(net.StepUntil([&] { return body->hasReference(); }));
    net.Step(2);
    Quat rest = spine->localRotation();
    Hit(kAlice, kBob, {kM4OrAk, 1, 0});
    float widest = 0, turned = 0;
    for (int frame = 0; frame < 90; ++frame) {
        net.Step();
        widest = std::max(widest, body->currentHitPosition.magnitude());
        turned = std::max(turned, Quat::Angle(rest, spine->localRotation()));
    }
    EXPECT_GT(widest, 0.5f);
    EXPECT_LE(widest, 15 * std::sqrt(2.0f) + 0.01f);
    EXPECT_GT(turned, 0.5f);
    // After a second and a half the shake is over and the bone is where it was.
    EXPECT_EQ(body->currentHitPosition.magnitude(), 0);
    EXPECT_LT(Quat::Angle(rest, spine->localRotation()), 0.01f);
    // The shooter's own client plays the victim's screen feedback, not the shake, on Bob's own.
    EXPECT_EQ(CopyOf(kBob, kBob)->soldierAnimation->currentHitPosition.magnitude(), 0);
}

TEST_F(DamageTest, ACrouchedPlayerFallsTheCrouchedWayEvenFromAHeadShot) {
    Start(net::ModeTdm, {TeamA, TeamB, TeamB});
    struct Case {
        int movementState, lastBodyPart;
        std::vector<std::string> clips;
    };
    const Case cases[] = {
        {2, 0, {"crouchDie"}},
        {0, 0, {"HeadFalls"}},
        {0, 1, {"die1", "die2"}},  // the last fall plays only when it is the only one
    };
    for (const Case& c : cases) {
        SoldierAnimation* body = CopyOf(kAlice, kBob)->soldierAnimation.Get();
        body->movementState = c.movementState;
        body->isKilled = false;
        {
            ContextScope scope(net[kAlice]);
            if (c.lastBodyPart == 0)
                body->PlayKillAnimationHead();
            else
                body->PlayKillAnimation();
        }
        ClipPlayer* clips = body->animationController.Get();
        bool one = false;
        for (const std::string& clip : c.clips)
            one |= clips->IsPlaying(clip);
        EXPECT_TRUE(one) << c.movementState << "/" << c.lastBodyPart;
        EXPECT_FALSE(clips->IsPlaying("die3"));
        EXPECT_TRUE(body->isKilled);
    }
}

}  // namespace
}  // namespace sf::test
