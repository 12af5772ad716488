// The lobby's join-or-create (creation properties, padded nickname, joining an existing room
// unchanged), the hand-over into the map scene, the direct start of two clients, and
// nicknames made unique in a room.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "hud/RoomUI.h"
#include "lobby/ConnectMenu.h"
#include "lobby/DirectMatchStart.h"
#include "lobby/UniqueNickname.h"
#include "match/RoomController.h"
#include "match/RoomControllerTemplate.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"
#include "settings/OptionsSettings.h"
#include "settings/xmlReader.h"
#include "tests/harness/NetHarness.h"
#include "weapons/GrenadeSpot.h"

namespace {

// Runs the lobby and the direct start on simulated devices joined by a loopback network, with no
// window and no real map. SetUpDevice gives every device the same small map and templates, then
// MakeLobby or StartDirectMatch puts the object under test on one device. A request only begins
// the work, so each test steps the harness until the controller reports its setup done, a spawn
// flag is set or a failure text appears, and then reads both game state and network state. Calls
// that rely on the current device run inside a ContextScope.
sf::Node* Child(sf::Context& c, sf::Node* parent, const std::string& name, sf::Vec3 at = {}) {
    sf::Node* n = c.world.CreateNode(name, parent);
    n->SetLocalPosition(at);
    return n;
}

// A map scene with the named nodes the hand-over reads, including names that match no
// prefix and one that matches a prefix with more digits after it.
void BuildTestMap(sf::Context& c) {
    sf::Node* refs = c.world.CreateNode("_ReferencePoints");
    Child(c, refs, "WelcomeCamera", {1, 2, 3});
    sf::Node* spawns = Child(c, refs, "SpawnPoints");
    // Two names fit team A and one fits team B; "Other" has to end up in neither list.
    for (const char* name : {"TeamASpawn1", "TeamASpawn2", "TeamBSpawn1", "Other"})
        Child(c, spawns, name, {5, 0, 0});
    sf::Node* normal = Child(c, refs, "SpawnPointsNormal");
    // "TeamCNormal1" belongs to neither team, so the expected sizes are two for A and one for B.
    for (const char* name : {"TeamANormal1", "TeamANormal12", "TeamBNormal3", "TeamCNormal1"})
        Child(c, normal, name, {-5, 0, 0});
    // Two spots here mean exactly two GrenadeSpot clones after the hand-over.
    sf::Node* grenades = Child(c, refs, "Hegrenades");
    Child(c, grenades, "GrenadeSpot1", {0, 0, 7});
    Child(c, grenades, "GrenadeSpot2", {0, 0, 8});
}

// The harness runs this for its devices. The index is ignored, so they all know the same map and
// templates, and a map name not registered here, such as "Nowhere", cannot be loaded.
void SetUpDevice(sf::Context& c, int) {
    c.log.SetEcho(false);
    c.scenes.Register(-1, "TestMap", BuildTestMap);
    // The template's node carries the plain name; instances are recognised later by the added
    // "(Clone)".
    c.templates.Register("GrenadeSpot", [](sf::Context& ctx) {
        sf::Node* n = ctx.world.CreateNode("GrenadeSpot");
        n->AddComponent<GrenadeSpot>();
        return n;
    });
    c.templates.Register("Player", [](sf::Context& ctx) {
        sf::Node* n = ctx.world.CreateNode("Player");
        n->AddComponent<PlayerNetwork>();
        return n;
    });
    RegisterRoomControllerTemplate();
}

// The name is set after AddComponent because the component picks a provisional name of its own
// while it is being added. Set any earlier, it would be overwritten.
ConnectMenu* MakeLobby(sf::Context& c, const std::string& name) {
    sf::ContextScope scope(c);
    sf::Node* n = c.world.CreateNode("ConnectMenu");
    auto* menu = n->AddComponent<ConnectMenu>();
    menu->playerName = name;
    return menu;
}

// GameSettings::Get() takes no context, so the scope decides whose settings are read. The result
// is null until that device has a controller, which is why the waiting loops test the pointer
// before doneSetup.
RoomController* Controller(sf::Context& c) {
    sf::ContextScope scope(c);
    return GameSettings::Get().rc.Get();
}

}  // namespace

TEST(Lobby, CreationPropertiesPerMode) {
    struct Case {
        const char* mode;
        float duration;
        int killLimit;  // -1: the key is absent
    };
    const Case cases[] = {{"NORMAL", 240, -1}, {"TDM", 600, -1}, {"FFA", 900, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Duration and kill limit come from the per-mode helpers, so each row checks those helpers
        // together with the options built from them.
        sf::RoomOptions o = ConnectMenu::RoomCreationOptions(
            10, "Dust2", c.mode, "OPEN", RoundDurationOfMode(c.mode), KillLimitOfMode(c.mode));
        EXPECT_EQ(o.maxPlayers, 10);
        EXPECT_TRUE(o.isOpen && o.isVisible && o.cleanupCacheOnLeave);
        EXPECT_EQ(props::String(o.customProperties, net::MapName), "Dust2");
        EXPECT_EQ(props::String(o.customProperties, net::GameMode), c.mode);
        EXPECT_EQ(props::String(o.customProperties, net::SpecMode), "OPEN");
        // The type is checked apart from the number, since 240 stored as an integer would be a
        // different kind of property. A missing key makes at() throw and fails the test.
        const sf::Value& duration = o.customProperties.at(net::RoundDuration);
        EXPECT_EQ(duration.type(), sf::ValueType::Float);
        EXPECT_EQ(duration.AsFloat(), c.duration);
        // The comparison below is between vectors, so the order of the lobby keys counts, with
        // KillLimit last when it is present.
        std::vector<std::string> visible = {"MapName", "GameMode", "SpecMode", "RoundDuration"};
        if (c.killLimit > 0) {
            EXPECT_EQ(props::Int(o.customProperties, net::KillLimit), c.killLimit);
            visible.push_back("KillLimit");
        } else {
            // A mode without a limit must leave the key out altogether, not store -1 under it.
            EXPECT_FALSE(sf::Lookup(o.customProperties, net::KillLimit).has_value());
        }
        EXPECT_EQ(o.lobbyProperties, visible);
    }
}

TEST(Lobby, JoinCreateConnectsCreatesAndHandsOverTheMatch) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    ConnectMenu* first = MakeLobby(net[0], "Ann");
    {
        sf::ContextScope scope(net[0]);
        first->JoinCreateRoom("R", "TestMap", 10, "TDM", "CLOSE", 600, -1);
        // The flag is already up when the call returns, before the network has been stepped once.
        EXPECT_TRUE(first->loadingMap);
    }
    ASSERT_TRUE(net.StepUntil([&] {
        RoomController* rc = Controller(net[0]);
        return rc && rc->doneSetup;
    }));
    sf::NetworkClient& c0 = net.client(0);
    EXPECT_EQ(c0.gameVersion(), "v2.7.7");
    // The typed "Ann" gets one space on either side, and the padded form is also what is stored.
    EXPECT_EQ(c0.nickname(), " Ann ");
    EXPECT_EQ(net[0].prefs.GetString("JoinPlayerName"), " Ann ");
    EXPECT_EQ(net[0].prefs.GetInt("StartMoney"), 1600);
    EXPECT_EQ(props::String(c0.roomProperties(), net::GameMode), "TDM");
    EXPECT_FALSE(c0.dispatchPaused());  // the controller resumed it

    // The hand-over: controller at the welcome camera, lists by prefix, spots, lobby gone.
    RoomController* rc = Controller(net[0]);
    EXPECT_EQ(rc->node()->name, "_RoomController(Clone)");
    EXPECT_EQ(rc->node()->position(), sf::Vec3(1, 2, 3));
    EXPECT_EQ(rc->teamASpawnPoints.size(), 2u);
    EXPECT_EQ(rc->teamBSpawnPoints.size(), 1u);
    EXPECT_EQ(rc->teamANormalPoints.size(), 2u);  // "TeamANormal12" matches "TeamANormal1" once
    EXPECT_EQ(rc->teamBNormalPoints.size(), 1u);
    EXPECT_EQ(rc->welcomeCamera.Get(), net[0].world.Find("WelcomeCamera"));
    // The HUD, the texts and the options window, from modules above the match, join the
    // controller's node, and the controller took them.
    auto* hud = rc->node()->GetComponent<RoomUI>();
    auto* texts = rc->node()->GetComponent<xmlReader>();
    auto* options = rc->node()->GetComponent<OptionsSettings>();
    ASSERT_TRUE(hud && texts && options);
    // The links are checked by identity and, for the options window, in both directions: the
    // controller knows the window and the window knows the controller.
    EXPECT_EQ(rc->ru.Get(), hud);
    EXPECT_EQ(rc->xml.Get(), texts);
    EXPECT_EQ(rc->os.Get(), options);
    EXPECT_EQ(options->rc.Get(), rc);
    int spots = 0;
    net[0].world.ForEachNode([&](sf::Node& n) {
        if (n.name != "GrenadeSpot(Clone)") return;
        ++spots;
        auto* gs = n.GetComponent<GrenadeSpot>();
        // A failed ASSERT inside this lambda leaves only the current call, so the walk goes on to
        // the next node.
        ASSERT_NE(gs, nullptr);
        EXPECT_EQ(gs->rc.Get(), rc);
        EXPECT_EQ(gs->thisT.Get(), &n);
    });
    EXPECT_EQ(spots, 2);
    // The lobby's node is gone from here on, so the pointer first must not be used again.
    EXPECT_EQ(net[0].world.Find("ConnectMenu"), nullptr);

    // A second request for the same name joins that room unchanged.
    ConnectMenu* second = MakeLobby(net[1], "Bob");
    {
        sf::ContextScope scope(net[1]);
        // Size, mode, spectator setting, duration and kill limit all differ from the first
        // request, so a value that leaked from this one into the room would show.
        second->JoinCreateRoom("R", "TestMap", 4, "FFA", "OPEN", 900, 30);
    }
    ASSERT_TRUE(net.StepUntil([&] {
        RoomController* other = Controller(net[1]);
        return other && other->doneSetup;
    }));
    // These are the properties as the joining client sees them. The absent KillLimit shows that
    // the 30 asked for was not merged in.
    const sf::ValueTable& room = net.client(1).roomProperties();
    EXPECT_EQ(props::String(room, net::GameMode), "TDM");
    EXPECT_EQ(props::String(room, net::SpecMode), "CLOSE");
    EXPECT_FALSE(sf::Lookup(room, net::KillLimit).has_value());
    // The joiner's controller takes its mode from the room and not from its own request.
    EXPECT_EQ(Controller(net[1])->currentGameMode, "TDM");
}

// The room can be created but its map cannot be loaded. The client must then report a failure,
// leave the room and resume message dispatch, or it would stay deaf to the network.
TEST(Lobby, RoomOfAnUnknownMapIsLeftAgain) {
    sf::test::NetHarness net(1, sf::test::NetMode::Loopback, SetUpDevice);
    ConnectMenu* menu = MakeLobby(net[0], "Ann");
    {
        sf::ContextScope scope(net[0]);
        menu->JoinCreateRoom("R", "Nowhere", 10, "TDM", "CLOSE", 600, -1);
    }
    ASSERT_TRUE(net.StepUntil([&] { return !menu->lastFailure.empty(); }));
    // The failure text may appear before the leave has gone through, so a few more steps pass
    // before the client's state is read.
    net.Step(10);
    EXPECT_FALSE(net.client(0).inRoom());
    EXPECT_FALSE(net.client(0).dispatchPaused());
}

TEST(Lobby, DirectStartPutsTwoClientsInTheirTeamsAndSpawnsBoth) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    DirectMatchStart* starts[2];
    for (int i = 0; i < 2; ++i) {
        sf::ContextScope scope(net[i]);
        DirectMatchOptions o;
        o.playerName = i == 0 ? "Ann" : "Bob";
        o.roomName = "Direct";
        o.mapName = "TestMap";
        o.gameMode = "TDM";
        // Ann gets team 1 and Bob team 2.
        o.team = i + 1;
        starts[i] = StartDirectMatch(net[i], o);
        if (i == 0) net.StepSeconds(1);  // the first one creates the room
    }
    ASSERT_TRUE(net.StepUntil([&] { return starts[0]->spawned && starts[1]->spawned; }, 900));
    for (int i = 0; i < 2; ++i) {
        RoomController* rc = Controller(net[i]);
        EXPECT_EQ(rc->ourTeam, i + 1);
        // Both lists are read on both devices, so each client must know the other's player as well
        // as its own.
        EXPECT_EQ(rc->teamAPlayers.size(), 1u);
        EXPECT_EQ(rc->teamBPlayers.size(), 1u);
    }
}

TEST(Lobby, DirectStartIntoAnExistingRoomFollowsTheRoomsMode) {
    // Bob asks for free-for-all (which plays in team 1) but joins Ann's "TDM" room.
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    // The options come in by value, and the room and map names are filled in here. That is why the
    // callers pass empty strings in those two places.
    auto start = [&](int device, DirectMatchOptions o) {
        sf::ContextScope scope(net[device]);
        o.roomName = "Mixed";
        o.mapName = "TestMap";
        return StartDirectMatch(net[device], o);
    };
    DirectMatchStart* ann = start(0, {"Ann", "", "", "TDM", 1});
    net.StepSeconds(1);
    DirectMatchStart* bob = start(1, {"Bob", "", "", "FFA", 2});
    ASSERT_TRUE(net.StepUntil([&] { return ann->spawned && bob->spawned; }, 900));
    RoomController* rc = Controller(net[1]);
    EXPECT_EQ(rc->currentGameMode, "TDM");
    // Had Bob's own "FFA" been followed, he would be in team 1; team 2 shows that his choice was
    // applied under the room's mode.
    EXPECT_EQ(rc->ourTeam, 2);
    EXPECT_EQ(rc->teamBPlayers.size(), 1u);
}

// A free name comes back unchanged. A taken one gets the number before its closing space, and the
// number counts up until the result is free: with 7 and 8 taken, 7 becomes 9.
TEST(Lobby, UniqueNicknameTable) {
    struct Case {
        const char* padded;
        int number;
        std::vector<std::string> taken;
        size_t maxBytes;
        const char* expected;
    };
    // The byte limit covers the whole result, spaces and number included. " Playe12 " is 1+5+2+1 =
    // 9 bytes, so one letter had to go. " éé3 " is 1+4+1+1 = 7 of 8 bytes; a third é would need
    // two more, so one byte stays unused.
    const Case cases[] = {
        {" Player ", 2, {" Ann "}, 64, " Player "},
        {" Player ", 2, {" Player "}, 64, " Player2 "},
        {" Player ", 2, {" Player ", " Player2 "}, 64, " Player3 "},
        {" Player ", 7, {" Player ", " Player7 ", " Player8 "}, 64, " Player9 "},
        {" Player ", 12, {" Player "}, 9, " Playe12 "},
        // A long multi-byte name is shortened between whole letters.
        {" ééééé ", 3, {" ééééé "}, 8, " éé3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.padded + std::to_string(c.number));
        EXPECT_EQ(UniqueNickname(c.padded, c.number, c.taken, c.maxBytes), c.expected);
    }
}

TEST(Lobby, TwoPlayersCalledPlayerGetTwoNicknames) {
    sf::test::NetHarness net(2, sf::test::NetMode::Loopback, SetUpDevice);
    ConnectMenu* menus[2];
    for (int i = 0; i < 2; ++i) {
        menus[i] = MakeLobby(net[i], "Player");
        sf::ContextScope scope(net[i]);
        menus[i]->JoinCreateRoom("R", "TestMap", 10, "NORMAL", "CLOSE", 240, -1);
        // The first client is fully set up before the second asks for the room, so it is certain
        // which of them creates it and keeps the plain name.
        ASSERT_TRUE(net.StepUntil([&] {
            RoomController* rc = Controller(net[i]);
            return rc && rc->doneSetup;
        }));
    }
    // The new nickname needs a few steps to reach the other client.
    net.Step(6);
    // The first keeps its name; the joiner takes its number; every client sees both names.
    EXPECT_EQ(net.client(0).nickname(), " Player ");
    // The suffix is the joiner's own player number, so number 2 gives " Player2 ".
    std::string second = " Player" + std::to_string(net.client(1).localNumber()) + " ";
    EXPECT_EQ(net.client(1).nickname(), second);
    EXPECT_EQ(net[1].prefs.GetString("JoinPlayerName"), second);
    for (int i = 0; i < 2; ++i) {
        // A set folds equal names together, so two clients still sharing a name would leave one
        // entry and fail the comparison.
        std::set<std::string> names;
        for (const sf::NetPlayer* p : net.client(i).players())
            names.insert(p->nickname);
        EXPECT_EQ(names, (std::set<std::string>{" Player ", second})) << "client " << i;
    }
}
