// Cost of one frame of the lobby: the room browser's immediate-mode pass with 10 and 100
// listed rooms, and an idle frame of the menu (no window drawn, the countdown running).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/NetVocabulary.h"
#include "lobby/ConnectMenu.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/gui/Gui.h"
#include "settings/xmlReader.h"

namespace {

// Each benchmark builds its own LobbyBench, whose context holds one menu node, and times Frame():
// clear the canvas, then step the runner by 1/60 s. The room pass writes availableRooms directly
// and opens the room window first, so its list needs no network; the idle pass leaves the menu as
// it was built. Both open a ContextScope of their own, because the one in the LobbyBench
// constructor ends with the constructor.
sf::ContextOptions Quiet() {
    sf::ContextOptions o;
    o.echoLog = false;
    o.configFolder = std::filesystem::temp_directory_path() / "sitefall-lobby-bench";
    o.dataFolder = o.configFolder;
    return o;
}

struct LobbyBench {
    LobbyBench() : context(Quiet()) {
        context.prefs.DeleteAll();
        context.AddService<sf::Gui>(context, canvas, feed);
        sf::ContextScope scope(context);
        sf::Node* n = context.world.CreateNode("ConnectMenu");
        n->AddComponent<xmlReader>();
        menu = n->AddComponent<ConnectMenu>();
        menu->availableMaps = {{"Dust2", nullptr, nullptr}};
        runner = std::make_unique<sf::Runner>(context);
    }
    void Frame() {
        canvas.Clear();
        runner->Step(1.0f / 60);
    }
    // Members die in reverse order: the runner goes before the context it steps, and the canvas
    // and feed handed to the Gui service outlive the context.
    sf::Canvas2D canvas;
    sf::PointerFeed feed;
    sf::Context context;
    ConnectMenu* menu = nullptr;
    std::unique_ptr<sf::Runner> runner;
};

void BM_RoomBrowserPass(benchmark::State& state) {
    LobbyBench b;
    sf::ContextScope scope(b.context);
    for (int i = 0; i < state.range(0); ++i) {
        sf::RoomInfo r;
        r.name = "Room" + std::to_string(10000 + i);
        // Runs from 0 to 10, so the list has empty, partly filled and full rooms: room 10 is full,
        // room 11 empty again.
        r.playerCount = i % 11;
        r.maxPlayers = 10;
        r.properties = {{net::MapName, std::string("Dust2")},
                        {net::GameMode, std::string(i % 3 ? "NORMAL" : "TDM")},
                        {net::SpecMode, std::string(i % 7 ? "CLOSE" : "OPEN")},
                        {net::RoundDuration, 240.0f}};
        b.menu->availableRooms.push_back(r);
    }
    b.menu->currentWindow = CurrentWindow::PlayNowMaybe;
    for (int i = 0; i < 3; ++i)
        b.Frame();  // fonts baked, layout cached
    for (auto _ : state) {
        b.Frame();
        benchmark::DoNotOptimize(b.canvas.indices().data());
    }
    // Three indices make a triangle; Frame() clears the canvas first, so this counts the last
    // frame alone.
    state.counters["triangles"] = static_cast<double>(b.canvas.indices().size() / 3);
}
BENCHMARK(BM_RoomBrowserPass)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LobbyIdleFrame(benchmark::State& state) {
    LobbyBench b;
    sf::ContextScope scope(b.context);
    b.Frame();
    for (auto _ : state)
        b.Frame();
}
BENCHMARK(BM_LobbyIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
