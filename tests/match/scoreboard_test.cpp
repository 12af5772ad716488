// The scoreboard and team choice: the balance rule as a table, the team-choice window of a
// newcomer, the buttons switched off during a respawn countdown, the player and bot rows with
// nicknames shown as typed, the empty-team box, and the leave button's road to the menu scene.
#include <gtest/gtest.h>

#include <string>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/MultiplayerChat.h"
#include "match/Scoreboard.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/gui/PointerFeed.h"
#include "platform/render/Canvas2D.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

// A room with a GUI on device 0's 1000 x 461 screen.
struct BoardFixture {
    BoardFixture(int devices, const std::string& mode, int bots = 1) : f(devices, mode) {
        canvas.SetSize({1000, 461});
        gui = &f.net[0].AddService<sf::Gui>(f.net[0], canvas, feed);
        gui->SetRecording(true);
        for (int i = 0; i < devices; ++i)
            f.rc(i).HowPlayerBot = bots;
        // Only the scoreboard's controls are recorded: the overlay (its "CAMERA" button) is off.
        if (f.rc(0).mc) f.rc(0).mc->SetEnabled(false);
    }
    RoomController& rc() { return f.rc(0); }
    Scoreboard& sb() { return *rc().sb; }
    const sf::RecordedControl* Find(const std::string& caption,
                                    sf::GuiControlKind kind = sf::GuiControlKind::Button) {
        return gui->FindControl(caption, kind);
    }
    // Shows the scoreboard (not the team choice) and draws it.
    void ShowBoard() {
        sb().ShowFirst = 1;
        rc().showScoreBoard = true;
        f.net.Step(2);
    }
    void Tap(const sf::RecordedControl& c) {
        feed.Tap(c.rect.center());
        f.net.Step(3);
    }

    sf::Canvas2D canvas;
    sf::PointerFeed feed;
    MatchFixture f;
    sf::Gui* gui = nullptr;
};

}  // namespace

TEST(Scoreboard, TeamsOpenOnlyToTheSmallerSideAndNeverDuringACountdown) {
    struct Case {
        const char* name;
        int localTeam, teamA, teamB, countdown;
        bool team1, team2;
    };
    const Case cases[] = {
        {"2v2 newcomer takes either", TeamNone, 2, 2, -1, true, true},
        {"2v3 newcomer takes the two", TeamNone, 2, 3, -1, true, false},
        {"3v2 newcomer takes the two", TeamNone, 3, 2, -1, false, true},
        {"in the three of 2v3, switch to the two", TeamB, 2, 3, -1, true, false},
        {"in the two of 2v3, stay", TeamA, 2, 3, -1, false, false},
        {"3v3 in team 2 cannot switch", TeamB, 3, 3, -1, false, false},
        {"2v2 newcomer during a countdown", TeamNone, 2, 2, 4, false, false},
        {"in the three during a countdown", TeamB, 2, 3, 1, false, false},
        {"empty room", TeamNone, 0, 0, -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Scoreboard::TeamAvailable(TeamA, c.localTeam, c.teamA, c.teamB, c.countdown),
                  c.team1);
        EXPECT_EQ(Scoreboard::TeamAvailable(TeamB, c.localTeam, c.teamA, c.teamB, c.countdown),
                  c.team2);
        EXPECT_FALSE(Scoreboard::TeamAvailable(3, c.localTeam, c.teamA, c.teamB, c.countdown));
    }
}

TEST(Scoreboard, ANewcomerPicksATeamInTheTeamChoiceWindow) {
    BoardFixture b(2, net::ModeTdm);
    ASSERT_TRUE(b.f.ok());
    b.f.Join(1, TeamB);
    b.f.net.Step(2);
    // Open at entry, on the team choice; team B is the larger one.
    ASSERT_TRUE(b.rc().showScoreBoard);
    const sf::RecordedControl* counter = b.Find(GameSettings::Get().teamAName);
    const sf::RecordedControl* teror = b.Find(GameSettings::Get().teamBName);
    ASSERT_TRUE(counter && teror);
    EXPECT_TRUE(counter->enabled);
    EXPECT_FALSE(teror->enabled);
    b.Tap(*teror);
    EXPECT_EQ(sf::Lookup(b.f.local(0).properties, net::Team)->AsInt(), TeamNone);  // refused
    b.Tap(*counter);
    b.f.net.Step(2);
    EXPECT_EQ(sf::Lookup(b.f.local(0).properties, net::Team)->AsInt(), TeamA);
    EXPECT_EQ(b.sb().ShowFirst, 1);
    EXPECT_FALSE(b.rc().showScoreBoard);
}

TEST(Scoreboard, TeamButtonsAreOffWhileTheRespawnCountdownRuns) {
    BoardFixture b(2, net::ModeNormal);
    ASSERT_TRUE(b.f.ok());
    b.f.Join(1, TeamA);
    b.f.Join(0, TeamB);  // two in teams: the countdown runs
    ASSERT_GT(b.rc().currentRespawnTime, 0);
    b.ShowBoard();
    const std::string a = GameSettings::Get().teamAName, t = GameSettings::Get().teamBName;
    ASSERT_TRUE(b.Find(a) && b.Find(t));
    EXPECT_FALSE(b.Find(a)->enabled);
    EXPECT_FALSE(b.Find(t)->enabled);
    // Options and leave stay usable.
    EXPECT_TRUE(b.Find("button60")->enabled);
    EXPECT_TRUE(b.Find("button61")->enabled);
    b.f.net.StepSeconds(7);  // spawned: 1 v 1, no switch either way
    b.ShowBoard();
    EXPECT_FALSE(b.Find(a)->enabled);
    EXPECT_FALSE(b.Find(t)->enabled);
    // The options button hands over to the options window.
    b.rc().showBuyMenu = true;
    b.Tap(*b.Find("button60"));
    EXPECT_TRUE(b.rc().showOptions);
    EXPECT_FALSE(b.rc().showScoreBoard);
    EXPECT_FALSE(b.rc().showBuyMenu);
}

TEST(Scoreboard, RowsShowPlayersAndBotsAndNicknamesAsTyped) {
    BoardFixture b(1, net::ModeNormal, 6);
    ASSERT_TRUE(b.f.ok());
    b.f.SetPlayer(0, {{net::Kills, 3}, {net::Deaths, 2}, {net::Ping, 42}});
    b.f.Join(0, TeamA);
    b.f.net.StepSeconds(2);
    RoomController& rc = b.rc();
    ASSERT_FALSE(rc.teamABots.empty());
    ASSERT_FALSE(rc.teamBBots.empty());
    BotAi* bot = rc.teamBBots.front().Get();
    bot->KillAll = 4;
    bot->DieAll = 1;
    bot->health = 0;
    b.ShowBoard();
    EXPECT_NE(b.Find("Ping: 42", sf::GuiControlKind::Label), nullptr);
    EXPECT_NE(b.Find("Ping: 95 ", sf::GuiControlKind::Label), nullptr);
    const sf::RecordedControl* name = b.Find(bot->node()->name, sf::GuiControlKind::Label);
    ASSERT_TRUE(name);
    // The dead bot's row: the red star before its name, its own tallies below.
    bool star = false, kills = false;
    for (const sf::RecordedControl& c : b.gui->recorded()) {
        if (c.kind != sf::GuiControlKind::Label || std::abs(c.rect.y - name->rect.y) > 1) continue;
        star |= c.caption == "*" && c.rect.x < name->rect.x;
    }
    for (const sf::RecordedControl& c : b.gui->recorded())
        kills |= c.kind == sf::GuiControlKind::Label && c.caption == "4" &&
                 c.rect.y > name->rect.y && c.rect.y - name->rect.y < 30;
    EXPECT_TRUE(star);
    EXPECT_TRUE(kills);

    // A nickname with markup is drawn as typed and does not resize the window.
    rc.teamAPlayers.front().nickname = "<size=400>";
    b.f.net.Step(1);
    EXPECT_NE(b.Find("<size=400>", sf::GuiControlKind::Label), nullptr);
}

TEST(Scoreboard, AnEmptyTeamWithoutBotsShowsTheEmptyBox) {
    BoardFixture b(1, net::ModeTdm);
    ASSERT_TRUE(b.f.ok());
    b.ShowBoard();
    EXPECT_NE(b.Find("button64", sf::GuiControlKind::Box), nullptr);
    b.f.Join(0, TeamA);
    // In a team without the team choice (a start flag joined it): Tab shows the scoreboard.
    b.sb().ShowFirst = 0;
    b.rc().showScoreBoard = true;
    b.f.net.Step(2);
    EXPECT_EQ(b.sb().ShowFirst, 1);
    EXPECT_NE(b.Find("button61"), nullptr);
    // Team A has its player now; team B still shows the box.
    EXPECT_NE(b.Find("button64", sf::GuiControlKind::Box), nullptr);
    EXPECT_EQ(b.rc().teamAPlayers.size(), 1u);
}

TEST(Scoreboard, LeavingShowsTheLeavingScreenLeavesTheRoomAndLoadsTheMenu) {
    BoardFixture b(2, net::ModeTdm);
    ASSERT_TRUE(b.f.ok());
    int loaded = -1;
    b.f.net[0].scenes.Register(1, "Loading", [](sf::Context&) {});
    b.f.net[0].scenes.OnLoaded([&](const std::string&, int index) { loaded = index; });
    b.ShowBoard();
    const sf::RecordedControl* leave = b.Find("button61");
    ASSERT_TRUE(leave);
    b.feed.Tap(leave->rect.center());
    ASSERT_TRUE(b.f.net.StepUntil([&] { return b.rc().leavingRoom; }, 5));
    b.f.net.Step(1);
    EXPECT_NE(b.Find("button79", sf::GuiControlKind::Box), nullptr);
    // The team buttons are gone under the leaving screen.
    EXPECT_EQ(b.Find("button60"), nullptr);
    ASSERT_TRUE(b.f.net.StepUntil([&] { return loaded == 1; }));
    EXPECT_FALSE(b.f.client(0).inRoom());
}

TEST(Scoreboard, OnASmallerScreenEveryButtonAndTheListStayOnTheScreen) {
    BoardFixture b(1, net::ModeTdm);
    ASSERT_TRUE(b.f.ok());
    b.f.Join(0, TeamA);
    for (sf::Vec2 screen : {sf::Vec2(1000, 461), sf::Vec2(760, 400), sf::Vec2(640, 360)}) {
        SCOPED_TRACE(screen.x);
        b.canvas.SetSize(screen);
        b.ShowBoard();
        int checked = 0;
        for (const sf::RecordedControl& c : b.gui->recorded()) {
            if (c.kind != sf::GuiControlKind::Button && c.kind != sf::GuiControlKind::ScrollView)
                continue;
            ++checked;
            EXPECT_GE(c.rect.x, 0) << c.caption;
            EXPECT_LE(c.rect.x + c.rect.width, screen.x + 0.5f) << c.caption;
            EXPECT_LE(c.rect.y + c.rect.height, screen.y + 0.5f) << c.caption;
        }
        // Two teams, options, leave, close and the list.
        EXPECT_EQ(checked, 6);
    }
}
