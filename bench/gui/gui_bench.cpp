// Cost of one immediate-mode pass of a 40-row two-column scoreboard, and of one frame of a
// 61-element retained HUD whose texts and fills change every frame (layout, mesh, canvas);
// each also with nothing changed (rows kept, values static). Heap allocations per frame too.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/support/AllocationCount.h"

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/gui/GuiApi.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"

namespace sf {
namespace {

// The row texts of one player, as a scoreboard keeps them while the row does not change.
struct ScoreRow {
    std::string name, ping, kills, deaths;
};

// MakeRow(1, 3) gives an orange " Player3 ", "Ping: 43", 3 kills and 17 deaths; team 0 is blue.
// Deaths stay positive because callers keep i below 20. The std::string around the conditional is
// needed, as two plain literals cannot be joined with +.
ScoreRow MakeRow(int team, int i) {
    return {std::string(team ? "<color=#FF9100>" : "<color=#348BE1>") + " Player" +
                std::to_string(i) + " </color>",
            "Ping: " + std::to_string(40 + i), std::to_string(i), std::to_string(20 - i)};
}

class Scoreboard : public Component {
public:
    // Handed to BeginScrollView and replaced by its result in each pass, so the scroll position
    // lasts from one pass to the next.
    Vec2 scroll;
    // Off: the texts are made again every pass, as a naive scoreboard does.
    bool keepRows = false;
    // Indexed by team, then player; the sizes must match the loops in Awake and OnGUI, which run
    // to 2 and 20.
    std::array<std::array<ScoreRow, 20>, 2> rows;

    // Fills the rows whatever keepRows says, because ScoreboardPass sets that flag only after
    // AddComponent has returned.
    void Awake() override {
        for (int team = 0; team < 2; ++team)
            for (int i = 0; i < 20; ++i)
                rows[team][i] = MakeRow(team, i);
    }
    // Each Begin must be closed by its matching End, innermost first: the row's horizontal group,
    // its box, the team column, the pair of columns, then the scroll view. The two columns of 400
    // take 800 of the window's 850.
    void OnGUI() override {
        GUI::Window(
            0, {75, 56, 850, 450},
            [this](int) {
                GUI::Label({15, 0, 750, 35}, "Room 12345 - 40/40 - NORMAL");
                GUILayout::Space(100);
                scroll = GUILayout::BeginScrollView(scroll, true, true, {GUILayout::Height(325)});
                GUILayout::BeginHorizontal();
                for (int team = 0; team < 2; ++team) {
                    GUILayout::BeginVertical({GUILayout::Width(400)});
                    for (int i = 0; i < 20; ++i) {
                        GUILayout::BeginVertical(&GUI::Get()->skin.box, {GUILayout::Width(400)});
                        // With kept rows this is an empty ScoreRow, so no text is built and r
                        // refers to the stored row. Otherwise r refers to this local, which lives
                        // until the end of the loop body and so outlasts the labels that read it.
                        const ScoreRow row = keepRows ? ScoreRow{} : MakeRow(team, i);
                        const ScoreRow& r = keepRows ? rows[team][i] : row;
                        GUILayout::Label(r.name);
                        GUILayout::BeginHorizontal();
                        GUILayout::Label(r.ping, {GUILayout::Width(125)});
                        // Takes up the slack so that kills and deaths sit at the right edge: of
                        // 400, the three labels use 125 + 75 + 75, leaving at most 125.
                        GUILayout::FlexibleSpace();
                        GUILayout::Label(r.kills, {GUILayout::Width(75)});
                        GUILayout::Label(r.deaths, {GUILayout::Width(75)});
                        GUILayout::EndHorizontal();
                        GUILayout::EndVertical();
                    }
                    GUILayout::EndVertical();
                }
                GUILayout::EndHorizontal();
                GUILayout::EndScrollView();
            },
            "");
    }
};

ContextOptions Quiet() {
    ContextOptions o;
    o.echoLog = false;
    o.configFolder = std::filesystem::temp_directory_path() / "sitefall-gui-bench";
    o.dataFolder = o.configFolder;
    return o;
}

// Call it once the timing loop has ended: the meter's total is averaged over all iterations.
void ReportAllocations(benchmark::State& state, const bench::AllocationMeter& meter) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(meter.Take()) / static_cast<double>(state.iterations());
}

void ScoreboardPass(benchmark::State& state, bool keepRows) {
    Context context(Quiet());
    Canvas2D canvas;
    // Nothing is put into the feed, so the passes run without pointer input.
    PointerFeed feed;
    context.AddService<Gui>(context, canvas, feed);
    context.world.CreateNode("sb")->AddComponent<Scoreboard>()->keepRows = keepRows;
    Runner runner(context);
    for (int i = 0; i < 3; ++i)
        runner.Step(1.0f / 60);  // fonts baked, layout cached
    bench::AllocationMeter allocations;
    for (auto _ : state) {
        // Emptied before each pass so that geometry does not pile up from frame to frame; the
        // triangle count after the loop is then that of the last pass alone.
        canvas.Clear();
        runner.Step(1.0f / 60);
        benchmark::DoNotOptimize(canvas.indices().data());
    }
    ReportAllocations(state, allocations);
    state.counters["triangles"] = static_cast<double>(canvas.indices().size() / 3);
}
void BM_ScoreboardGuiPass(benchmark::State& state) {
    ScoreboardPass(state, false);
}
void BM_ScoreboardGuiPassUnchangedRows(benchmark::State& state) {
    ScoreboardPass(state, true);
}
BENCHMARK(BM_ScoreboardGuiPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreboardGuiPassUnchangedRows)->Unit(benchmark::kMicrosecond);

void Hud61(benchmark::State& state, bool changing) {
    Context context(Quiet());
    Canvas2D canvas;
    PointerFeed feed;
    context.AddService<Ui>(context, canvas, feed);
    Node* root = context.world.CreateNode("Canvas");
    root->AddComponent<UiCanvas>();
    std::vector<Text*> texts;
    std::vector<Image*> images;
    for (int i = 0; i < 61; ++i) {
        Node* n = context.world.CreateNode("e" + std::to_string(i), root);
        auto* rt = n->AddComponent<RectTransform>();
        // Places the elements on a grid of eighths, column i % 8 and row i / 8 in whole numbers.
        // Element 10 lands at (0.25, 0.125) and the last, 60, at (0.5, 0.875), so 61 elements fit
        // in eight rows.
        rt->anchorMin =
            rt->anchorMax = {static_cast<float>(i % 8) / 8, static_cast<float>(i / 8) / 8};
        rt->sizeDelta = {120, 40};
        // Every third element is a text: 21 texts and 40 images. Their font sizes run through all
        // four values from 20 to 23.
        if (i % 3 == 0) {
            auto* t = n->AddComponent<Text>();
            t->fontSize = 20 + i % 4;
            texts.push_back(t);
        } else {
            images.push_back(n->AddComponent<Image>());
        }
    }
    // Gives the static run something to draw too, since it never sets the texts again.
    for (Text* t : texts)
        t->text = "$800";
    // Two frames run before the meter starts, which keeps first-time work out of the figures.
    Runner runner(context);
    runner.Step(1.0f / 60);
    runner.Step(1.0f / 60);
    int frame = 0;
    bench::AllocationMeter allocations;
    for (auto _ : state) {
        ++frame;
        // Every value differs from the frame before: the texts cycle through $800 to $899, always
        // four characters, and the images' alpha alternates between 1 on odd frames and 0.5 on
        // even ones.
        if (changing) {
            for (Text* t : texts)
                t->text = "$" + std::to_string(800 + frame % 100);
            for (Image* im : images)
                im->color.a = 0.5f + 0.5f * static_cast<float>(frame % 2);
        }
        canvas.Clear();
        runner.Step(1.0f / 60);
        benchmark::DoNotOptimize(canvas.vertices().data());
    }
    ReportAllocations(state, allocations);
}
void BM_HudUpdate61(benchmark::State& state) {
    Hud61(state, true);
}
void BM_HudStatic61(benchmark::State& state) {
    Hud61(state, false);
}
BENCHMARK(BM_HudUpdate61)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudStatic61)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf
