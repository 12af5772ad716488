// Cost of a frame with one of the match's windows open, on one client in a loopback room: the
// scoreboard with 20 players a side, and the buy menu on the rifles for a spawned player with
// its full loadout. Each is compared with the same frame with the window shut, and reports
// heap allocations per frame. Runs are 600 frames (10 s of play): within the buy time and long
// before the round's end closes the scoreboard.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/AllocationCount.h"
#include "core/NetVocabulary.h"
#include "match/BuyMenu.h"
#include "match/RoomController.h"
#include "match/RoomControllerTemplate.h"
#include "match/Scoreboard.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerTemplate.h"
#include "tests/harness/NetHarness.h"

namespace {

struct WindowsBench {
    WindowsBench()
        : net(1, sf::test::NetMode::Loopback, [](sf::Context& c, int) {
              c.log.SetEcho(false);
              c.templates.Register(kPlayerTemplateName, BuildPlayer);
          }) {
        RegisterRoomControllerTemplate();
        net.StepSeconds(2);
        sf::RoomOptions options;
        options.maxPlayers = 40;
        options.customProperties = {
            {net::MapName, "Test"}, {net::GameMode, net::ModeTdm}, {net::RoundDuration, 600.0f}};
        ok = net.ConnectAll() && net.JoinAll("bench", options);
        sf::Context& c = net[0];
        c.AddService<sf::Gui>(c, canvas, feed);
        sf::ContextScope scope(c);
        sf::Node* camera = c.world.CreateNode("WelcomeCamera");
        sf::Node* floor = c.world.CreateNode("Floor");
        floor->SetPosition({0, -0.5f, 0});
        floor->AddComponent<sf::BoxCollider>()->size = {1000, 1, 1000};
        rc = c.templates
                 .Instantiate(kRoomControllerTemplate, camera->position(), camera->rotation())
                 ->GetComponent<RoomController>();
        rc->teamASpawnPoints.push_back(c.world.CreateNode("TeamASpawn1"));
        net.Step(10);
    }
    void Frame() {
        canvas.Clear();
        net.Step();
    }

    sf::Canvas2D canvas;
    sf::PointerFeed feed;
    sf::test::NetHarness net;
    RoomController* rc = nullptr;
    bool ok = false;
};

void Run(benchmark::State& state, WindowsBench& b) {
    sf::Gui* gui = b.net[0].GetService<sf::Gui>();
    gui->SetRecording(true);
    b.Frame();
    state.counters["controls"] = static_cast<double>(gui->recorded().size());
    gui->SetRecording(false);
    sf::bench::AllocationMeter meter;
    for (auto _ : state)
        b.Frame();
    state.counters["allocs/frame"] =
        static_cast<double>(meter.Take()) / static_cast<double>(state.iterations());
}

void BM_ScoreboardFrame(benchmark::State& state) {
    WindowsBench b;
    if (!b.ok) return state.SkipWithError("no room");
    sf::ContextScope scope(b.net[0]);
    for (int i = 0; i < 40; ++i) {
        sf::NetPlayer p;
        p.number = 100 + i;
        p.nickname = " Player" + std::to_string(i) + " ";
        p.properties = {{net::Kills, i},
                        {net::Deaths, 40 - i},
                        {net::Ping, 30 + i},
                        {net::PlayerHP, i % 5 ? 100 : 0}};
        (i % 2 ? b.rc->teamBPlayers : b.rc->teamAPlayers).push_back(p);
    }
    b.rc->sb->ShowFirst = 1;
    b.rc->showScoreBoard = state.range(0) != 0;
    Run(state, b);
}

void BM_BuyMenuFrame(benchmark::State& state) {
    WindowsBench b;
    if (!b.ok) return state.SkipWithError("no room");
    sf::ContextScope scope(b.net[0]);
    b.rc->PrepareRespawn(TeamA, true);
    b.net.StepSeconds(1.5f);
    if (!b.rc->bm->LocalLoadout()) return state.SkipWithError("no player");
    b.rc->showScoreBoard = false;
    if (state.range(0)) b.rc->OpenBuyMenu();
    b.rc->bm->buySection = BuySection::Primary;
    Run(state, b);
}

}  // namespace

BENCHMARK(BM_ScoreboardFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuyMenuFrame)->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMicrosecond);
