// The lobby on the loopback relay and in its windows: refresh, quick join and quick play, the
// rooms the create form makes, failures from the relay and from time-outs, the case screen,
// the window dispatch, hover and selection in the list, and the search by exact name.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "lobby/ConnectMenu.h"
#include "lobby/LobbyRules.h"
#include "lobby/RoomListSee.h"
#include "lobby/UtcClock.h"
#include "match/RoomController.h"
#include "match/RoomControllerTemplate.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "settings/xmlReader.h"
#include "tests/gui/GuiFixture.h"
#include "tests/harness/NetHarness.h"
#include "tests/harness/RelayGroup.h"
#include "tests/lobby/LobbyDevice.h"

namespace {

// Gives SetUpLobbyDevice the two-argument shape that NetHarness and RelayGroup take. The device
// number is ignored, so the devices of a test share the same scenes and a clock standing at the
// Unix epoch.
void SetUpDevice(sf::Context& c, int) {
    lobbytest::SetUpLobbyDevice(c, UtcClock::kUnixEpochTicks);
}

// Builds a lobby that has not started yet. The name and the one offered map are set before the
// first step, so callers must step once before they use the menu. The scope is needed because
// calls such as GameSettings::Get() and ConnectMenu::Instance() name no device.
ConnectMenu* MakeMenu(sf::Context& c, const std::string& name = "Ann") {
    sf::ContextScope scope(c);
    sf::Node* n = c.world.CreateNode("ConnectMenu");
    n->AddComponent<xmlReader>();
    auto* menu = n->AddComponent<ConnectMenu>();
    menu->playerName = name;
    menu->availableMaps = {{"TestMap", nullptr, nullptr}};
    return menu;
}

// Makes a list entry only; nothing is created on the relay. In the SpecMode property "CLOSE" marks
// a public room and "OPEN" a private one, the reverse of what the words suggest.
sf::RoomInfo Room(const std::string& name, int players, int max, const std::string& privacy) {
    sf::RoomInfo r;
    r.name = name;
    r.playerCount = players;
    r.maxPlayers = max;
    r.properties = {{net::MapName, std::string("TestMap")},
                    {net::GameMode, std::string("NORMAL")},
                    {net::SpecMode, privacy},
                    {net::RoundDuration, 240.0f}};
    return r;
}

// On a NetHarness or a RelayGroup.
template <typename Net>
bool MakeRoom(Net& net, int device, const std::string& room, const std::string& map,
              int maxPlayers) {
    // Hosts a room with the bare client, without a lobby on that device. The connection must stand
    // before the room is asked for, hence the two waits. False means that one of them ran out, so
    // callers assert the result.
    sf::NetworkClient& c = net.client(device);
    // The same version string that the lobby's own client reports after a refresh, so host and
    // lobby meet as equal versions.
    c.Connect("v2.7.7");
    if (!net.StepUntil([&] { return c.connected(); })) return false;
    c.JoinOrCreateRoom(
        room, ConnectMenu::RoomCreationOptions(maxPlayers, map, "NORMAL", "CLOSE", 240, -1));
    return net.StepUntil([&] { return c.inRoom(); });
}

// Null until a match controller has registered itself in the device's GameSettings. The tests take
// a non-null result as the sign that the lobby has handed over to the match.
RoomController* Controller(sf::Context& c) {
    sf::ContextScope scope(c);
    return GameSettings::Get().rc.Get();
}

}  // namespace

TEST(LobbyNet, RefreshListsTheRoomsOnAFreshConnection) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    ASSERT_TRUE(MakeRoom(net, 1, "Alpha", "TestMap", 10));
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    sf::ContextScope scope(net[0]);
    // A stale selection is planted so that the reset to -1 can be seen. RestartRefresh drops it
    // and raises refreshingRooms before it returns, while the list itself arrives over the
    // following steps.
    menu->selectedRoom = 0;
    menu->RestartRefresh();
    EXPECT_TRUE(menu->refreshingRooms);
    EXPECT_EQ(menu->selectedRoom, -1);
    ASSERT_TRUE(net.StepUntil([&] { return !menu->refreshingRooms; }));
    ASSERT_EQ(menu->availableRooms.size(), 1u);
    EXPECT_EQ(menu->availableRooms[0].name, "Alpha");
    EXPECT_EQ(menu->totalRooms, 1);
    EXPECT_GE(menu->totalPlayers, 1);
    EXPECT_GE(menu->currentPing, 0);
    EXPECT_EQ(net.client(0).gameVersion(), "v2.7.7");

    // Stopping every routine mid-refresh leaves the refresh usable again.
    menu->RestartRefresh();
    net.Step();
    EXPECT_TRUE(menu->refreshingRooms);
    menu->StopAllRoutines();
    EXPECT_FALSE(menu->refreshingRooms);
}

// The list is planted by hand and none of its rooms exists on the relay. "Full" is passed over at
// 10 of 10 and "Secret" for being private, so "Third" at 2 of 10 is picked. Entering it works
// because the join creates a missing room. The nickname is the player name with one space on each
// side.
TEST(LobbyNet, QuickJoinTakesTheFirstOpenPublicRoom) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    {
        sf::ContextScope scope(net[0]);
        menu->availableRooms = {Room("Full", 10, 10, "CLOSE"), Room("Secret", 1, 10, "OPEN"),
                                Room("Third", 2, 10, "CLOSE")};
        menu->SearchRoomFinder();
    }
    ASSERT_TRUE(net.StepUntil([&] { return net.client(0).inRoom(); }));
    EXPECT_EQ(net.client(0).roomName(), "Third");
    EXPECT_EQ(net.client(0).nickname(), " Ann ");
    EXPECT_EQ(net[0].prefs.GetString("JoinPlayerName"), " Ann ");
}

TEST(LobbyNet, QuickPlayWaitsThreeToSevenSecondsThenMakesABombRoom) {
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
        // Seeded before the menu is made, because the start of the lobby may draw random numbers
        // too. Each seed then gives a repeatable wait.
        net[0].random.Seed(seed);
        ConnectMenu* menu = MakeMenu(net[0]);
        net.Step();
        {
            sf::ContextScope scope(net[0]);
            menu->availableRooms = {Room("Full", 10, 10, "CLOSE"), Room("Secret", 1, 10, "OPEN")};
            menu->SearchRoomFinder();
        }
        const double start = net.now();
        ASSERT_TRUE(net.StepUntil([&] { return menu->loadingMap; }, 1000));
        const double waited = net.now() - start;
        EXPECT_GE(waited, 3.0);
        // loadingMap marks the end of the random wait, but it is looked at between steps, so the
        // measured time may run slightly past 7 seconds.
        EXPECT_LE(waited, 7.05);
        ASSERT_TRUE(net.StepUntil([&] { return net.client(0).inRoom(); }));
        const sf::ValueTable& p = net.client(0).roomProperties();
        EXPECT_EQ(props::String(p, net::GameMode), "NORMAL");
        EXPECT_EQ(props::String(p, net::SpecMode), "CLOSE");
        EXPECT_EQ(props::String(p, net::MapName), "TestMap");
        EXPECT_EQ(sf::Lookup(p, net::RoundDuration)->AsFloat(), 240);
        // A room without a kill limit carries no KillLimit property at all, rather than one
        // holding -1.
        EXPECT_FALSE(sf::Lookup(p, net::KillLimit).has_value());
    }
}

TEST(LobbyNet, CreateFormMakesTheRoomOfTheChosenModeAndPrivacy) {
    struct Case {
        int mode, privacy;
        const char* gameMode;
        const char* specMode;
        float duration;
        int killLimit;
    };
    // Each row pairs a mode index and a privacy index with the properties the relay must hold.
    // Mode 2, for example, is "FFA" with 900 seconds and a limit of 30 kills, and privacy 1
    // becomes "OPEN". A killLimit of -1 stands for no limit.
    const Case cases[] = {{0, 0, "NORMAL", "CLOSE", 240, -1},
                          {1, 1, "TDM", "OPEN", 600, -1},
                          {2, 0, "FFA", "CLOSE", 900, 30}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gameMode);
        sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
        ConnectMenu* menu = MakeMenu(net[0]);
        net.Step();
        {
            sf::ContextScope scope(net[0]);
            menu->selectedGameMode = k.mode;
            menu->PriRoomOnOf(k.privacy == 1);
            // The form takes the text as typed and the name is cleaned on the way to the relay:
            // the outer spaces and the newline go, the inner space stays.
            menu->roomName = "  My room\n ";
            menu->CreateRom();
            EXPECT_TRUE(menu->loadingOn);
        }
        ASSERT_TRUE(net.StepUntil([&] { return net.client(0).inRoom(); }));
        EXPECT_EQ(net.client(0).roomName(), "My room");
        const sf::ValueTable& p = net.client(0).roomProperties();
        EXPECT_EQ(props::String(p, net::GameMode), k.gameMode);
        EXPECT_EQ(props::String(p, net::SpecMode), k.specMode);
        EXPECT_EQ(sf::Lookup(p, net::RoundDuration)->AsFloat(), k.duration);
        // The fallback of -1 makes a missing property equal to the -1 in the table, so the modes
        // without a limit need no separate check.
        EXPECT_EQ(props::IntOr(p, net::KillLimit, -1), k.killLimit);
        // The choices are stored as list indices under the keys that a later lobby start reads
        // back.
        EXPECT_EQ(net[0].prefs.GetInt("SelectedGameMode"), k.mode);
        EXPECT_EQ(net[0].prefs.GetInt("SelectedSpecRoom"), k.privacy);
        // The match starts: the lobby handed over and is gone.
        ASSERT_TRUE(net.StepUntil([&] { return Controller(net[0]) != nullptr; }));
    }
}

TEST(LobbyNet, AFullRoomIsToldAndTheWindowsComeBack) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    ASSERT_TRUE(MakeRoom(net, 1, "Tiny", "TestMap", 1));
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    {
        sf::ContextScope scope(net[0]);
        // The limit of 10 would count only if this call created the room. "Tiny" already exists
        // with a limit of 1, and device 1 fills it, so the join is refused.
        menu->JoinCreateRoom("Tiny", "TestMap", 10, "NORMAL", "CLOSE", 240, -1);
    }
    ASSERT_TRUE(net.StepUntil([&] { return !menu->failureText.empty(); }));
    sf::ContextScope scope(net[0]);
    EXPECT_EQ(menu->failureText, menu->Text("button23"));
    EXPECT_FALSE(menu->loadingMap);
    EXPECT_EQ(menu->currentWindow, CurrentWindow::PlayAfter);
    menu->DismissFailure();
    EXPECT_TRUE(menu->failureText.empty());
}

TEST(LobbyNet, ARoomNamingAFixedSceneIsLeftAndNeverLoaded) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    // The room's own MapName is "Menu", a registered scene that is not among the maps the lobby
    // offers. Device 0 asks for "TestMap", but an existing room keeps its properties, so the
    // mismatch comes to light only through the join.
    ASSERT_TRUE(MakeRoom(net, 1, "Trap", "Menu", 10));
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    {
        sf::ContextScope scope(net[0]);
        menu->JoinCreateRoom("Trap", "TestMap", 10, "NORMAL", "CLOSE", 240, -1);
    }
    ASSERT_TRUE(net.StepUntil([&] { return !menu->failureText.empty(); }));
    // The extra steps let the leave finish and give a wrongly started scene load time to show
    // itself.
    net.Step(10);
    EXPECT_FALSE(net.client(0).inRoom());
    EXPECT_FALSE(net.client(0).dispatchPaused());
    EXPECT_NE(net[0].scenes.activeName(), "Menu");
    EXPECT_FALSE(menu->loadingMap);
}

// The callbacks are called directly, so no relay has to produce the failures. Each starts from the
// same busy state: quick play running, the search window open, both flags raised and the failure
// panel hidden. That way a flag that was cleared can be told from one that was never set.
TEST(LobbyNet, EveryFailureStopsTheRoutinesAndReturnsToAWindow) {
    using Event = std::function<void(ConnectMenu&)>;
    const std::vector<std::pair<const char*, Event>> events = {
        {"create", [](ConnectMenu& m) { m.OnCreateRoomFailed(sf::FailReason::RoomExists, "x"); }},
        {"join", [](ConnectMenu& m) { m.OnJoinRoomFailed(sf::FailReason::RoomMissing, "x"); }},
        {"join or create",
         [](ConnectMenu& m) { m.OnJoinOrCreateRoomFailed(sf::FailReason::VersionMismatch, "x"); }},
        {"random", [](ConnectMenu& m) { m.OnJoinRandomFailed(sf::FailReason::NoMatch, "x"); }},
        {"lost", [](ConnectMenu& m) { m.OnConnectionFail(); }},
        {"connect", [](ConnectMenu& m) { m.OnFailedToConnect(); }},
    };
    for (const auto& [what, event] : events) {
        SCOPED_TRACE(what);
        sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
        ConnectMenu* menu = MakeMenu(net[0]);
        net.Step();
        sf::ContextScope scope(net[0]);
        sf::Node* panel = net[0].world.CreateNode("FailButton");
        panel->SetActive(false);
        menu->FailButton = panel;
        menu->currentWindow = CurrentWindow::SearchNow;
        menu->SearchRoomFinder();  // empty list: quick play with its watchdog
        menu->refreshingRooms = true;
        menu->loadingOn = true;
        event(*menu);
        EXPECT_FALSE(menu->failureText.empty());
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FALSE(menu->IsRoutineRunning("PlayNowGame"));
        EXPECT_FALSE(menu->refreshingRooms || menu->loadingOn || menu->loadingMap);
        const std::string failure = menu->lastFailure;
        // 25 seconds outlast the longest quick-play wait of 7 seconds. A routine that survived the
        // failure would have gone on to make a room by then, and a late second failure would have
        // replaced lastFailure.
        net.StepSeconds(25);
        EXPECT_EQ(menu->lastFailure, failure);  // the watchdog never fired
        EXPECT_FALSE(net.client(0).inRoom());
        menu->DismissFailure();
        EXPECT_TRUE(menu->failureText.empty());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(menu->currentWindow, CurrentWindow::PlayAfter);
    }
}

TEST(LobbyNet, WatchdogsTellAJoinThatNeverAnswers) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    sf::ContextScope scope(net[0]);
    // A relay so slow that the join cannot be answered before the watchdog.
    sf::LinkConditions slow;
    slow.latency = 8;
    net.loopback()->SetConditions(slow);
    menu->availableRooms = {Room("Open", 1, 10, "CLOSE")};
    menu->SearchRoomFinder();
    // The two waits bracket the watchdog: still silent after 12 seconds, fired by 13. Changing its
    // time-out in the lobby means moving both numbers.
    net.StepSeconds(12);
    EXPECT_TRUE(menu->failureText.empty());
    net.StepSeconds(1);
    EXPECT_FALSE(menu->failureText.empty());
    EXPECT_FALSE(menu->loadingMap);
    // The join routine must end with the message; left running, it could still carry the player
    // into a room after the failure was shown.
    EXPECT_FALSE(menu->IsRoutineRunning("JoinCreateRoom"));
}

TEST(LobbyNet, ALostJoinsTextIsShownOnceAtTheNextStart) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    {
        sf::ContextScope scope(net[0]);
        // GameSettings outlives a single menu, which is how the text of a lost join reaches the
        // next lobby. The first menu to start takes it over and empties it.
        GameSettings::Get().errorText = "Connection lost.";
    }
    ConnectMenu* first = MakeMenu(net[0]);
    net.Step();
    EXPECT_EQ(first->failureText, "Connection lost.");
    EXPECT_FALSE(first->loadingMap);
    {
        sf::ContextScope scope(net[0]);
        EXPECT_TRUE(GameSettings::Get().errorText.empty());
        net[0].world.Destroy(first->node());
    }
    // The step lets the destroyed menu go before its successor is made, so the second lobby starts
    // alone and finds no text to show.
    net.Step();
    ConnectMenu* second = MakeMenu(net[0]);
    net.Step();
    EXPECT_TRUE(second->failureText.empty());
    EXPECT_FALSE(second->loadingMap);
}

TEST(LobbyNet, TheCaseScreenNeverTakesTheHandOver) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    ConnectMenu* menu = MakeMenu(net[0]);
    net.Step();
    net[0].scenes.Load(3);
    // The menu is still alive while scene 3 loads. Three steps give it the chance to mistake the
    // case screen for a match map, which would show as a controller or as GameOnConnect.
    net.Step(3);
    EXPECT_EQ(net[0].scenes.activeIndex(), 3);
    EXPECT_EQ(Controller(net[0]), nullptr);
    EXPECT_FALSE(menu->GameOnConnect);
    // Back in the menu a new lobby wakes; the carried one goes.
    ConnectMenu* fresh = MakeMenu(net[0]);
    net.Step();
    sf::ContextScope scope(net[0]);
    EXPECT_EQ(ConnectMenu::Instance(), fresh);
}

TEST(LobbyNet, RetainedRowsOnePerRoomAndAVanishedPickIsMadeAnewWithItsModesRules) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    ASSERT_TRUE(MakeRoom(net, 1, "Alpha", "TestMap", 1));
    ConnectMenu* menu = MakeMenu(net[0]);
    sf::Node* list = net[0].world.CreateNode("RoomList");
    menu->parentTransform = list;
    net.Step();
    // Two refreshes with the same single room catch rows that pile up: a refresh that only added
    // rows would leave two children after the second round.
    for (int refresh = 0; refresh < 2; ++refresh) {
        {
            sf::ContextScope scope(net[0]);
            menu->RefreshRoomss();
        }
        ASSERT_TRUE(net.StepUntil([&] { return !menu->refreshingRooms; }));
        net.Step();
        ASSERT_EQ(list->childCount(), 1u);
        auto* row = list->children().front()->GetComponent<RoomListSee>();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->roomName, "Alpha");
        EXPECT_EQ(row->mapName, "TestMap");
    }
    // The picked room has gone by the time the player joins: it is made anew, with the
    // picked mode's own round time.
    sf::ContextScope scope(net[0]);
    list->children().front()->GetComponent<RoomListSee>()->Roomsİnfo();
    EXPECT_EQ(menu->GameMode, "NORMAL");
    // "Gone" is not on the relay, so the join has to create it. The pick also replaces the
    // "NORMAL" taken from the row above, and the new room gets 600 seconds for "TDM" instead of
    // 240.
    menu->PickListedRoom("Gone", "TDM", "TestMap");
    menu->LoobyListNowGame();
    ASSERT_TRUE(net.StepUntil([&] { return net.client(0).inRoom(); }));
    EXPECT_EQ(net.client(0).roomName(), "Gone");
    EXPECT_EQ(sf::Lookup(net.client(0).roomProperties(), net::RoundDuration)->AsFloat(), 600);
}

// --- windows ---

namespace {

// A lobby without a network harness, drawn frame by frame. Tests set the menu's fields, call
// Frame, look up what was drawn through Find and send input through the feed or Tap.
struct LobbyGui : sf::test::GuiFixture {
    LobbyGui() {
        context->log.SetEcho(false);
        // Stored choices are read when the lobby starts, so they are wiped before the menu exists.
        context->prefs.DeleteAll();
        sf::ContextScope scope(*context);
        sf::Node* n = context->world.CreateNode("ConnectMenu");
        n->AddComponent<xmlReader>();
        menu = n->AddComponent<ConnectMenu>();
        menu->availableMaps = {{"Dust2", nullptr, nullptr}, {"Sonic", nullptr, nullptr}};
        // This frame lets the menu start. Without it, the start would run in the test's first own
        // frame, after the test had set its window and fields.
        Frame();
    }
    // Returns null when no control of that kind and caption was drawn, which the tests also use to
    // prove that something is hidden.
    const sf::RecordedControl* Find(const std::string& caption,
                                    sf::GuiControlKind kind = sf::GuiControlKind::Button) {
        return gui->FindControl(caption, kind);
    }
    std::string T(const std::string& key) { return menu->Text(key); }
    // The initializer runs before the constructor's body, so it does not undo the assignment made
    // there.
    ConnectMenu* menu = nullptr;
};

}  // namespace

TEST(LobbyWindows, ADispatchedWindowIsFollowedByItsSuccessorInTheSamePass) {
    LobbyGui f;
    sf::ContextScope scope(*f.context);
    f.menu->currentWindow = CurrentWindow::PlayAfter;
    f.Frame();
    const sf::RecordedControl* quick = f.Find(f.T("button5"));
    ASSERT_TRUE(quick);
    bool sameTime = false;
    f.feed.Down(quick->rect.center());
    // The click may need two frames, one with the button down and one with it up. The loop stops
    // in the very frame that changes the window, because one more frame would draw window 8 anyway
    // and prove nothing about the same pass.
    for (int i = 0; i < 2; ++i) {
        f.Frame();
        if (f.menu->currentWindow == CurrentWindow::SearchNow) {
            // Window 6 led to window 8 in this pass, and 8 was drawn after it.
            sameTime = f.Find(f.T("button11")) != nullptr;
            break;
        }
        f.feed.Up(quick->rect.center());
    }
    EXPECT_EQ(f.menu->currentWindow, CurrentWindow::SearchNow);
    EXPECT_TRUE(sameTime);
    EXPECT_TRUE(f.menu->IsInvoking("SearchRoomFinder"));

    // Cancel: back to the five buttons, nothing pending.
    f.Tap(*f.Find(f.T("button11")));
    EXPECT_EQ(f.menu->currentWindow, CurrentWindow::PlayAfter);
    EXPECT_FALSE(f.menu->IsInvoking("SearchRoomFinder"));

    // A join under way hides every window.
    f.menu->loadingMap = true;
    f.Frame();
    EXPECT_EQ(f.Find(f.T("button5")), nullptr);
}

TEST(LobbyWindows, RowsHoverAndSelectButPrivateRoomsStayLocked) {
    LobbyGui f;
    sf::ContextScope scope(*f.context);
    f.menu->availableRooms = {Room("Alpha", 1, 10, "CLOSE"), Room("Secret", 1, 10, "OPEN"),
                              Room("<b>Gamma</b>", 10, 10, "CLOSE")};
    f.menu->currentWindow = CurrentWindow::PlayNowMaybe;
    f.menu->createRoom = false;
    f.Frame();
    const sf::RecordedControl* alpha = f.Find("Alpha", sf::GuiControlKind::Label);
    // A private row shows the text of "button34" in place of its name, so the name "Secret" must
    // not turn up as a label anywhere.
    const sf::RecordedControl* locked = f.Find(f.T("button34"), sf::GuiControlKind::Label);
    // A room name is shown as typed, markup and all.
    const sf::RecordedControl* gamma = f.Find("<b>Gamma</b>", sf::GuiControlKind::Label);
    ASSERT_TRUE(alpha && locked && gamma);
    EXPECT_EQ(f.Find("Secret", sf::GuiControlKind::Label), nullptr);
    ASSERT_FALSE(f.Find(f.T("button14"))->enabled);

    f.feed.Move(alpha->rect.center());
    f.Frames(2);
    EXPECT_EQ(f.menu->roomFieldCurrentlyHovering, 0);
    f.Tap(*alpha);
    EXPECT_EQ(f.menu->selectedRoom, 0);
    // The click counter is compared as well as the selection, since a tap on the locked row must
    // not count as a click at all.
    const int clicks = f.menu->clicks;
    f.Tap(*locked);
    EXPECT_EQ(f.menu->selectedRoom, 0);
    EXPECT_EQ(f.menu->clicks, clicks);
    f.Tap(*gamma);
    // The selection is an index into availableRooms, so the locked row in between still takes up
    // index 1. A full room can be selected here, and the button is enabled for it.
    EXPECT_EQ(f.menu->selectedRoom, 2);
    f.Frame();
    EXPECT_TRUE(f.Find(f.T("button14"))->enabled);

    // Above the list the hover goes.
    f.feed.Move({alpha->rect.center().x, alpha->rect.y - 70});
    f.Frames(2);
    EXPECT_EQ(f.menu->roomFieldCurrentlyHovering, -1);
}

TEST(LobbyWindows, CreateFormSteppersAndTheFreeForAllKillLimit) {
    LobbyGui f;
    sf::ContextScope scope(*f.context);
    f.menu->currentWindow = CurrentWindow::PlayNowMaybe;
    f.menu->createRoom = true;
    f.Frame();
    EXPECT_EQ(f.Find(f.T("button39"), sf::GuiControlKind::Label), nullptr);
    const sf::RecordedControl* mode = f.Find("NORMAL", sf::GuiControlKind::Label);
    ASSERT_TRUE(mode);
    const sf::RecordedControl* next = nullptr;
    // Several steppers may draw a ">" button. The right one is found by its height: it lies on the
    // same row as the label showing the mode, within one unit.
    for (const sf::RecordedControl& c : f.gui->recorded())
        if (c.kind == sf::GuiControlKind::Button && c.caption == ">" &&
            std::abs(c.rect.y - mode->rect.y) < 1)
            next = &c;
    ASSERT_TRUE(next);
    // The position is copied because it is needed again after further frames have been drawn.
    const sf::Rect arrow = next->rect;
    f.Tap(*next);
    EXPECT_EQ(f.menu->selectedGameMode, 1);
    f.feed.Tap(arrow.center());
    f.Frames(2);
    EXPECT_EQ(f.menu->selectedGameMode, 2);
    f.Frame();
    EXPECT_NE(f.Find(f.T("button39"), sf::GuiControlKind::Label), nullptr);
    EXPECT_NE(f.Find("30", sf::GuiControlKind::Label), nullptr);
    // The last mode: its ">" is drawn disabled.
    for (const sf::RecordedControl& c : f.gui->recorded())
        if (c.kind == sf::GuiControlKind::Button && c.rect == arrow) {
            EXPECT_FALSE(c.enabled);
        }
}

TEST(LobbyWindows, SearchByExactName) {
    LobbyGui f;
    sf::ContextScope scope(*f.context);
    struct Case {
        const char* what;
        std::vector<sf::RoomInfo> rooms;
        std::string name;
        std::string message;  // empty: the join starts
    };
    // The name must match exactly, so "alpha" does not find "Alpha". In the last case the match
    // comes first and a different room follows, which fails if the search lets a later entry
    // overwrite an earlier hit. An empty list, a full room and an unknown name each have their own
    // message.
    const std::vector<Case> cases = {
        {"empty list", {}, "Alpha", f.T("button22")},
        {"full", {Room("Alpha", 10, 10, "CLOSE")}, "Alpha", f.T("button23")},
        {"no such", {Room("Alpha", 1, 10, "CLOSE")}, "alpha", f.T("button24")},
        {"not the last",
         {Room("Alpha", 1, 10, "CLOSE"), Room("Beta", 1, 10, "CLOSE")},
         "Alpha",
         ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The cases share one menu, so a join started by an earlier case has to be stopped and its
        // flag lowered before the next one.
        f.menu->StopAllRoutines();
        f.menu->loadingMap = false;
        f.menu->failureText.clear();
        f.menu->currentWindow = CurrentWindow::RoomNameCheck;
        f.menu->availableRooms = k.rooms;
        f.menu->tmpRoomName = k.name;
        f.menu->RoomNameCConnect();
        if (k.message.empty()) {
            EXPECT_EQ(f.menu->currentWindow, CurrentWindow::RoomNameCheck);
            // Either sign will do: the join routine is running, or the join has already got as far
            // as raising loadingMap.
            EXPECT_TRUE(f.menu->IsRoutineRunning("JoinCreateRoom") || f.menu->loadingMap);
        } else {
            EXPECT_EQ(f.menu->currentWindow, CurrentWindow::FindingRoomName);
            EXPECT_EQ(f.menu->RoomNameWhatis, k.message);
        }
    }
    // Only spaces: the search button stays disabled.
    f.menu->loadingMap = false;
    f.menu->currentWindow = CurrentWindow::RoomNameW;
    // The string is not empty, so the button must judge the name without its spaces.
    f.menu->tmpRoomName = "   ";
    f.Frame();
    ASSERT_TRUE(f.Find(f.T("button14")));
    EXPECT_FALSE(f.Find(f.T("button14"))->enabled);
}

TEST(LobbyWindows, TheTypedRoomNameStaysAndNoMapsMeansNoRoom) {
    LobbyGui f;
    sf::ContextScope scope(*f.context);
    f.menu->currentWindow = CurrentWindow::PlayNowMaybe;
    f.menu->createRoom = true;
    f.Frame();
    const sf::RecordedControl* field = nullptr;
    for (const sf::RecordedControl& c : f.gui->recorded())
        if (c.kind == sf::GuiControlKind::TextField) field = &c;
    ASSERT_TRUE(field);
    // Copied by value, since the tap draws frames and the field is recorded anew.
    const sf::RecordedControl tapped = *field;
    f.Tap(tapped);
    f.feed.Type("X");
    f.Frames(3);
    EXPECT_EQ(f.menu->roomName.back(), 'X');
    const std::string typed = f.menu->roomName;
    // Frames without input show that redrawing the form does not put an older or generated name
    // back over the typed text.
    f.Frames(3);
    EXPECT_EQ(f.menu->roomName, typed);

    // The help text opens from the form and leads back to it.
    f.Tap(*f.Find(f.T("button49")));
    EXPECT_EQ(f.menu->currentWindow, CurrentWindow::Information);
    f.Frame();
    ASSERT_TRUE(f.Find(f.T("button50"), sf::GuiControlKind::Label));
    f.Tap(*f.Find(f.T("button9")));
    EXPECT_EQ(f.menu->currentWindow, CurrentWindow::PlayNow);
    EXPECT_TRUE(f.menu->createRoom);
    f.Frame();

    // Without offered maps the create button is off and the routines refuse.
    f.menu->availableMaps.clear();
    f.menu->selectedMap = 0;
    f.Frame();
    ASSERT_TRUE(f.Find(f.T("button41")));
    EXPECT_FALSE(f.Find(f.T("button41"))->enabled);
    // Called directly, past the disabled button, with selectedMap at 0 and no map behind that
    // index. The routine has to refuse with a message before it looks up the map or starts a join.
    f.menu->CreateRom();
    EXPECT_FALSE(f.menu->failureText.empty());
    EXPECT_FALSE(f.menu->loadingMap);
}

TEST(LobbyNet, OverTwoRelaysTheListShowsBothAndQuickJoinPlaysOnTheOther) {
    // Device 0 makes a room on relay B; device 1's lobby sits on relay A.
    sf::test::RelayGroup net({1, 0}, SetUpDevice);
    ASSERT_TRUE(MakeRoom(net, 0, "Alpha", "TestMap", 10));
    // Relay A can list the room only once it has heard of it from relay B.
    net.Settle();
    ConnectMenu* menu = MakeMenu(net[1], "Bob");
    net.Step();
    {
        sf::ContextScope scope(net[1]);
        menu->RestartRefresh();
    }
    ASSERT_TRUE(net.StepUntil([&] { return !menu->refreshingRooms; }));
    ASSERT_EQ(menu->availableRooms.size(), 1u);
    EXPECT_EQ(menu->availableRooms[0].name, "Alpha");
    // Both devices are counted across the two relays, though the room itself holds just one
    // player.
    EXPECT_EQ(menu->totalPlayers, 2);
    {
        sf::ContextScope scope(net[1]);
        menu->SearchRoomFinder();
    }
    // Moved to relay B, in the room, and into the match the lobby hands over to.
    ASSERT_TRUE(net.StepUntil([&] { return Controller(net[1]) != nullptr; }, 1200));
    EXPECT_EQ(net.client(1).roomName(), "Alpha");
    EXPECT_EQ(net.client(1).relayAddress(), sf::test::RelayGroup::Address(1));
    // The room name alone would not prove the move, since a join on relay A could have created a
    // second "Alpha" there. An empty relay A rules that out.
    EXPECT_EQ(net.core(0).roomCount(), 0u);
    ASSERT_TRUE(net.StepUntil([&] { return net.client(0).players().size() == 2; }));
    EXPECT_EQ(net.client(0).players()[1]->nickname, " Bob ");
}
