// Cash and feeds: kill money by body part with the kill-streak words and their clips, the
// profile counters, spending with its refusals, the colour fade, the kill feed's limit and
// ageing, kill lines and notices that must name their sender, the dropped-box sweep and the
// scoreboard and buy keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/BuyMenu.h"
#include "platform/engine/Node.h"
#include "platform/input/ScriptedInput.h"
#include "tests/match/MatchFixture.h"

using matchtest::MatchFixture;

namespace {

// Device 0's player spawned in a team-deathmatch room.
struct Spawned {
    // Puts device 0's player in team 1 and runs one second, by which time the tests expect
    // ourPlayer to exist. Pass 2 devices when a test needs a peer whose messages reach device 0.
    explicit Spawned(int devices = 1) : f(devices, net::ModeTdm) {
        f.Join(0, 1);
        f.net.StepSeconds(1);
    }
    MatchFixture f;
    RoomController& rc() { return f.rc(0); }
    sf::KeyValueStore& prefs() { return f.net[0].prefs; }
};

// Colours that the fade has moved by at most a frame's step.
bool Near(const sf::Color& a, const sf::Color& b) {
    // The tolerance applies to each channel, alpha included, so a colour that matches but has
    // faded to transparent still counts as different.
    auto close = [](float x, float y) { return std::fabs(x - y) < 0.02f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

}  // namespace

// Each case calls AddKillCash once on a fresh fixture, so the cash afterwards is exactly that one
// payment and no earlier kill has advanced the streak.
TEST(KillCash, EveryKillPaysByBodyPartAndOnlyBodyKillsCountForTheProfile) {
    struct Case {
        int bodyPart;
        int cash;
        const char* shown;
        int counters;  // added to "KillSayLevel" and "KillSayScore"
    };
    const Case cases[] = {
        {0, 250, "250", 0},     // head shot
        {1, 200, "200", 1},     // torso
        {2, 200, "200", 1},     // limbs
        {5, 200, "200", 1},     // a killed bot
        {-1, 500, "500", 0},    // the winner's bonus
        {-35, 0, "before", 0},  // a fall pays nothing and leaves the display
        {-2, 0, "before", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bodyPart);
        Spawned s;
        ASSERT_TRUE(s.rc().ourPlayer);
        sf::ContextScope scope(s.f.net[0]);
        // A marker text: the codes that pay nothing must leave it standing, while a payment
        // replaces it with the amount.
        s.rc().scoreToAddTmp = "before";
        // Starting from 4 and 40 tells adding apart from overwriting: a torso kill must give 5 and
        // 41, a head shot must leave both as they are.
        s.prefs().SetInt("KillSayLevel", 4);
        s.prefs().SetInt("KillSayScore", 40);
        s.rc().AddKillCash(c.bodyPart);
        EXPECT_EQ(s.rc().GetCash(), c.cash);
        EXPECT_EQ(s.rc().scoreToAddTmp, c.shown);
        EXPECT_EQ(s.prefs().GetInt("KillSayLevel"), 4 + c.counters);
        EXPECT_EQ(s.prefs().GetInt("KillSayScore"), 40 + c.counters);
        EXPECT_EQ(s.rc().addingKillCash, c.cash > 0);  // the fade runs after a payment
    }
}

// All the kills go through one controller, so the order of the table matters: the word depends on
// how many kills came before. Head shots sit in second and ninth place to show that, once a streak
// is running, its word wins over the head shot's own.
TEST(KillCash, TheKillStreakNamesEachKillAndPlaysItsClip) {
    Spawned s;
    RoomController& rc = s.rc();
    ASSERT_TRUE(rc.ourPlayer);
    sf::ContextScope scope(s.f.net[0]);
    struct Step {
        int bodyPart;
        const char* word;
        std::string clip;
    };
    const Step steps[] = {
        {1, "KillingSpree", rc.killingSpree}, {0, "DoubleKill", rc.DoubleKill},
        {1, "Hattrick", rc.Hattrick},         {1, "Unstoppable", rc.Unstoppable},
        {1, "MonsterKill", rc.MonsterKill},   {1, "MegaKill", rc.MegaKill},
        {1, "UltraKill", rc.UltraKill},       {1, "GodLike", rc.GodLike},
        {0, "GodLike", rc.GodLike},
    };
    int cash = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.word);
        rc.AddKillCash(st.bodyPart);
        // The running total after the nine kills is 2 * 250 + 7 * 200 = 1900.
        cash += st.bodyPart == 0 ? 250 : 200;
        EXPECT_EQ(rc.KilledAddTmp, st.word);
        EXPECT_EQ(rc.lastAnnouncement, st.clip);
        EXPECT_EQ(rc.GetCash(), cash);
    }
    // The counter goes up by one per kill, head shots included: from 1 at the start of a life,
    // nine kills bring it to 10. It keeps counting after the words have stopped at GodLike.
    EXPECT_EQ(rc.ourPlayer->KillSay, 10);

    // A new life starts the streak again; its first head shot says so.
    rc.ourPlayer->KillSay = 1;
    // With the counter at 1 the head shot has no streak to name, unlike the second step above,
    // where the same body part gave DoubleKill.
    rc.AddKillCash(0);
    EXPECT_EQ(rc.KilledAddTmp, "HeadShoot");
    EXPECT_EQ(rc.lastAnnouncement, rc.headShot);
}

TEST(KillCash, SpendingRefusesWhatTheCashCannotCoverAndColoursTheDisplay) {
    Spawned s;
    RoomController& rc = s.rc();
    sf::ContextScope scope(s.f.net[0]);
    ASSERT_TRUE(rc.bm);
    WeaponSet rifle;
    // The price is stored XORed with cnst, and XORing with the same value again gives back 300. A
    // plain 300 here would be read as some other price.
    rifle.obfuscatedPrice = 300 ^ GameSettings::Get().cnst;
    // The rifle stands at index 1 behind an empty set, and selectedPrimary must point at it for
    // type 1 to cost 300.
    rc.bm->primaryWeaponsTmp = {WeaponSet{}, rifle};
    rc.bm->selectedPrimary = 1;

    struct Case {
        const char* name;
        int cash, type;
        bool paid;
        int left;
        const char* shown;
    };
    const Case cases[] = {
        {"fixed 100 at 99", 99, -1, false, 99, ""},
        {"fixed 100 at 150", 150, -1, true, 50, "100"},
        {"rifle at 500", 500, 1, true, 200, "300"},
        {"rifle at 299", 299, 1, false, 299, ""},
        {"no such type", 500, 9, false, 500, ""},
        {"nothing chosen in its list", 500, 4, true, 500, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One controller serves all the cases, so cash and colour are set anew each time;
        // otherwise the colour left by the previous case would satisfy the check below.
        rc.totalCash = c.cash;
        rc.currentTotalCashColor = GameSettings::Get().HUDColor;
        EXPECT_EQ(rc.SubstractCash(c.type), c.paid);
        EXPECT_EQ(rc.GetCash(), c.left);
        // A refusal has to clear the text, not just leave it alone: the 299 case follows a
        // purchase that left "300" on show.
        EXPECT_EQ(rc.scoreToAddTmp, c.shown);
        EXPECT_TRUE(Near(rc.currentTotalCashColor, rc.substractingColor));
    }
    // Bought twice with cash for one: the second is refused and the cash stays above 0.
    rc.totalCash = 400;
    // 400 - 300 leaves 100, which is less than the second rifle's 300, so only the first call
    // pays.
    EXPECT_TRUE(rc.SubstractCash(1));
    EXPECT_FALSE(rc.SubstractCash(1));
    EXPECT_EQ(rc.GetCash(), 100);
}

TEST(KillCash, TheColourFadeReturnsTheCashDisplayToRest) {
    Spawned s;
    RoomController& rc = s.rc();
    {
        sf::ContextScope scope(s.f.net[0]);
        rc.AddKillCash(1);
    }
    EXPECT_TRUE(Near(rc.currentKilledColor, rc.KillingSpreeColor));
    EXPECT_TRUE(Near(rc.currentTotalCashColor, rc.addingColor));
    EXPECT_EQ(rc.currentKilledOutColor, rc.HeadShotOut);
    ASSERT_TRUE(rc.addingKillCash);
    s.f.net.StepSeconds(2);
    EXPECT_TRUE(rc.addingKillCash);  // still on its way
    ASSERT_TRUE(s.f.StepUntilFor([&] { return !rc.addingKillCash; }, 20));
    sf::ContextScope scope(s.f.net[0]);
    // Compared exactly, unlike the checks at the start: the fade must end on the HUD colour
    // itself, and the two texts must be fully transparent when the flag drops.
    EXPECT_EQ(rc.currentTotalCashColor, GameSettings::Get().HUDColor);
    EXPECT_EQ(rc.currentAddingCashColor.a, 0);
    EXPECT_EQ(rc.currentKilledColor.a, 0);
}

TEST(Feeds, TheKillFeedKeepsFiveAndEveryLineGoesAfterFifteenSeconds) {
    Spawned s(2);
    RoomController& rc = s.rc();
    {
        sf::ContextScope scope(s.f.net[1]);
        // Six lines, one second apart, are one more than the feed holds, so "victim0" is pushed
        // out and "victim1" becomes the front.
        for (int i = 0; i < 6; ++i) {
            s.f.rc(1).ReportKill("victim" + std::to_string(i), "[AK47]", 2);
            s.f.net.StepSeconds(1);
        }
    }
    s.f.net.Step(3);
    ASSERT_EQ(rc.actionWeaponsReports.size(), 5u);
    EXPECT_EQ(rc.actionWeaponsReports.front().rightText, "victim1");
    EXPECT_EQ(rc.actionWeaponsReports.back().leftText, s.f.local(1).nickname);
    {
        sf::ContextScope scope(s.f.net[0]);
        EXPECT_EQ(rc.actionWeaponsReports.back().rightTextColor, GameSettings::Get().teamBColor);
        // Cleared here so that finding it true at the end proves that removing an old line raised
        // it again.
        GameSettings::Get().updateWeaponActionReports = false;
    }
    // The oldest line kept came 5 s before the last one; it goes 15 s after it came.
    s.f.net.StepSeconds(15 - 5 - 0.5f);
    EXPECT_EQ(rc.actionWeaponsReports.size(), 5u);
    // "victim1" was about 14.5 s old at the last check and now passes 15 s, while "victim2", a
    // second younger, stays; hence exactly one line fewer.
    s.f.net.StepSeconds(1);
    EXPECT_EQ(rc.actionWeaponsReports.size(), 4u);
    sf::ContextScope scope(s.f.net[0]);
    EXPECT_TRUE(GameSettings::Get().updateWeaponActionReports);
}

TEST(Feeds, LinesFromPeersMustNameTheirSender) {
    struct Case {
        const char* name;
        const char* method;
        // A kill line carries the sender's name in the left text; a team notice leaves that empty
        // and names the player at the start of the middle text.
        std::string left, middle;
        bool kept;
    };
    const Case cases[] = {
        {"own kill line", net::PostActivityRemoteWeapons, " P1 ", "  [AK47]", true},
        {"kill line in another's name", net::PostActivityRemoteWeapons, " P0 ", "  [AK47]", false},
        {"own team notice", net::PostActivityRemote, "", " P1 joined", true},
        {"team notice about another", net::PostActivityRemote, "", " P0 joined", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchFixture f(2, net::ModeTdm);
        ASSERT_TRUE(f.ok());
        // Notices already on show before the message are counted so that they can be subtracted
        // below.
        size_t notices = f.rc(0).actionReports.size();
        {
            sf::ContextScope scope(f.net[1]);
            // The RPC is sent directly because ReportKill takes no killer's name, and these cases
            // need to choose it. Device 0 does the filtering on receipt.
            f.client(1).Rpc(net::RoomControllerViewId, c.method, sf::RpcTarget::Others,
                            {c.left, c.middle, "someone", 1, 2});
        }
        f.net.Step(6);
        bool kill = std::string(c.method) == net::PostActivityRemoteWeapons;
        size_t lines =
            kill ? f.rc(0).actionWeaponsReports.size() : f.rc(0).actionReports.size() - notices;
        EXPECT_EQ(lines, c.kept ? 1u : 0u);
    }
}

TEST(RoomKeys, TabTogglesTheScoreboardAndTheBuyKeyOpensTheMenuOnlyInTheBuyTime) {
    MatchFixture f(1, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    sf::ScriptedInput* keys = &f.AddKeys(0);
    RoomController& rc = f.rc(0);
    // The frame after the release lets the next press of the same key register as a new one.
    auto press = [&](sf::Key key) {
        keys->PressKey(key);
        f.net.Step();
        keys->ReleaseKey(key);
        f.net.Step();
    };
    ASSERT_TRUE(rc.showScoreBoard);  // open at the start
    press(sf::Key::Tab);
    EXPECT_FALSE(rc.showScoreBoard);
    // Without a player object the menu opens at any time, closing the scoreboard.
    press(sf::Key::Tab);
    press(sf::Key::B);
    EXPECT_TRUE(rc.showBuyMenu);
    EXPECT_FALSE(rc.showScoreBoard);
    press(sf::Key::B);
    EXPECT_FALSE(rc.showBuyMenu);

    rc.HowPlayerBot = 1;  // no bots in this room
    f.Join(0, 1);
    f.net.StepSeconds(1);
    ASSERT_TRUE(rc.ourPlayer);
    press(sf::Key::B);
    EXPECT_TRUE(rc.showBuyMenu);
    // Closes the menu again, so that the last check can only fail if the late key press opens it.
    press(sf::Key::B);
    f.net.StepSeconds(15);  // the buy time is over
    press(sf::Key::B);
    EXPECT_FALSE(rc.showBuyMenu);
}

TEST(RoomKeys, TheBoxSweepKeepsOneDroppedBomb) {
    MatchFixture f(1, net::ModeNormal);
    ASSERT_TRUE(f.ok());
    sf::World& world = f.net[0].world;
    RoomController& rc = f.rc(0);
    sf::ContextScope scope(f.net[0]);
    for (int i = 0; i < 3; ++i) {
        sf::Node* box = world.CreateNode("C4Box(Clone)");
        box->tag = "C4Box";
        // Each box is both tagged in the world and listed in C4BoxFD; the sweep must bring the two
        // down to one together.
        rc.C4BoxFD.push_back(box);
    }
    f.net.Step(2);
    int boxes = 0;
    for (sf::Node* n : world.FindAllWithTag("C4Box"))
        if (n->alive()) ++boxes;
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(rc.C4BoxFD.size(), 1u);
}
