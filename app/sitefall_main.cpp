// The game executable: reads the command line, starts the device at the splash (or, when the
// flags name a match, straight into it), runs the frame loop and, when asked, prints a summary.
// Exit codes: 0 a run that ended normally (a closed window, Ctrl+C, SIGTERM, the frame count),
// 1 a start that failed, 2 or CLI11's codes for refused options, 3 a --frames run of a direct
// start that never entered the match, 4 a direct start whose relay could not be reached, was
// lost or refused the room.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "app/AppRunner.h"
#include "app/EndTogether.h"
#include "app/GameSession.h"
#include "app/UiSample.h"
#include "content/src/ContentScenes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// Ctrl+C and SIGTERM end the run between two frames, so it ends as a closed window does.
class QuitOnSignal : public sf::Component {
public:
    void Update() override {
        if (g_stopSignal) context().quitRequested = true;
    }
};

void StopOnSignals(sf::Context& context) {
    // After the window exists: SDL puts its own handlers in place when it starts.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    sf::Node* node = context.world.CreateNode("QuitOnSignal");
    node->DontDestroyOnLoad();
    node->AddComponent<QuitOnSignal>();
}

// Whole numbers of 0 or more; CLI11's own range check prints the type's whole range.
const CLI::Validator kNotNegative(
    [](std::string& text) -> std::string {
        if (text.find_first_not_of("0123456789") == std::string::npos && !text.empty()) return "";
        return "must be a whole number of 0 or more, not " + text;
    },
    "0 OR MORE");

const CLI::Validator kPngPath(
    [](std::string& path) -> std::string {
        std::string end = path.size() >= 4 ? path.substr(path.size() - 4) : "";
        std::transform(end.begin(), end.end(), end.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return end == ".png"
                   ? ""
                   : "screenshots are written as PNG only: " + path + " does not end in .png";
    },
    "PATH.png");

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    CLI::App app{"Sitefall: a team shooter for phones and the desktop"};
    sf::AppOptions options;
    sf::app::GameOptions game;
    bool summary = false;
    app.add_flag("--headless", options.headless, "Run without a window or sound");
    app.add_option("--server", game.server,
                   "Relay to play on, HOST:PORT (default: a relay inside the game on 127.0.0.1)");
    app.add_option("--name", game.playerName,
                   "Player name, at most 13 characters (default: the stored profile name)");
    app.add_option("--map", game.mapName,
                   "Map to play: " + sf::app::MatchMapList() +
                       " (default: " + sf::content::MatchMapNames().front() + ")");
    app.add_option("--mode", game.gameMode,
                   "Game mode of a new room (a room that exists keeps its own)")
        ->check(CLI::IsMember({"NORMAL", "TDM", "FFA"}))
        ->capture_default_str();
    app.add_option("--room", game.roomName,
                   "Room to join, or to create when it does not exist; at most 13 characters")
        ->capture_default_str();
    app.add_option("--team", game.team, "Team to join: 1 Counter, 2 Terorist (FFA plays in 1)")
        ->check(CLI::Range(1, 2))
        ->capture_default_str();
    app.add_option("--round-seconds", game.roundSeconds,
                   "Seconds on the clock of a room we create (default: the mode's 240, 600 or "
                   "900)")
        ->check(CLI::Range(1, 3600));
    app.add_option("--seed", options.seed, "Seed of the random source, 0 or more")
        ->check(kNotNegative);
    app.add_option("--frames", options.frames, "Quit after this many frames (0: run until quit)")
        ->check(kNotNegative);
    app.add_option("--fire-from", game.fireFromFrame,
                   "Hold the fire button from frame N on (scripted runs)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--say", game.sayLines,
                   "Send this chat line once in a team (repeatable; scripted runs)");
    app.add_option("--say-from", game.sayFromFrame,
                   "Send the --say lines from frame N on, not before (scripted runs)")
        ->check(kNotNegative);
    app.add_flag("--until-result", game.untilResult,
                 "Quit once a round or match result has been on screen for a second (with "
                 "--screenshot: its picture; --frames stays the limit)");
    app.add_flag("--aim-at-enemy", game.aimAtEnemy,
                 "Turn the view toward the nearest enemy every frame (scripted runs)");
    app.add_flag(
        "--autopilot", game.autopilot,
        "The local player plays itself (walks, aims, fires), the same for the same --seed");
    CLI::Option* fastFlag = app.add_flag(
        "--fast", options.fast,
        "With --headless: every frame is 1/60 s of game time, with no frame cap (and the relay "
        "inside the game keeps the same time)");
    app.add_flag("--quick-play", game.quickPlay,
                 "From the menu: tap Play, then quick play, as a player would (scripted runs)");
    app.add_flag("--leave-after-match", game.leaveAfterMatch,
                 "With --quick-play: once a match is decided, leave through the scoreboard; "
                 "back in the menu the run ends (scripted runs)");
    app.add_flag("--touch", game.touch,
                 "Touch play: the on-screen stick and buttons, the mouse acting as one finger");
    app.add_flag("--window-tour", game.windowTour,
                 "Once spawned, open the buy menu, buy a rifle, open the scoreboard and switch "
                 "team, a second apart (scripted runs)");
    app.add_option("--screenshot", options.screenshotPath,
                   "Write frame N (--frames, default 1) as a PNG file and quit")
        ->check(kPngPath);
    app.add_flag(
        "--summary", summary,
        "At exit print one JSON line: room, map, mode, the scene we ended in, our player "
        "number and team, the players' names, whether we spawned, our kills, deaths and hit "
        "points, frames run; with --frames, the games of the room end together first (each "
        "holds fire, the end waits for all, at most 20 s)");
    app.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(1, 16384));
    app.add_option("--height", options.height, "Window height in pixels")
        ->check(CLI::Range(1, 16384));
    app.add_flag("--fullscreen", options.fullScreen, "Start in full screen");
    bool uiSample = false;
    CLI::Option* sampleFlag =
        app.add_flag("--ui-sample", uiSample, "Show the sample screen of both UI toolkits");
    int sampleLanguage = -1, samplePage = 0;
    CLI::Option* languageOption =
        app.add_option("--lang", sampleLanguage,
                       "The menus' language, stored as the profile's (0 English to 6 Arabic); "
                       "with --ui-sample: the game's windows in it (arrow keys turn pages and "
                       "change language)")
            ->check(CLI::Range(0, 6));
    app.add_flag("--adverts", game.adverts,
                 "Show the stand-in adverts: full screen after every third case opening, and a "
                 "rewarded one from the menu");
    app.add_option("--menu-window", game.menuWindow,
                   "Open this menu window as soon as the menu shows")
        ->check(CLI::IsMember({"profile", "options", "credits"}));
    app.add_option("--page", samplePage, "With --ui-sample --lang: the page of windows (0 to 6)")
        ->check(CLI::Range(0, 6))
        ->needs(languageOption)
        ->needs(sampleFlag);
    CLI11_PARSE(app, argc, argv);
    if (*fastFlag && !options.headless) {
        std::fprintf(stderr, "sitefall: --fast runs headless only (add --headless)\n");
        return 2;
    }
    game.simulatedClock = options.fast;
    if (options.fast && !game.server.empty())
        std::fprintf(stderr,
                     "sitefall: warning: --fast with --server: the relay keeps the wall clock, so "
                     "the match clock and the players' state run slower than this game's frames\n");
    game.autopilotSeed = options.seed;

    if (std::string problem = sf::app::CheckGameOptions(game); !problem.empty()) {
        std::fprintf(stderr, "sitefall: %s\n", problem.c_str());
        return 2;
    }
    // Any flag that names the match skips the menus.
    game.directStart = false;
    for (const char* flag :
         {"--map", "--mode", "--room", "--team", "--name", "--autopilot", "--round-seconds"})
        if (app.count(flag) > 0) game.directStart = true;
    // A quick play goes through the menus, the autopilot playing the match it finds.
    if (game.quickPlay) {
        if (game.directStart && !(app.count("--autopilot") > 0 &&
                                  app.count("--map") + app.count("--mode") + app.count("--room") +
                                          app.count("--team") + app.count("--name") ==
                                      0)) {
            std::fprintf(stderr,
                         "sitefall: --quick-play starts from the menu; it takes no "
                         "--map, --mode, --room, --team or --name\n");
            return 2;
        }
        game.directStart = false;
    }
    if (game.leaveAfterMatch && !game.quickPlay) {
        std::fprintf(stderr, "sitefall: --leave-after-match needs --quick-play\n");
        return 2;
    }
    game.menuLanguage = sampleLanguage;
    game.launched = launched;
    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    StopOnSignals(runner.context());
    // A player at a window reads why a failed start ends before the window goes.
    game.noticeSeconds = runner.usingGl() ? 4.0f : 0.0f;
    if (uiSample)
        return runner.Run(
            [&](sf::Context& c) { sf::BuildUiSample(c, sampleLanguage, samplePage); });
    sf::app::GameSession session;
    bool begun = false;
    // A counted run that reports its match ends in step with the other games of its room.
    sf::Ref<EndTogether> ending;
    if (summary && options.frames > 0 && options.screenshotPath.empty())
        runner.SetLinger([&] {
            if (!ending) return false;
            ending->Begin();
            return !ending->finished();
        });
    // What follows the frame loop: the log lines, the summary and the exit code.
    auto conclude = [&](int code) {
        sf::Context& context = runner.context();
        if (g_stopSignal)
            context.log.Info("sitefall: stopped by signal " + std::to_string(g_stopSignal));
        context.log.Info("sitefall: ran " + std::to_string(context.time.frameCount()) + " frames");
        sf::app::MatchSummary result = session.Summary(context);
        if (ending && ending->begun()) {
            result.frames = ending->beganAtFrame();
            result.end = ending->outcome();
        }
        if (summary) {
            std::printf("%s\n", result.ToJson().c_str());
            std::fflush(stdout);
        }
        if (!begun) return 1;
        if (!session.failure().empty()) return 4;
        // A run of a set length is a scripted match start: ending outside the room is a failure.
        if (game.directStart && code == 0 && options.frames > 0 && !result.inRoom &&
            !g_stopSignal) {
            context.log.Error("sitefall: the match was not entered within " +
                              std::to_string(options.frames) + " frames");
            return 3;
        }
        return code;
    };
    runner.SetBrowserExit([&](int code) { conclude(code); });
    int code = runner.Run([&](sf::Context& context) {
        begun = session.Begin(context, game);
        if (!begun) context.quitRequested = true;
        if (begun && summary && options.frames > 0) ending = AddEndTogether(context);
    });
    return conclude(code);
}
