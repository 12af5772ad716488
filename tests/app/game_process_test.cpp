// The game executable end to end: two headless games on a standalone relay see each other and
// spawn; every map starts headless on the embedded relay; bad options end with a clear exit
// code; an unreachable or lost relay and Ctrl+C end the run with a message and a summary; the
// save file is written and read back; and under a virtual X server the spawned player's view
// is a real picture that differs from the map's overview camera.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "content/src/ContentScenes.h"
#include "platform/engine/Paths.h"
#include "platform/render/ImageFile.h"
#include "services/SaveDataFormat.h"
#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

// Generous: a headless run of 600 frames takes 10 s at the game's 60 frames per second.
constexpr double kProcessSeconds = 60;

nlohmann::json ParseSummary(const GameProcess& game) {
    std::string line = game.SummaryLine();
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << "no summary line; stdout:\n"
                                   << game.Stdout() << "\nstderr:\n"
                                   << game.Stderr();
    return j.is_discarded() ? nlohmann::json::object() : j;
}

std::vector<std::string> Players(const nlohmann::json& summary) {
    std::vector<std::string> names;
    if (summary.contains("players"))
        for (const auto& n : summary["players"])
            names.push_back(n.get<std::string>());
    std::sort(names.begin(), names.end());
    return names;
}

// A UDP port on 127.0.0.1 that nobody listens on (bound and let go).
int UnusedUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

TEST(GameProcess, TwoGamesOnARelayServerSeeEachOtherAndBothSpawn) {
    TempFolder folder;
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH)) << relay.error();
    const std::string server = "127.0.0.1:" + std::to_string(relay.port());
    struct Who {
        const char* name;
        const char* team;
    };
    const Who who[] = {{"Ann", "1"}, {"Bob", "2"}};
    GameProcess games[2];
    for (int i = 0; i < 2; ++i) {
        // The second to join waits out the respawn countdown (6 s), hence 600 frames.
        std::filesystem::path home = folder.path() / who[i].name;
        ASSERT_TRUE(games[i].Start(
            SITEFALL_GAME_PATH,
            {"--headless", "--server", server, "--map", "Dust2", "--mode", "TDM", "--room", "Duel",
             "--name", who[i].name, "--team", who[i].team, "--frames", "600", "--summary"},
            IsolatedEnvironment(home), folder.path(), who[i].name));
    }
    std::set<int> numbers;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(who[i].name);
        ASSERT_EQ(games[i].Wait(kProcessSeconds), 0) << games[i].Stderr();
        nlohmann::json s = ParseSummary(games[i]);
        EXPECT_EQ(s.value("room", ""), "Duel");
        EXPECT_EQ(s.value("map", ""), "Dust2");
        EXPECT_EQ(s.value("scene", ""), "Dust2");
        EXPECT_EQ(s.value("mode", ""), "TDM");
        EXPECT_EQ(s.value("team", 0), std::stoi(who[i].team));
        EXPECT_EQ(Players(s), (std::vector<std::string>{"Ann", "Bob"}));
        EXPECT_TRUE(s.value("spawned", false)) << games[i].Stderr();
        EXPECT_EQ(s.value("frames", 0), 600);
        numbers.insert(s.value("player", 0));
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2}));
}

TEST(GameProcess, EveryMapStartsHeadlessOnTheEmbeddedRelayAndSpawns) {
    TempFolder folder;
    const auto& maps = content::MatchMapNames();
    std::vector<std::unique_ptr<GameProcess>> games;
    // One process per map, all at once: each has its own relay on its own port.
    for (const std::string& map : maps) {
        games.push_back(std::make_unique<GameProcess>());
        ASSERT_TRUE(games.back()->Start(
            SITEFALL_GAME_PATH,
            {"--headless", "--map", map, "--mode", "NORMAL", "--frames", "300", "--summary"},
            IsolatedEnvironment(folder.path() / map), folder.path(), map));
    }
    for (size_t i = 0; i < maps.size(); ++i) {
        SCOPED_TRACE(maps[i]);
        ASSERT_EQ(games[i]->Wait(kProcessSeconds), 0) << games[i]->Stderr();
        nlohmann::json s = ParseSummary(*games[i]);
        EXPECT_EQ(s.value("room", ""), "Sitefall");
        EXPECT_EQ(s.value("map", ""), maps[i]);
        EXPECT_EQ(s.value("scene", ""), maps[i]);
        EXPECT_EQ(s.value("mode", ""), "NORMAL");
        EXPECT_EQ(s.value("player", 0), 1);
        EXPECT_EQ(s.value("team", 0), 1);
        EXPECT_EQ(Players(s), std::vector<std::string>{"Player"});
        EXPECT_TRUE(s.value("spawned", false)) << games[i]->Stderr();
        EXPECT_EQ(s.value("frames", 0), 300);
        // The first round runs on its clock; the player has the stored start money.
        ASSERT_TRUE(s.contains("match"));
        EXPECT_EQ(s["match"].value("status", -1), 0);
        EXPECT_EQ(s["match"].value("roundsA", -1) + s["match"].value("roundsB", -1), 0);
        std::string clock = s["match"].value("time", "");
        EXPECT_TRUE(clock >= "03:00" && clock < "04:00") << clock;
        EXPECT_EQ(s.value("cash", -1), 1600);
    }
}

TEST(GameProcess, RefusedOptionsEndWithAnErrorThatNamesWhatIsAllowed) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        const char* inStderr;
    };
    const Case cases[] = {
        // 105: CLI11's exit code for a value its check refuses.
        {"unknown mode", {"--mode", "CTF"}, 105, "--mode"},
        {"team out of range", {"--team", "3"}, 105, "--team"},
        {"negative frame count", {"--frames", "-1"}, 105, "0 or more, not -1"},
        {"negative seed", {"--seed", "-1"}, 105, "0 or more, not -1"},
        {"screenshot not PNG", {"--screenshot", "shot.jpg"}, 105, "PNG only"},
        {"round of no seconds", {"--round-seconds", "0"}, 105, "--round-seconds"},
        {"map name with a path",
         {"--map", "../maps/Dust2"},
         2,
         "none of Dust2, Sonic, MorningStar, Polo, PoolDay, SnowPool"},
        {"map the game lacks", {"--map", "Atlantis"}, 2, "\"Atlantis\" is none of Dust2"},
        {"name too long", {"--name", "AVeryLongPlayerName"}, 2, "longer than 13"},
        {"room name too long", {"--room", "AVeryLongRoomName"}, 2, "longer than 13 characters"},
        {"name with a control character", {"--name", "Ann\nBob"}, 2, "control characters"},
        {"name with markup", {"--name", "<b>Ann</b>"}, 2, "'<' or '>'"},
        {"name of spaces only", {"--name", "   "}, 2, "name is empty"},
        {"empty room name", {"--room", ""}, 2, "room name is empty"},
        {"server without a port", {"--server", "localhost"}, 2, "HOST:PORT"},
        {"server port out of range", {"--server", "127.0.0.1:70000"}, 2, "1 to 65535"},
        {"quick play into a named match", {"--quick-play", "--map", "Dust2"}, 2, "from the menu"},
        {"leaving without quick play", {"--leave-after-match"}, 2, "needs --quick-play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameProcess game;
        std::vector<std::string> args = {"--headless", "--summary"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH, args, IsolatedEnvironment(folder.path()),
                               folder.path(), "refused"));
        int rc = game.Wait(kProcessSeconds);
        EXPECT_EQ(rc, c.exitCode) << game.Stderr();
        EXPECT_NE(game.Stderr().find(c.inStderr), std::string::npos) << game.Stderr();
    }
}

TEST(GameProcess, WithoutMatchFlagsTheRunStartsAtTheSplashAndEndsInTheMenu) {
    TempFolder folder;
    GameProcess game;
    ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH, {"--headless", "--frames", "600", "--summary"},
                           IsolatedEnvironment(folder.path()), folder.path(), "menu"));
    EXPECT_EQ(game.Wait(kProcessSeconds), 0) << game.Stderr();
    nlohmann::json s = ParseSummary(game);
    EXPECT_EQ(s.value("scene", ""), "Menu") << s.dump();
    EXPECT_TRUE(s["room"].is_null());
    EXPECT_FALSE(s.contains("match"));  // no match was entered
    EXPECT_FALSE(s.contains("cash"));
}

TEST(GameProcess, HelpNamesTheMapsAndTheNameLimits) {
    TempFolder folder;
    GameProcess game;
    ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH, {"--help"}, IsolatedEnvironment(folder.path()),
                           folder.path(), "help"));
    ASSERT_EQ(game.Wait(kProcessSeconds), 0);
    const std::string help = game.Stdout();
    EXPECT_NE(help.find("Dust2, Sonic, MorningStar, Polo, PoolDay, SnowPool"), std::string::npos)
        << help;
    EXPECT_NE(help.find("Room to join, or to create when it does not exist; at most 13"),
              std::string::npos)
        << help;
}

// Waited for at most this long: the relay's silence must be noticed and told within it.
constexpr double kNoticeSeconds = 15;
// A link lost in a match is first retried (10 s of reconnecting, each try up to ENet's 8 s
// connect time-out) before the game gives up.
constexpr double kLostNoticeSeconds = kNoticeSeconds + 10 + 8;

TEST(GameProcess, ARelayThatCannotBeReachedOrIsLostEndsTheRunWithAMessage) {
    TempFolder folder;
    struct Case {
        const char* what;
        std::string server;
        bool loseItMidMatch;
        const char* inStderr;
    };
    RelayProcess relay;
    ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH)) << relay.error();
    const Case cases[] = {
        {"nothing listens", "127.0.0.1:" + std::to_string(UnusedUdpPort()), false,
         "cannot reach the relay at 127.0.0.1:"},
        {"no such host", "no-such-host.invalid:5055", false, "cannot reach the relay at no-such"},
        {"lost in the match", "127.0.0.1:" + std::to_string(relay.port()), true,
         "lost the connection to the relay at 127.0.0.1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameProcess game;
        // No --frames: the run must end on its own.
        ASSERT_TRUE(
            game.Start(SITEFALL_GAME_PATH,
                       {"--headless", "--summary", "--server", c.server, "--room", "Sitefall"},
                       IsolatedEnvironment(folder.path()), folder.path(), "relay"));
        if (c.loseItMidMatch) {
            ASSERT_TRUE(game.WaitForStderr("joined room", kProcessSeconds)) << game.Stderr();
            // Alone in a bomb game the player spawns half a second after joining.
            std::this_thread::sleep_for(std::chrono::seconds(2));
            relay.Stop();
        }
        EXPECT_EQ(game.Wait(c.loseItMidMatch ? kLostNoticeSeconds : kNoticeSeconds), 4)
            << game.Stderr();
        EXPECT_NE(game.Stderr().find(c.inStderr), std::string::npos) << game.Stderr();
        nlohmann::json s = ParseSummary(game);
        EXPECT_TRUE(s["room"].is_null());
        EXPECT_FALSE(s.value("spawned", true)) << "no spawn is reported outside a room";
        EXPECT_NE(s.value("failure", "").find(c.inStderr), std::string::npos) << s.dump();
    }
}

TEST(GameProcess, CtrlCAndSigtermEndTheRunWithItsSummary) {
    TempFolder folder;
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        GameProcess game;
        ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH,
                               {"--headless", "--summary", "--room", "Sitefall"},
                               IsolatedEnvironment(folder.path()), folder.path(), "signal"));
        ASSERT_TRUE(game.WaitForStderr("joined room", kProcessSeconds)) << game.Stderr();
        ASSERT_TRUE(game.Signal(signal));
        EXPECT_EQ(game.Wait(kNoticeSeconds), 0) << game.Stderr();
        EXPECT_EQ(ParseSummary(game).value("room", ""), "Sitefall");
    }
}

TEST(GameProcess, TheFirstRunWritesTheSaveFileAndTheNextReadsItBack) {
    TempFolder folder;
    const std::filesystem::path save = folder.path() / "data/sitefall/save.dat";
    auto run = [&](const char* stem) {
        GameProcess game;
        EXPECT_TRUE(game.Start(SITEFALL_GAME_PATH, {"--headless", "--frames", "300"},
                               IsolatedEnvironment(folder.path()), folder.path(), stem));
        EXPECT_EQ(game.Wait(kProcessSeconds), 0) << game.Stderr();
        return game.Stderr();
    };
    std::string first = run("first");
    EXPECT_NE(first.find("Creating save."), std::string::npos) << first;
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(save, bytes)) << first;
    SaveData record;
    std::string error;
    ASSERT_TRUE(DecodeSaveData(bytes, record, error)) << error;
    EXPECT_FALSE(record.caseManagerSaveData.casesSaveData.empty()) << "every catalogue case";

    // Progress of the player's own: the next run loads it and leaves the file as it was.
    record.currencyManagerSaveData.normalCurrency = 55.5f;
    record.caseManagerSaveData.casesSaveData[0].skins[0].amountOwned = 3;
    ASSERT_TRUE(EncodeSaveData(record, bytes, error)) << error;
    ASSERT_TRUE(WriteFileAtomically(save, bytes, &error)) << error;
    std::string second = run("second");
    EXPECT_NE(second.find("Loading save."), std::string::npos) << second;
    EXPECT_EQ(second.find("Creating save."), std::string::npos) << second;
    std::string after;
    ASSERT_TRUE(ReadWholeFile(save, after));
    EXPECT_EQ(after, bytes);
    EXPECT_FALSE(std::filesystem::exists(save.string() + ".bad"));
}

TEST(GameProcess, TheSaveToolShowsItsUsageWithoutACommandAndRefusesWhatItCannotRead) {
    TempFolder folder;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* inOutput;
    };
    std::ofstream(folder.path() / "huge.dat") << std::string(5u << 20, 'x');
    const Case cases[] = {
        {{}, 1, "Subcommands:"},
        {{"dump"}, 1, "FILE is required"},
        {{"frobnicate"}, 1, "Subcommands:"},
        {{"dump", (folder.path() / "none.dat").string()}, 1, "cannot read"},
        {{"dump", (folder.path() / "huge.dat").string()}, 1, "more than a save file holds"},
        {{"--help"}, 0, "dump"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0]);
        GameProcess tool;
        ASSERT_TRUE(tool.Start(SITEFALL_SAVE_PATH, c.args, IsolatedEnvironment(folder.path()),
                               folder.path(), "save-tool"));
        EXPECT_EQ(tool.Wait(kProcessSeconds), c.exitCode);
        EXPECT_NE((tool.Stdout() + tool.Stderr()).find(c.inOutput), std::string::npos)
            << tool.Stderr();
    }
}

TEST(GameProcess, AnInstalledGameReadsTheContentInstalledBesideIt) {
    // The layout `cmake --install` makes: bin/sitefall and share/sitefall/content. One map is
    // left out of the copy, so reading it shows which content folder the game looked in.
    TempFolder folder;
    namespace fs = std::filesystem;
    const fs::path prefix = folder.path() / "prefix";
    const fs::path content = prefix / "share/sitefall/content";
    fs::create_directories(prefix / "bin");
    fs::copy_file(SITEFALL_GAME_PATH, prefix / "bin/sitefall");
    fs::create_directories(content);
    for (const char* part : {"maps", "scenes", "weapons", "catalogue"})
        fs::copy(fs::path(SITEFALL_CONTENT_SOURCE) / part, content / part,
                 fs::copy_options::recursive);
    fs::remove(content / "maps/Polo.json");

    auto env = IsolatedEnvironment(folder.path());
    env["SITEFALL_CONTENT"] = "";
    struct Case {
        const char* map;
        bool entersMap;
    };
    for (const Case c : {Case{"Dust2", true}, Case{"Polo", false}}) {
        SCOPED_TRACE(c.map);
        GameProcess game;
        ASSERT_TRUE(game.Start((prefix / "bin/sitefall").string(),
                               {"--headless", "--map", c.map, "--frames", "120", "--summary"}, env,
                               folder.path(), c.map));
        game.Wait(kProcessSeconds);
        nlohmann::json s = ParseSummary(game);
        EXPECT_EQ(s.value("spawned", false), c.entersMap) << game.Stderr();
        if (!c.entersMap) {
            const std::string missing = (content / "maps/Polo.json").string();
            EXPECT_NE(game.Stderr().find(missing), std::string::npos) << game.Stderr();
        }
    }
}

TEST(GameProcess, AFastAutopilotRunWalksTheMapOnFixedFrames) {
    TempFolder folder;
    GameProcess game;
    ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH,
                           {"--headless", "--fast", "--autopilot", "--map", "Sonic", "--frames",
                            "3000", "--seed", "3", "--summary"},
                           IsolatedEnvironment(folder.path()), folder.path(), "fast"));
    ASSERT_EQ(game.Wait(kProcessSeconds), 0) << game.Stderr();
    nlohmann::json s = ParseSummary(game);
    EXPECT_TRUE(s.value("spawned", false)) << game.Stderr();
    EXPECT_EQ(s.value("frames", 0), 3000);
    // 50 s of game time on the autopilot: it walks, through the player's real controls.
    const std::string err = game.Stderr();
    auto at = err.find("AutoPilot: walked ");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_GT(std::stoi(err.substr(at + 18)), 30) << err;
    EXPECT_EQ(err.find("rror"), std::string::npos) << err;

    GameProcess windowed;
    ASSERT_TRUE(windowed.Start(SITEFALL_GAME_PATH, {"--fast", "--frames", "10"},
                               IsolatedEnvironment(folder.path()), folder.path(), "windowed"));
    EXPECT_EQ(windowed.Wait(kProcessSeconds), 2);
    EXPECT_NE(windowed.Stderr().find("headless only"), std::string::npos) << windowed.Stderr();
}

// A room made with a short clock ends its match when the clock runs out, and --until-result
// ends the run a second after the result went up, long before the frame limit.
TEST(GameProcess, AShortClockEndsTheMatchAndTheRunStopsAtItsResult) {
    struct Case {
        const char* mode;
        int status;
    };
    for (Case c : {Case{"TDM", 3}, Case{"FFA", 3}}) {
        SCOPED_TRACE(c.mode);
        TempFolder folder;
        GameProcess game;
        ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH,
                               {"--headless", "--fast", "--mode", c.mode, "--round-seconds", "5",
                                "--until-result", "--frames", "5000", "--summary"},
                               IsolatedEnvironment(folder.path()), folder.path(), "short"));
        ASSERT_EQ(game.Wait(kProcessSeconds), 0) << game.Stderr();
        nlohmann::json s = ParseSummary(game);
        ASSERT_TRUE(s.contains("match")) << game.Stderr();
        EXPECT_EQ(s["match"].value("status", -1), c.status);
        // Five seconds of clock and one of result at 60 frames a second, after the start-up.
        EXPECT_GT(s.value("frames", 0), 6 * 60);
        EXPECT_LT(s.value("frames", 0), 1000);
        EXPECT_NE(game.Stderr().find("QuitAtResult: a result is on screen"), std::string::npos)
            << game.Stderr();
    }
}

// A whole bomb match on the autopilot against the bots, at fixed frames: rounds end on both
// sides, and as a terrorist the autopilot carries the bomb to a site and plants it.
TEST(GameProcess, AutopilotBombMatchesPlayRoundsForBothSidesAndPlantTheBomb) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "eleven minutes of match are too slow under the sanitizers; the plain build "
                    "plays them";
#endif
    struct Run {
        int team, seed;
    };
    int roundsA = 0, roundsB = 0, plants = 0;
    for (Run r : {Run{1, 2}, Run{2, 2}}) {
        SCOPED_TRACE("team " + std::to_string(r.team) + " seed " + std::to_string(r.seed));
        TempFolder folder;
        GameProcess game;
        ASSERT_TRUE(game.Start(SITEFALL_GAME_PATH,
                               {"--headless", "--fast", "--autopilot", "--map", "Dust2", "--mode",
                                "NORMAL", "--team", std::to_string(r.team), "--frames", "40000",
                                "--seed", std::to_string(r.seed), "--summary"},
                               IsolatedEnvironment(folder.path()), folder.path(), "bomb"));
        ASSERT_EQ(game.Wait(kProcessSeconds), 0) << game.Stderr();
        nlohmann::json s = ParseSummary(game);
        ASSERT_TRUE(s.contains("match")) << game.Stderr();
        roundsA += s["match"].value("roundsA", 0);
        roundsB += s["match"].value("roundsB", 0);
        // Eleven minutes hold at least two rounds even when every round runs its full clock.
        EXPECT_GE(s["match"].value("roundsA", 0) + s["match"].value("roundsB", 0), 2);
        EXPECT_GT(s.value("deaths", 0), 0);
        const std::string err = game.Stderr();
        EXPECT_EQ(err.find("rror"), std::string::npos) << err;
        for (size_t at = err.find("C4: the bomb is planted"); at != std::string::npos;
             at = err.find("C4: the bomb is planted", at + 1))
            ++plants;
    }
    EXPECT_GT(roundsA, 0);
    EXPECT_GT(roundsB, 0);
    EXPECT_GT(plants, 0);
}

}  // namespace
}  // namespace sf::test
