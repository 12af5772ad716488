// Costs of the physics and navigation work a match does each frame: ray casts in a scene of
// 2,000 boxes, one character move, one path query.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace sf;

// The context is made current before it is handed back, because Physics::Raycast in the ray bench
// is called without one. The caller owns the context and keeps it alive for its whole run.
std::unique_ptr<Context> MakeContext() {
    ContextOptions options;
    auto folder = std::filesystem::temp_directory_path() / "sitefall-physics-bench";
    options.configFolder = folder;
    options.dataFolder = folder;
    options.echoLog = false;
    auto ctx = std::make_unique<Context>(options);
    Context::SetCurrent(ctx.get());
    return ctx;
}

void AddBox(Context& ctx, Vec3 at, Vec3 size) {
    Node* n = ctx.world.CreateNode("Box");
    n->SetPosition(at);
    n->AddComponent<BoxCollider>()->size = size;
}

// 2,000 boxes of 1 m scattered over a 200 m square, 0..10 m high, and a floor.
void Scatter(Context& ctx) {
    // The fixed seed, with braced arguments that C++ evaluates left to right, places the boxes
    // alike in each run, so timings stay comparable.
    Random random(7);
    // Centred at -0.5 with a height of 1, the floor has its top at y = 0.
    AddBox(ctx, {0, -0.5f, 0}, {220, 1, 220});
    for (int i = 0; i < 2000; ++i)
        AddBox(ctx,
               {random.Range(-100.0f, 100.0f), random.Range(0.0f, 10.0f),
                random.Range(-100.0f, 100.0f)},
               {1, 1, 1});
}

void BM_RaycastAmong2000Boxes(benchmark::State& state) {
    auto ctx = MakeContext();
    Scatter(*ctx);
    Random random(11);
    // One step before the timed loop keeps the world's first pass over the new boxes out of the
    // figures.
    PhysicsWorld::Of(*ctx).PhysicsStep(0.02f);
    int hits = 0;
    for (auto _ : state) {
        // Origins stay 10 m inside the scattered square at 1.7 m up, and the small vertical range
        // keeps most rays close to level, so they run through the boxes. Drawing the random
        // numbers is part of the timed work.
        Vec3 origin{random.Range(-90.0f, 90.0f), 1.7f, random.Range(-90.0f, 90.0f)};
        Vec3 dir{random.Range(-1.0f, 1.0f), random.Range(-0.2f, 0.2f), random.Range(-1.0f, 1.0f)};
        hits += Physics::Raycast(origin, dir, 150) ? 1 : 0;
    }
    // A rate counter divides by measured time, here the benchmark thread's CPU time, since
    // UseRealTime is not asked for.
    state.counters["rays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAmong2000Boxes);

void BM_CharacterMove(benchmark::State& state) {
    auto ctx = MakeContext();
    Scatter(*ctx);
    Node* n = ctx->world.CreateNode("Player");
    n->SetPosition({0, 0.1f, 0});
    auto* cc = n->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    PhysicsWorld::Of(*ctx).PhysicsStep(0.02f);
    float angle = 0;
    for (auto _ : state) {
        // The heading turns 0.05 rad a call while the move is 6 * 0.02 = 0.12 m, so an unhindered
        // walk circles with a radius of about 0.12 / 0.05 = 2.4 m and stays among the boxes. The
        // -2 presses the character 0.04 m down per call, which keeps the floor in play.
        angle += 0.05f;
        cc->Move(Vec3(std::sin(angle) * 6, -2, std::cos(angle) * 6) * 0.02f);
    }
}
BENCHMARK(BM_CharacterMove);

void BM_PathQuery(benchmark::State& state) {
    // A 100 m floor with a grid of 1.5 m pillars every 6 m: paths weave between them.
    NavGeometry geometry;
    // Appends one box from its centre and half extents. The bits of i pick the corner's side: 1
    // for x, 2 for y, 4 for z, so corner 5 is +x, -y, +z.
    auto box = [&](Vec3 c, Vec3 h) {
        // Taken before the corners are added, so the face indices point at this box's own eight
        // vertices.
        int base = static_cast<int>(geometry.vertices.size());
        for (int i = 0; i < 8; ++i)
            geometry.vertices.push_back({c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                                         c.z + ((i & 4) ? h.z : -h.z)});
        // All six quads turn the same way as seen from outside; reordering one would flip that
        // face against the rest.
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (auto& f : faces)
            geometry.indices.insert(
                geometry.indices.end(),
                {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    };
    box({0, -0.5f, 0}, {50, 0.5f, 50});
    // 15 positions per axis give 225 pillars, standing from y = 0 to 3 with 4.5 m gaps between
    // them.
    for (int x = -42; x <= 42; x += 6)
        for (int z = -42; z <= 42; z += 6)
            box({float(x), 1.5f, float(z)}, {0.75f, 1.5f, 0.75f});
    auto mesh = NavMesh::Build(geometry, {});
    if (!mesh) {
        state.SkipWithError("navigation mesh did not build");
        return;
    }
    Random random(5);
    std::vector<Vec3> corners;
    size_t found = 0;
    for (auto _ : state) {
        // End points lie on the floor's top, 5 m or more from its edge, but may fall inside a
        // pillar's footprint; the found share shows how many queries gave a path.
        Vec3 a{random.Range(-45.0f, 45.0f), 0, random.Range(-45.0f, 45.0f)};
        Vec3 b{random.Range(-45.0f, 45.0f), 0, random.Range(-45.0f, 45.0f)};
        found += mesh->FindPath(a, b, corners) ? 1 : 0;
    }
    state.counters["found share"] =
        static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQuery);

}  // namespace
