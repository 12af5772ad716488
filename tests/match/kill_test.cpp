// A kill in a real match of two clients: the victim's screen lights up on each hit, every
// client's kill feed shows the line the killer posted, the counters and the team score move,
// the dead player's view turns toward the killer, and the countdown brings him back.
#include <gtest/gtest.h>

#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/engine/Node.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerTemplate.h"
#include "tests/match/MatchFixture.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"

using matchtest::MatchFixture;

namespace {

constexpr int kRifle = 5;  // team A's M4A1: 33 to the torso

PlayerNetwork* CopyOn(MatchFixture& f, int device, int owner) {
    for (PlayerNetwork* pn : f.net[device].world.FindComponents<PlayerNetwork>())
        if (auto* id = pn->node()->GetComponent<sf::NetworkIdentity>())
            if (id->ownerNumber() == f.local(owner).number && !pn->playerKilled) return pn;
    return nullptr;
}

TEST(Kill, ALineInEveryFeedScoresTheDeathViewAndTheRespawn) {
    MatchFixture f(2, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    // Real player objects, with their loadouts, standing on a floor.
    for (int i = 0; i < 2; ++i) {
        sf::ContextScope scope(f.net[i]);
        f.net[i].templates.Register(kPlayerTemplateName, BuildPlayer);
        sf::Node* floor = f.net[i].world.CreateNode("Floor");
        floor->SetPosition({0, -0.5f, 0});
        floor->AddComponent<sf::BoxCollider>()->size = {1000, 1, 1000};
    }
    for (int i : {1, 0}) {
        sf::ContextScope scope(f.net[i]);
        f.rc(i).PrepareRespawn(i == 0 ? TeamA : TeamB, true);
        f.net.StepSeconds(1);
    }
    ASSERT_TRUE(f.net.StepUntil(
        [&] {
            return CopyOn(f, 0, 1) && CopyOn(f, 1, 0) && CopyOn(f, 0, 0) && CopyOn(f, 1, 1) &&
                   CopyOn(f, 0, 1)->teamWhoSelect && CopyOn(f, 1, 0)->teamWhoSelect;
        },
        60 * 10));
    auto armed = [&] {
        PlayerNetwork* pn = CopyOn(f, 0, 0);
        return pn && pn->playerWeapons && pn->playerWeapons->currentSelectedWeapon;
    };
    ASSERT_TRUE(f.net.StepUntil([&] { return bool(armed()); }, 60 * 10));
    PlayerNetwork* killer = CopyOn(f, 0, 0);
    PlayerNetwork* victim = CopyOn(f, 0, 1);
    const std::string weapon = killer->playerWeapons->currentSelectedWeapon->weaponName;
    const int killerCash = f.rc(0).GetCash(), victimCash = f.rc(1).GetCash();

    for (int shot = 0; shot < 4; ++shot) {
        {
            sf::ContextScope scope(f.net[0]);
            victim->ApplyDamage({kRifle, 1, 0});
        }
        f.net.Step(10);
        if (shot == 0) {
            EXPECT_TRUE(f.rc(1).doingHitDetector);  // the victim's screen, not the shooter's
            EXPECT_FALSE(f.rc(0).doingHitDetector);
        }
    }
    f.net.Step(20);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(f.rc(i).actionWeaponsReports.empty());
        const ActionReport& line = f.rc(i).actionWeaponsReports.front();
        EXPECT_NE(line.leftText.find("P0"), std::string::npos) << line.leftText;
        EXPECT_EQ(line.middleText, "               [" + weapon + "]");
        EXPECT_EQ(line.rightText, " P1 ");
        EXPECT_EQ(props::Int(f.client(i).roomProperties(), net::TeamAScore), 1);
        EXPECT_EQ(props::Int(f.client(i).FindPlayer(f.local(0).number)->properties, net::Kills), 1);
        EXPECT_EQ(props::Int(f.client(i).FindPlayer(f.local(1).number)->properties, net::Deaths),
                  1);
    }
    // The body kill pays the killer 200 and shows the first word of a streak; the victim's
    // cash stays.
    EXPECT_EQ(f.rc(0).GetCash(), killerCash + 200);
    EXPECT_EQ(f.rc(0).KilledAddTmp, "KillingSpree");
    EXPECT_EQ(f.rc(1).GetCash(), victimCash);
    // The dead player's overview camera looks at the killer's copy.
    sf::Node* camera = f.rc(1).welcomeCamera.Get();
    ASSERT_TRUE(camera && camera->activeSelf());
    auto* look = camera->GetComponent<FPSMouseLook>();
    ASSERT_TRUE(look);
    PlayerNetwork* killerOnVictim = CopyOn(f, 1, 0);
    ASSERT_TRUE(killerOnVictim);
    EXPECT_EQ(look->target.Get(), killerOnVictim->playerAudio.Get());
    // It flies to the killer and orbits him.
    f.net.StepSeconds(2);
    EXPECT_TRUE(look->reachedTarget);
    EXPECT_LT(sf::Vec3::Distance(camera->position(), killerOnVictim->playerAudio->position()),
              look->distance + 0.2f);
    EXPECT_GT(f.rc(1).currentRespawnTime, 0);

    // Five seconds later a new object with full hit points.
    f.net.StepSeconds(4);
    ASSERT_TRUE(CopyOn(f, 1, 1));
    EXPECT_EQ(props::Int(f.client(0).FindPlayer(f.local(1).number)->properties, net::PlayerHP),
              100);
}

}  // namespace
