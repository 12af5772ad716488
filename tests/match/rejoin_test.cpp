// A player whose link drops mid-match: the overview shows while the client reconnects, and once
// it is back in the room under a new number it enters again and spawns afresh in its team, seen
// by the others as one new object (the old one is gone everywhere).
#include <gtest/gtest.h>

#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/engine/Node.h"
#include "platform/net/LoopbackTransport.h"
#include "platform/net/NetworkIdentity.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

// Player objects on client `i` owned by player `number`.
int CopiesOwnedBy(MatchFixture& f, int i, int number) {
    int copies = 0;
    for (PlayerNetwork* pn : f.net[i].world.FindComponents<PlayerNetwork>())
        if (pn->node()->GetComponent<sf::NetworkIdentity>()->ownerNumber() == number) ++copies;
    return copies;
}

}  // namespace

TEST(Rejoin, ALostLinkRejoinsTheRoomAndSpawnsAfreshInTheSameTeam) {
    MatchFixture f(2, net::ModeTdm, {2, 2, 0, 0});
    ASSERT_TRUE(f.ok());
    for (int i = 0; i < 2; ++i) {
        sf::ContextScope scope(f.net[i]);
        f.rc(i).PrepareRespawn(i == 0 ? 1 : 2, true);
    }
    const int oldNumber = f.client(0).localNumber();
    ASSERT_TRUE(f.net.StepUntil(
        [&] { return f.rc(0).ourPlayer && f.rc(1).ourPlayer && CopiesOwnedBy(f, 1, oldNumber); },
        900));

    sf::LoopbackNetwork* link = f.net.loopback();
    link->SetRefuseConnections(true);
    link->CutPeer(sf::LoopbackNetwork::PeerOf(*f.client(0).transport()));
    f.net.StepSeconds(3);
    ASSERT_TRUE(f.client(0).reconnecting());
    EXPECT_FALSE(f.rc(0).ourPlayer);
    EXPECT_TRUE(f.rc(0).welcomeCamera->activeSelf()) << "the overview shows while away";

    link->SetRefuseConnections(false);
    ASSERT_TRUE(f.net.StepUntil([&] { return f.client(0).inRoom(); }, 1200));
    const int newNumber = f.client(0).localNumber();
    EXPECT_NE(newNumber, oldNumber);
    // Alone in teams again until the spawn, so the fresh spawn comes quickly.
    ASSERT_TRUE(f.net.StepUntil([&] { return f.rc(0).ourPlayer && CopiesOwnedBy(f, 1, newNumber); },
                                60 * 10));
    sf::ContextScope scope(f.net[1]);
    EXPECT_EQ(props::IntOr(f.client(1).FindPlayer(newNumber)->properties, net::Team, 0), 1);
    EXPECT_EQ(CopiesOwnedBy(f, 1, newNumber), 1);
    EXPECT_EQ(CopiesOwnedBy(f, 1, oldNumber), 0) << "the old life is gone on the other client";
    EXPECT_EQ(CopiesOwnedBy(f, 0, newNumber), 1);
}
