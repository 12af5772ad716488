// The respawn countdown: its pace, the short wait with fewer than two players in teams, a
// round end stopping it, the death sound, and the hand-over from the overview to the
// first-person view.
#include <gtest/gtest.h>

#include <map>

#include "core/NetVocabulary.h"
#include "match/AnnouncerSounds.h"
#include "platform/engine/Node.h"
#include "platform/render/Camera.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

// Joins P1 to team 2 and lets it spawn, so that P0's join is the second player in teams.
void SecondPlayerInTeamB(MatchFixture& f) {
    {
        sf::ContextScope scope(f.net[1]);
        f.rc(1).PrepareRespawn(2, true);
    }
    f.net.StepSeconds(1);
}

void Join(MatchFixture& f, int i, int team) {
    sf::ContextScope scope(f.net[i]);
    f.rc(i).PrepareRespawn(team, true);
}

}  // namespace

TEST(Respawn, ADeathPlaysTheDeathSoundAndAJoinDoesNot) {
    MatchFixture f(1, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    sf::ContextScope scope(f.net[0]);
    RoomController& rc = f.rc(0);
    rc.PrepareRespawn(1, true);
    EXPECT_EQ(rc.lastAnnouncement, "");
    f.net.StepSeconds(1);
    rc.PrepareRespawn(-f.local(0).number, false);
    EXPECT_EQ(rc.lastAnnouncement, rc.KillNormalDie);
    EXPECT_FALSE(rc.KillNormalDie.empty());
    EXPECT_TRUE(MatchClip(f.net[0], rc.KillNormalDie));  // the clip exists in the content
}

TEST(Respawn, CountdownRunsDownAndSpawnsFiveSecondsAfterItStarts) {
    MatchFixture f(2, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    SecondPlayerInTeamB(f);
    ASSERT_TRUE(f.rc(1).ourPlayer);  // alone in teams, so it spawned at once

    Join(f, 0, 1);
    RoomController& rc = f.rc(0);
    double start = f.net.now();
    std::map<int, double> firstSeen;  // countdown value -> seconds after the start
    double spawnedAt = -1;
    for (int frame = 0; frame < 60 * 7 && spawnedAt < 0; ++frame) {
        if (rc.currentRespawnTime >= 0 && !firstSeen.count(rc.currentRespawnTime))
            firstSeen[rc.currentRespawnTime] = f.net.now() - start;
        f.net.Step();
        if (rc.ourPlayer) spawnedAt = f.net.now() - start;
    }
    ASSERT_GT(spawnedAt, 0) << "never spawned";
    EXPECT_NEAR(spawnedAt, 5.0, 0.05);
    // Each second shows the next lower number; the spawn resets it to -1.
    ASSERT_EQ(firstSeen.size(), 5u);
    for (int value = 5; value >= 1; --value)
        EXPECT_NEAR(firstSeen[value], 5 - value, 0.05) << value;
    EXPECT_EQ(rc.currentRespawnTime, -1);
    EXPECT_FALSE(rc.welcomeCamera->activeSelf());
}

TEST(Respawn, AlonePlayerSpawnsAfterHalfASecond) {
    MatchFixture f(2, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    Join(f, 0, 1);
    f.net.StepSeconds(0.4f);
    EXPECT_FALSE(f.rc(0).ourPlayer);
    EXPECT_EQ(f.rc(0).currentRespawnTime, -1);
    f.net.StepSeconds(0.2f);
    ASSERT_TRUE(f.rc(0).ourPlayer);
    // The other client sees the new object.
    f.net.Step(6);
    EXPECT_EQ(f.client(1).FindObject(
                  f.rc(0).ourPlayer->node()->GetComponent<sf::NetworkIdentity>()->id()) != nullptr,
              true);
}

TEST(Respawn, RoundEndStopsTheCountdown) {
    MatchFixture f(2, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    SecondPlayerInTeamB(f);
    Join(f, 0, 1);
    f.net.StepSeconds(2);
    ASSERT_GT(f.rc(0).currentRespawnTime, 0);
    {
        sf::ContextScope scope(f.net[0]);  // the master decides the match
        f.rc(0).ResetGameStatus(1, std::nullopt);
    }
    f.net.StepSeconds(4);  // within the pause before the next match
    EXPECT_FALSE(f.rc(0).ourPlayer);
    EXPECT_EQ(f.rc(0).currentRespawnTime, -1);
    EXPECT_FALSE(f.rc(0).IsRoutineRunning("PrepareRespawnCoroutine"));
}

TEST(Respawn, TheFirstPersonViewTakesTheMapsSkyAndNoFrameGoesWithoutACamera) {
    MatchFixture f(1, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    sf::Context& ctx = f.net[0];
    // A player object whose team's first-person camera shows from its set-up on.
    ctx.templates.Register("Player", [](sf::Context& c) {
        sf::Node* n = c.world.CreateNode("Player");
        auto* pn = n->AddComponent<PlayerNetwork>();
        sf::Node* view = c.world.CreateNode("WeaponC", n);
        view->SetActive(false);
        c.world.CreateNode("CameraC", view)->AddComponent<sf::Camera>();
        pn->WeaponC = view;
        return n;
    });
    sf::ContextScope scope(ctx);
    RoomController& rc = f.rc(0);
    auto* overview = rc.welcomeCamera->AddComponent<sf::Camera>();
    overview->backgroundColor = {0.8f, 0.1f, 0.3f, 1};
    rc.PrepareRespawn(1, true);
    bool spawned = false;
    for (int frame = 0; frame < 120; ++frame) {
        f.net.Step();
        spawned = spawned || rc.ourPlayer;
        ASSERT_TRUE(sf::Camera::main()) << "frame " << frame << " has no camera";
    }
    ASSERT_TRUE(spawned);
    EXPECT_FALSE(rc.welcomeCamera->activeSelf());
    sf::Camera* own = rc.ourPlayer->node()->GetComponentInChildren<sf::Camera>();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->backgroundColor, overview->backgroundColor);
}
