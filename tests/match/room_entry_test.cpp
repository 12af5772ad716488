// Room entry: the start-up writes, the team lists and their order, joining a team, the join
// and leave notices, and leaving the room.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/engine/Node.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

// Every property write a client sees, as it arrives.
struct WriteLog : sf::NetworkListener {
    // Player number and the changed keys of one write, in order of arrival, so the entries of one
    // number can be counted as separate writes.
    std::vector<std::pair<int, sf::ValueTable>> player;
    std::vector<sf::ValueTable> room;
    void OnPlayerPropertiesChanged(const sf::NetPlayer& p, const sf::ValueTable& c) override {
        player.emplace_back(p.number, c);
    }
    void OnRoomPropertiesChanged(const sf::ValueTable& c) override { room.push_back(c); }
};

// Keeps the order of the list, so comparing the result also checks the sorting.
std::vector<std::string> Nicknames(const std::vector<sf::NetPlayer>& players) {
    std::vector<std::string> out;
    for (const auto& p : players)
        out.push_back(p.nickname);
    return out;
}

}  // namespace

TEST(RoomEntry, StartUpWritesEntryKeysOnceAndMasterRoomKeysOnce) {
    // Entry is held back here so that the log is listening before the first property write. After
    // a normal entry those writes would already have passed.
    MatchFixture f(2, net::ModeNormal, {}, {}, /*enter=*/false);
    WriteLog seenByOther;
    f.client(1).AddListener(&seenByOther);
    ASSERT_TRUE(f.Enter());

    // Each player's five entry keys came as one write.
    for (int i = 0; i < 2; ++i) {
        int number = f.client(i).localNumber();
        int writes = 0;
        for (auto& [who, changes] : seenByOther.player) {
            // Client 1 hears its own writes as well as client 0's, so the log is filtered by
            // player number.
            if (who != number) continue;
            ++writes;
            EXPECT_EQ(changes.size(), 5u);
            EXPECT_EQ(props::Int(changes, net::Kills), 0);
            EXPECT_EQ(props::Int(changes, net::Deaths), 0);
            EXPECT_EQ(props::Int(changes, net::Team), 0);
            EXPECT_EQ(props::Int(changes, net::PlayerHP), -1);
            // Ping has no fixed value to compare with, so only its presence is checked.
            EXPECT_TRUE(props::Int(changes, net::Ping).has_value());
        }
        EXPECT_EQ(writes, 1) << "player " << number;
    }

    // The master's room keys came as one write, which the other client read.
    ASSERT_EQ(seenByOther.room.size(), 1u);
    // Exactly one entry was asserted above, which makes index 0 valid and shows that the keys were
    // not spread over several writes.
    const sf::ValueTable& room = seenByOther.room[0];
    for (const char* key :
         {net::ReferenceTime, net::GameStatus, net::TeamAScore, net::TeamBScore,
          net::TeamANormalScore, net::TeamBNormalScore, net::C4Who, net::HowPlayer})
        EXPECT_TRUE(sf::Lookup(room, key).has_value()) << key;
    // The lookup above proves only that the key is there. The time must also travel as a float.
    EXPECT_EQ(room.at(net::ReferenceTime).type(), sf::ValueType::Float);
    EXPECT_EQ(props::String(room, net::C4Who), "");  // team B is empty at the start
    // Both clients measure the round from this value, so the one that did not write it must end up
    // with the same number.
    EXPECT_FLOAT_EQ(f.rc(1).referenceTime, f.rc(0).referenceTime);
    EXPECT_EQ(f.rc(1).currentGameStatus, 0);
    EXPECT_EQ(f.rc(1).C4WHO, "");
    EXPECT_EQ(f.rc(1).howPlayer, 0);
}

TEST(RoomEntry, StartUpReadsModeAndLimits) {
    struct Case {
        const char* mode;
        sf::ValueTable extra;
        int killLimit;
        float duration;
    };
    // The first case sets neither limit and so shows the defaults, -1 for no kill limit and 240
    // for the duration. The second passes 30 and 900 through the room properties.
    const Case cases[] = {
        {net::ModeNormal, {}, -1, 240},
        {net::ModeFfa, {{net::KillLimit, 30}, {net::RoundDuration, 900.0f}}, 30, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MatchFixture f(1, c.mode, {}, c.extra);
        ASSERT_TRUE(f.ok());
        RoomController& rc = f.rc(0);
        EXPECT_EQ(rc.currentGameMode, c.mode);
        EXPECT_EQ(rc.currentKillLimit, c.killLimit);
        EXPECT_FLOAT_EQ(rc.roundDuration, c.duration);
        EXPECT_EQ(GameSettings::Get().currentGameMode, c.mode);
        EXPECT_TRUE(rc.showScoreBoard);
        EXPECT_EQ(rc.ourTeam, 0);
        ASSERT_FALSE(rc.actionReports.empty());
        // The nickname carries its own spaces, so " P0 " followed by "button65" gives this text.
        EXPECT_EQ(rc.actionReports.back().middleText, " P0 button65");
    }
}

TEST(RoomEntry, TeamListsSortByKillsOutsideBombMode) {
    struct Case {
        const char* mode;
        std::vector<std::string> teamA;
    };
    // P1 has more kills than P0; only the team modes reorder.
    const Case cases[] = {{net::ModeTdm, {" P1 ", " P0 "}}, {net::ModeNormal, {" P0 ", " P1 "}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MatchFixture f(4, c.mode);
        ASSERT_TRUE(f.ok());
        f.SetPlayer(0, {{net::Team, 1}, {net::Kills, 1}});
        f.SetPlayer(1, {{net::Team, 1}, {net::Kills, 5}});
        f.SetPlayer(2, {{net::Team, 2}});
        // P3 writes a team number no rule knows: a spectator like P0's default.
        f.SetPlayer(3, {{net::Team, 7}});
        // One viewer is in team A and one in neither team, since the lists must come out the same
        // whoever looks at them.
        for (int viewer : {0, 3}) {
            RoomController& rc = f.rc(viewer);
            EXPECT_EQ(Nicknames(rc.teamAPlayers), c.teamA);
            EXPECT_EQ(Nicknames(rc.teamBPlayers), std::vector<std::string>{" P2 "});
            EXPECT_EQ(rc.spectatorNames, " P3 ");
        }
        EXPECT_EQ(f.rc(2).ourTeam, 2);
        // The unknown number is kept as written in ourTeam, although the lists count that player
        // as a spectator.
        EXPECT_EQ(f.rc(3).ourTeam, 7);

        f.SetPlayer(2, {{net::Team, 0}});
        // The names are joined with a comma and a space. With the spaces inside " P2 " and " P3 "
        // that makes two spaces after the comma.
        EXPECT_EQ(f.rc(0).spectatorNames, " P2 ,  P3 ");
        EXPECT_TRUE(f.rc(0).teamBPlayers.empty());
    }
}

TEST(RoomEntry, JoiningATeamWritesTeamAndAnnouncesIt) {
    struct Case {
        const char* mode;
        int team;
        bool writesHowPlayer;
        const char* rightText;
    };
    // writesHowPlayer marks bomb mode, where joining also resets the hit points and raises the
    // HowPlayer count. The team mode does neither.
    const Case cases[] = {
        {net::ModeNormal, 2, true, "Terorist"},
        {net::ModeTdm, 1, false, "Counter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MatchFixture f(2, c.mode);
        ASSERT_TRUE(f.ok());
        // No bots: their own joining lines would push this one out of the short feed.
        for (int i = 0; i < 2; ++i)
            f.rc(i).HowPlayerBot = 0;
        // Mark the hit points so the bomb-mode reset is visible.
        f.SetPlayer(1, {{net::PlayerHP, 55}});
        {
            // PrepareRespawn acts for the client whose context is current, so the call is made in
            // client 1's scope. The true argument marks a join rather than a death.
            sf::ContextScope scope(f.net[1]);
            f.rc(1).PrepareRespawn(c.team, true);
        }
        f.net.Step(6);
        // Looked up on client 0, so the checks cover what reached the other side and not just
        // client 1's local state.
        const sf::NetPlayer* p1 = f.client(0).FindPlayer(f.client(1).localNumber());
        ASSERT_NE(p1, nullptr);
        EXPECT_EQ(props::Int(p1->properties, net::Team), c.team);
        // In bomb mode the 55 set above becomes -1, while in the team mode it stays 55.
        EXPECT_EQ(props::Int(p1->properties, net::PlayerHP), c.writesHowPlayer ? -1 : 55);
        EXPECT_EQ(props::Int(f.client(0).roomProperties(), net::HowPlayer),
                  c.writesHowPlayer ? 1 : 0);
        EXPECT_EQ(f.rc(1).meTeam, c.team);
        EXPECT_FALSE(f.rc(1).showScoreBoard);

        // Everybody got the announcement, in the team's colour.
        const auto& feed = f.rc(0).actionReports;
        // The feed also holds entry notices, so the line is searched for by its text instead of by
        // position.
        auto found = std::find_if(feed.begin(), feed.end(), [](const ActionReport& r) {
            return r.middleText == " P1 button73";
        });
        ASSERT_NE(found, feed.end());
        const ActionReport& notice = *found;
        EXPECT_EQ(notice.rightText, c.rightText);
        // Settings are read for the current context, so client 0's scope matches the feed the
        // notice came from.
        sf::ContextScope scope(f.net[0]);
        EXPECT_EQ(notice.rightTextColor,
                  c.team == 1 ? GameSettings::Get().teamAColor : GameSettings::Get().teamBColor);
    }
}

TEST(RoomEntry, NoticeFeedKeepsTheNewestAndCapsPeerText) {
    MatchFixture f(2, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    std::string huge(1000, 'x');
    {
        sf::ContextScope scope(f.net[1]);
        // Four notices are one more than the feed holds, so n0 and the older entry notice must
        // drop out, leaving n1 to n3. Client 0 receives them because the call goes to the others,
        // not to the sender.
        for (int i = 0; i < 4; ++i)
            f.client(1).Rpc(net::RoomControllerViewId, net::PostActivityRemote,
                            sf::RpcTarget::Others, {"", " P1 n" + std::to_string(i), huge, 0, 1});
    }
    f.net.Step(6);
    const auto& feed = f.rc(0).actionReports;
    ASSERT_EQ(feed.size(), 3u);  // the notice limit
    EXPECT_EQ(feed.front().middleText, " P1 n1");
    EXPECT_EQ(feed.back().middleText, " P1 n3");
    // The 1000 characters sent must arrive cut to fewer than 200, so a peer cannot fill the feed
    // with one long text.
    EXPECT_LT(feed.back().rightText.size(), 200u);
}

TEST(RoomEntry, TheEntryNoticeAsksForTheFeedToBeRedrawn) {
    MatchFixture f(1, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    sf::ContextScope scope(f.net[0]);
    // With a single client the feed holds just its own entry notice, so index 0 below is that one.
    ASSERT_EQ(f.rc(0).actionReports.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a test that
    // the text begins with the nickname.
    EXPECT_EQ(f.rc(0).actionReports[0].middleText.rfind(f.local(0).nickname, 0), 0u);
    EXPECT_TRUE(GameSettings::Get().updateActionReports);
}

TEST(RoomEntry, LeavingLoadsTheLoadingSceneAndTellsTheOthers) {
    MatchFixture f(2, net::ModeTdm);
    ASSERT_TRUE(f.ok());
    // LeaveRoom needs a scene to load, so client 1 gets one at index 1, whose node shows below
    // that it was really built.
    f.net[1].scenes.Register(1, "Loading",
                             [](sf::Context& c) { c.world.CreateNode("LoadingScreen"); });
    // P1 is put into team A first, so that its departure shows as a change in client 0's list.
    f.SetPlayer(1, {{net::Team, 1}});
    ASSERT_EQ(f.rc(0).teamAPlayers.size(), 1u);
    {
        sf::ContextScope scope(f.net[1]);
        f.rc(1).LeaveRoom();
        // The flag is set within the call itself, before any frame has run.
        EXPECT_TRUE(f.rc(1).leavingRoom);
    }
    ASSERT_TRUE(f.net.StepUntil([&] { return f.net[1].scenes.activeIndex() == 1; }, 120));
    EXPECT_NE(f.net[1].world.Find("LoadingScreen"), nullptr);
    // The scene change happens on client 1. These extra frames let the departure reach client 0
    // before its list and feed are checked.
    f.net.Step(6);
    EXPECT_TRUE(f.rc(0).teamAPlayers.empty());
    ASSERT_FALSE(f.rc(0).actionReports.empty());
    // The leave notice must be the newest line, " P1 " followed by "button66".
    EXPECT_EQ(f.rc(0).actionReports.back().middleText, " P1 button66");
}
