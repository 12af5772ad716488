// The lobby around the join: first start, levels and the reward countdown on a manual UTC
// clock, the resolution rule, stored choices, room names, the window dispatch, the room
// browser (refresh, hover, selection, exact-name search), quick join and quick play, the
// create form's rooms, and every failure coming back to a window that works.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "lobby/ConnectMenu.h"
#include "lobby/LobbyRules.h"
#include "lobby/UtcClock.h"
#include "match/RoomController.h"
#include "match/RoomControllerTemplate.h"
#include "platform/device/Device.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"
#include "settings/xmlReader.h"
#include "tests/gui/GuiFixture.h"
#include "tests/harness/NetHarness.h"
#include "tests/lobby/LobbyDevice.h"

namespace {

// 2026-12-25 04:00 UTC.
constexpr int64_t kStartTicks = UtcClock::kUnixEpochTicks + 1'798'164'000LL * 10'000'000LL;

// The clock stands still at kStartTicks until a test advances it, so deadlines can be compared to
// the exact tick.
void SetUpDevice(sf::Context& c, int) {
    lobbytest::SetUpLobbyDevice(c, kStartTicks);
}

// With the default empty name, playerName is left untouched and the lobby has to make one up when
// it starts. Fields such as TimeText must be set before the first step.
ConnectMenu* MakeMenu(sf::Context& c, const std::string& name = "") {
    sf::ContextScope scope(c);
    sf::Node* n = c.world.CreateNode("ConnectMenu");
    n->AddComponent<xmlReader>();
    auto* menu = n->AddComponent<ConnectMenu>();
    if (!name.empty()) menu->playerName = name;
    menu->availableMaps = {{"TestMap", nullptr, nullptr}};
    return menu;
}

sf::Text* Label(sf::Context& c, const std::string& name) {
    return c.world.CreateNode(name)->AddComponent<sf::Text>();
}

sf::RoomInfo Room(const std::string& name, int players, int max, const std::string& privacy,
                  const std::string& mode = "NORMAL") {
    sf::RoomInfo r;
    r.name = name;
    r.playerCount = players;
    r.maxPlayers = max;
    r.properties = {{net::MapName, std::string("TestMap")},
                    {net::GameMode, mode},
                    {net::SpecMode, privacy},
                    {net::RoundDuration, 240.0f}};
    return r;
}

}  // namespace

TEST(LobbyStart, FirstStartNamesThePlayerStoresTheStartValuesAndCountsTenMinutes) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    sf::Context& c = net[0];
    ConnectMenu* menu = MakeMenu(c);
    sf::Text* time = Label(c, "TimeText");
    menu->TimeText = time;
    net.Step();
    EXPECT_TRUE(std::regex_match(menu->playerName, std::regex("Gamer[1-9][0-9]{4}")))
        << menu->playerName;
    EXPECT_FALSE(c.prefs.HasKey("PlayerName"));  // stored only when the player confirms one
    EXPECT_EQ(c.prefs.GetInt("StartMoney"), 1600);
    EXPECT_TRUE(c.prefs.HasKey("RefNo"));
    EXPECT_EQ(menu->level, 0);
    EXPECT_EQ(menu->expKill, 4);
    EXPECT_TRUE(std::regex_match(menu->roomName, std::regex("Room[0-9]{5}")));
    // The first start sets the deadline 600 seconds ahead and stores it encoded; decoding must
    // give back the same tick.
    const int64_t deadline = kStartTicks + 600 * UtcClock::kTicksPerSecond;
    EXPECT_EQ(c.prefs.GetString("TimeAds"), UtcClock::EncodeDate(deadline));
    EXPECT_EQ(UtcClock::DecodeDate(c.prefs.GetString("TimeAds")), deadline);
    EXPECT_TRUE(menu->timeon);
    EXPECT_EQ(time->text, "10:00");

    UtcClock& clock = *c.GetService<UtcClock>();
    clock.Advance(61);
    net.Step();
    EXPECT_EQ(time->text, "08:59");
    // 61 + 538 = 599 seconds have passed, so one second is left and the countdown still runs. The
    // next second reaches the deadline exactly, which ends it and hides the label.
    clock.Advance(538);
    net.Step();
    EXPECT_TRUE(menu->timeon);
    clock.Advance(1);
    net.Step();
    EXPECT_FALSE(menu->timeon);
    EXPECT_FALSE(time->node()->activeSelf());
}

TEST(LobbyStart, StoredRewardDeadlineDecidesTheCountdown) {
    struct Case {
        const char* what;
        std::string stored;
        bool counting;
        bool rewritten;
    };
    // A deadline that passed by a single tick is over and stays stored as it is. Text that is not
    // wholly a number is replaced by a new deadline and the countdown starts again; leading
    // digits, as in "5249x", are not enough.
    const Case cases[] = {
        {"deadline ahead", UtcClock::EncodeDate(kStartTicks + 100 * UtcClock::kTicksPerSecond),
         true, false},
        {"deadline passed", UtcClock::EncodeDate(kStartTicks - 1), false, false},
        {"not a number", "soon", true, true},
        {"trailing text", "5249" + std::string("x"), true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
        net[0].prefs.SetString("TimeAds", k.stored);
        ConnectMenu* menu = MakeMenu(net[0]);
        net.Step();
        EXPECT_EQ(menu->timeon, k.counting);
        EXPECT_EQ(net[0].prefs.GetString("TimeAds") != k.stored, k.rewritten);
    }
}

TEST(LobbyStart, OneLevelIsGainedPerStartAndTheSurplusDropped) {
    struct Case {
        int level, kills;
        int newLevel, newKills, needed;
        bool sound;
    };
    // A level needs 4 * (level + 1) kills: 4 at level 0, 8 at level 1, 12 at level 2. With 9
    // kills, level 1 becomes 2 and the count returns to 0. With 40 kills, level 0 still rises only
    // to 1, and the surplus of 36 is lost.
    const Case cases[] = {{1, 9, 2, 0, 12, true}, {0, 3, 0, 3, 4, false}, {0, 40, 1, 0, 8, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.level) + "/" + std::to_string(k.kills));
        sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
        net[0].prefs.SetInt("Level", k.level);
        net[0].prefs.SetInt("KillSayLevel", k.kills);
        ConnectMenu* menu = MakeMenu(net[0]);
        sf::Node* odul = net[0].world.CreateNode("Odul");
        odul->SetActive(false);
        menu->Odul = odul;
        // Three steps show that the gain happens once per start and not once per frame.
        net.Step(3);
        EXPECT_EQ(menu->level, k.newLevel);
        EXPECT_EQ(net[0].prefs.GetInt("Level"), k.newLevel);
        EXPECT_EQ(net[0].prefs.GetInt("KillSayLevel"), k.newKills);
        EXPECT_EQ(menu->expKill, k.needed);
        EXPECT_EQ(menu->rewardSounds, k.sound ? 1 : 0);
        EXPECT_EQ(odul->activeSelf(), k.sound);
    }
}

TEST(LobbyStart, ResolutionRuleAndFullScreenOnPhonesOnly) {
    // The longer side becomes 1000 and the other is scaled and cut to a whole number: 1080 * 1000
    // / 2340 = 461.5, so 461.
    EXPECT_EQ(LobbyResolution(2340, 1080), (LogicalSize{1000, 461}));
    EXPECT_EQ(LobbyResolution(1080, 2340), (LogicalSize{461, 1000}));
    EXPECT_EQ(LobbyResolution(1000, 1000), (LogicalSize{1000, 1000}));
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
        // Screen and Device must be in place before the menu starts, because the start applies the
        // resolution, the full-screen choice and the frame rate.
        sf::Screen& screen = net[0].AddService<sf::Screen>();
        screen.SetWindowSize(2340, 1080);
        net[0].AddService<sf::Device>(net[0]).SetPlatform(phone ? sf::PlatformKind::Mobile
                                                                : sf::PlatformKind::Desktop);
        MakeMenu(net[0]);
        net.Step();
        EXPECT_EQ(screen.width(), 1000);
        EXPECT_EQ(screen.height(), 461);
        EXPECT_EQ(screen.fullScreen(), phone);
        EXPECT_EQ(screen.targetFrameRate(), 60);
    }
}

TEST(LobbyStart, StoredChoicesOutsideTheirListsFallBack) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    // Each choice is checked on its own: 7 and -3 lie outside their lists and fall back to 0,
    // while the valid privacy choice of 1 is kept.
    net[0].prefs.SetInt("SelectedGameMode", 7);
    net[0].prefs.SetInt("SelectedSpecRoom", 1);
    net[0].prefs.SetInt("SelectedPlayerLimit", -3);
    net[0].prefs.SetInt("SelectedMap", 0);
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    EXPECT_EQ(menu->selectedGameMode, 0);
    EXPECT_EQ(menu->selectedSpecRoom, 1);
    EXPECT_EQ(menu->selectedPlayerLimit, 0);
    EXPECT_EQ(menu->selectedMap, 0);
}

TEST(LobbyRules, RoomNamesAreCleanedAndCapped) {
    sf::Random random;
    struct Case {
        std::string typed, clean;
    };
    // Names are capped at 13 characters, not bytes, as the Cyrillic case shows, and no space is
    // left at the cut. Two literals are split because a following "d" or "e" would otherwise be
    // read as part of the hex escape.
    const Case cases[] = {
        {"  Dust fans  ", "Dust fans"},
        {"a\tb\nc\x7f"
         "d",
         "abcd"},
        {"Комната для всех нас", "Комната для в"},
        {"abcdefghijklm   xyz", "abcdefghijklm"},
        {"\xe2\x80\xae"
         "evil",
         "evil"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CleanRoomName(k.typed, random), k.clean) << k.typed;
    // Nothing is left after trimming, so a name is generated; this is what the random source is
    // passed in for.
    EXPECT_TRUE(std::regex_match(CleanRoomName(" \t ", random), std::regex("Room[0-9]{5}")));
}

TEST(LobbyRules, RulesTextsTellTheRealRules) {
    EXPECT_NE(RulesText("NORMAL").find("45 sec"), std::string::npos);
    EXPECT_NE(RulesText("NORMAL").find("12 Rounds"), std::string::npos);
    EXPECT_NE(RulesText("TDM").find("10 Minutes"), std::string::npos);
    EXPECT_NE(RulesText("FFA").find("15 Minutes"), std::string::npos);
    EXPECT_NE(RulesText("FFA").find("kills 30"), std::string::npos);
    // The closing phrase is 13 characters long, two newlines and 11 visible ones, so this position
    // means that the text ends with it.
    EXPECT_EQ(RulesText("FFA").rfind("\n\nGood Luck.."), RulesText("FFA").size() - 13);
}

TEST(LobbyRules, QuickJoinSkipsFullAndPrivateRooms) {
    // The result is an index into the given list, here 2 for the third room, or -1 when no room
    // qualifies or the list is empty.
    EXPECT_EQ(QuickJoinPick({Room("full", 10, 10, "CLOSE"), Room("secret", 1, 10, "OPEN"),
                             Room("open", 3, 10, "CLOSE")}),
              2);
    EXPECT_EQ(QuickJoinPick({Room("full", 10, 10, "CLOSE"), Room("secret", 1, 10, "OPEN")}), -1);
    EXPECT_EQ(QuickJoinPick({}), -1);
}

TEST(LobbyRules, ListedRoomRequestFallsBackToTheModesDuration) {
    sf::RoomInfo r = Room("R", 1, 10, "CLOSE", "TDM");
    r.properties.erase(net::RoundDuration);
    EXPECT_EQ(RequestForRoom(r).roundDuration, 600);
    // Room properties can hold a value of the wrong type. A string in place of the number is
    // treated like a missing duration, so the 600 seconds of "TDM" apply.
    r.properties[net::RoundDuration] = std::string("long");
    EXPECT_EQ(RequestForRoom(r).roundDuration, 600);
    r.properties[net::RoundDuration] = 300.0f;
    r.properties[net::KillLimit] = int32_t{25};
    EXPECT_EQ(RequestForRoom(r).roundDuration, 300);
    EXPECT_EQ(RequestForRoom(r).killLimit, 25);
    EXPECT_EQ(RequestForRoom(Room("R", 1, 10, "CLOSE")).killLimit, -1);
}
