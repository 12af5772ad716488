// A whole bomb round between two games in one process, on the relay inside the first: the
// carrier goes to site A and holds Use until the bomb lies there on both clients, the bomb
// goes off, team B wins the round on both, and the next round starts with a carrier again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/GameSession.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "hud/RoomUI.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "player/PlayerNetwork.h"
#include "tests/harness/Harness.h"
#include "weapons/C4.h"

namespace sf::test {
namespace {

// The middle of Dust2's site A, a little above its floor.
const Vec3 kSiteA{46, 3, 44};

class BombRound : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<Harness>(2, [this](Context& c, int i) {
            c.log.SetEcho(false);
            auto source = std::make_unique<ScriptedInput>();
            scripts[i] = source.get();
            c.AddService<Input>(std::move(source));
            app::GameOptions o;
            o.playerName = i == 0 ? "Ann" : "Bob";
            o.roomName = "Bomb";
            o.mapName = "Dust2";
            o.gameMode = net::ModeNormal;
            o.team = i == 0 ? 1 : 2;
            if (i == 1) o.server = "127.0.0.1:" + std::to_string(relayPort);
            ASSERT_TRUE(sessions[i].Begin(c, o));
            if (i == 0) relayPort = c.GetService<EmbeddedRelay>()->port();
        });
    }

    app::MatchSummary Summary(int i) {
        ContextScope scope((*h)[i]);
        return sessions[i].Summary((*h)[i]);
    }
    GameSettings& Settings(int i) {
        ContextScope scope((*h)[i]);
        return GameSettings::Get();
    }
    RoomController* Room(int i) { return Settings(i).rc.Get(); }
    C4* Bomb(int i) {
        ContextScope scope((*h)[i]);
        return (*h)[i].world.FindComponent<C4>();
    }
    bool BothSpawned() {
        for (int i = 0; i < 2; ++i) {
            app::MatchSummary s = Summary(i);
            if (!s.spawned || s.players.size() != 2) return false;
        }
        return true;
    }

    // The players' state goes out at a rate of the wall clock: while the other client must
    // see what the carrier holds, frames run no faster than they would in the game.
    bool StepInRealTime(const std::function<bool()>& done, int maxFrames) {
        for (int f = 0; f < maxFrames; ++f) {
            if (done()) return true;
            h->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        return done();
    }

    // Both games spawn, the carrier goes to site A and holds Use until the bomb lies there on
    // both clients.
    void PlantAtSiteA() {
        ASSERT_TRUE(h->StepUntil([&] { return BothSpawned(); }, 60 * 30));
        // The master names the only team-B player as the carrier.
        ASSERT_TRUE(h->StepUntil(
            [&] {
                RoomController* rc = Room(1);
                return rc && rc->ourPlayer && !Settings(1).C4Who.empty() &&
                       Settings(1).C4Who == rc->ourPlayer->MeName;
            },
            60 * 10));
        {
            ContextScope scope((*h)[1]);
            Room(1)->ourPlayer->node()->SetPosition(kSiteA);
        }
        ASSERT_TRUE(h->StepUntil([&] { return Room(1)->C4Tag; }, 60 * 2)) << "standing in site A";

        scripts[1]->PressKey(Key::F);
        ASSERT_TRUE(StepInRealTime([&] { return Bomb(0) && Bomb(1); }, 60 * 8))
            << "holding Use plants the bomb, and the other client makes its copy";
        scripts[1]->ReleaseKey(Key::F);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(Settings(i).C4on);
            EXPECT_EQ(Settings(i).C4Who, "");
            Vec3 at = Bomb(i)->node()->position();
            EXPECT_LT(Vec3::Distance(at, kSiteA), 8) << "the bomb lies in the site";
        }
        // Nobody can plant again this round.
        {
            ContextScope scope((*h)[1]);
            EXPECT_FALSE(Room(1)->node()->GetComponent<RoomUI>()->PressBomb());
        }
    }

    std::unique_ptr<Harness> h;
    app::GameSession sessions[2];
    ScriptedInput* scripts[2] = {nullptr, nullptr};
    uint16_t relayPort = 0;
};

TEST_F(BombRound, TheCarrierPlantsAtSiteAAndTheBombWinsTheRoundForTeamBOnBothClients) {
    ASSERT_NO_FATAL_FAILURE(PlantAtSiteA());
    ASSERT_TRUE(h->StepUntil(
        [&] {
            return Summary(0).match && Summary(0).match->roundsB == 1 && Summary(1).match &&
                   Summary(1).match->roundsB == 1;
        },
        60 * 50));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Summary(i).match->roundsA, 0);
        EXPECT_FALSE(Settings(i).C4on);
    }
    // The carrier stood by his bomb: it killed him, and credits nobody.
    EXPECT_EQ(Summary(1).deaths, 1);
    EXPECT_EQ(Summary(0).kills, 0);
    // The next round: running again, with a carrier, and the bomb is gone everywhere.
    ASSERT_TRUE(h->StepUntil(
        [&] {
            return Summary(0).match->status == 0 && Summary(1).match->status == 0 &&
                   !Settings(1).C4Who.empty() && !Bomb(0) && !Bomb(1);
        },
        60 * 10));
    EXPECT_EQ(Summary(1).match->roundsB, 1);
}

TEST_F(BombRound, AnAttackerDefusesTheBombAndWinsTheRoundForTeamAOnBothClients) {
    ASSERT_NO_FATAL_FAILURE(PlantAtSiteA());
    // The defuser walks up to the bomb and holds Use for the six seconds of the defuse.
    {
        ContextScope scope((*h)[0]);
        Room(0)->ourPlayer->node()->SetPosition(Bomb(0)->node()->position() + Vec3(1, 1, 0));
    }
    ASSERT_TRUE(h->StepUntil([&] { return Room(0)->DiffuseTag; }, 60 * 2)) << "in reach";
    scripts[0]->PressKey(Key::F);
    h->Step(60 * 5);
    EXPECT_TRUE(Settings(1).C4on) << "not before the six seconds";
    ASSERT_TRUE(h->StepUntil([&] { return Settings(0).Diffuse && Settings(1).Diffuse; }, 60 * 2));
    scripts[0]->ReleaseKey(Key::F);
    ASSERT_TRUE(h->StepUntil(
        [&] {
            return Summary(0).match && Summary(0).match->roundsA == 1 && Summary(1).match &&
                   Summary(1).match->roundsA == 1;
        },
        60 * 10));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Summary(i).match->roundsB, 0);
        EXPECT_EQ(Settings(i).WinTeam, "Counter");
        EXPECT_FALSE(Settings(i).C4on);
    }
    // The bomb was defused, not exploded: the defuser is alive.
    EXPECT_GT(Summary(0).hp, 0);
}

}  // namespace
}  // namespace sf::test
