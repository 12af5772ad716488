// Costs of firing on a real map (Dust2's colliders): one bullet ray that passes a wall and
// looks behind it, a full 30-round burst of a rifle (sound, flash, casing, ray, spread), and
// one grenade leaving the hand (the thrown copy built, placed and pushed).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/src/ContentFiles.h"
#include "content/src/MapData.h"
#include "content/src/MapLoader.h"
#include "effects/EffectTemplates.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Runner.h"
#include "platform/physics/PhysicsWorld.h"
#include "player/PlayerTemplate.h"
#include "weapons/FPSWeapon.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/PlayerWeapons.h"

namespace {

using namespace sf;

struct Range {
    std::unique_ptr<Context> ctx;
    std::unique_ptr<Runner> runner;
    WeaponSet entry;
    Node* camera = nullptr;
    FPSWeapon* weapon = nullptr;
};

std::unique_ptr<Range> MakeRange() {
    auto range = std::make_unique<Range>();
    ContextOptions options;
    auto folder = std::filesystem::temp_directory_path() / "sitefall-weapons-bench";
    options.configFolder = folder;
    options.dataFolder = folder;
    options.echoLog = false;
    range->ctx = std::make_unique<Context>(options);
    Context& ctx = *range->ctx;
    Context::SetCurrent(&ctx);
    PhysicsWorld::Of(ctx);
    RegisterEffectTemplates();
    content::MapData map;
    if (content::LoadMapFile("Dust2", map, ctx.log)) content::BuildMapScene(ctx, map);
    range->runner = std::make_unique<Runner>(ctx);
    Node* set = ctx.world.CreateNode("Set");
    auto* loadout = set->AddComponent<PlayerWeapons>();
    loadout->SetEnabled(false);
    range->camera = ctx.world.CreateNode("Camera", set);
    range->camera->SetPosition({0, 1.7f, 0});
    loadout->playerCamera = range->camera;
    Node* gun = ctx.world.CreateNode("AK47", range->camera);
    range->weapon = gun->AddComponent<FPSWeapon>();
    range->entry.fireType = FireType::MachineGun;
    range->entry.fireRate = 0.1f;
    range->entry.bulletsPerClip = 30;
    range->weapon->wSettings = &range->entry;
    range->weapon->playerWeapons = loadout;
    range->weapon->casingPrefab = kCasingTemplate;
    range->weapon->casingSpawnPoints.push_back(ctx.world.CreateNode("CasingPoint", gun));
    range->weapon->Deploy();
    range->runner->Step(0.02f);
    return range;
}

// Lets the spawned impacts and casings run out so the world stays the size of a match.
void Settle(Range& range) {
    std::vector<Node*> spawned;
    for (Node* n : range.ctx->world.roots())
        if (n->name.find("(Clone)") != std::string::npos) spawned.push_back(n);
    for (Node* n : spawned)
        range.ctx->world.Destroy(n);
    range.runner->Step(0.02f);
}

void BM_ShootBulletWithPenetration(benchmark::State& state) {
    auto range = MakeRange();
    Random random(5);
    // Rays across the map from its middle at eye height; most strike a wall and look behind.
    std::vector<Vec3> directions;
    for (int i = 0; i < 256; ++i)
        directions.push_back(
            {random.Range(-1.0f, 1.0f), random.Range(-0.05f, 0.05f), random.Range(-1.0f, 1.0f)});
    size_t k = 0;
    int penetrated = 0, shots = 0;
    for (auto _ : state) {
        range->weapon->lastShot = {};
        range->weapon->ShootBullet(range->camera->position(), directions[k] * 100);
        penetrated += range->weapon->lastShot.penetrated ? 1 : 0;
        ++shots;
        if (++k == directions.size()) {
            k = 0;
            state.PauseTiming();
            Settle(*range);
            state.ResumeTiming();
        }
    }
    state.counters["shots/s"] = benchmark::Counter(shots, benchmark::Counter::kIsRate);
    state.counters["penetrating share"] = shots ? double(penetrated) / shots : 0;
}
BENCHMARK(BM_ShootBulletWithPenetration);

// Times `act` once per iteration and clears what it spawned between iterations, untimed.
template <typename Act>
void TimeSettled(benchmark::State& state, Range& range, const char* rateName, Act act) {
    for (auto _ : state) {
        act();
        state.PauseTiming();
        Settle(range);
        state.ResumeTiming();
    }
    state.counters[rateName] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ThirtyRoundBurst(benchmark::State& state) {
    auto range = MakeRange();
    TimeSettled(state, *range, "bursts/s", [&] {
        range->weapon->bulletsLeft = 30;
        range->weapon->bulletSpread = 0;
        for (int i = 0; i < 30; ++i)
            range->weapon->FireOneShot();
    });
}
BENCHMARK(BM_ThirtyRoundBurst);

// The frame a grenade leaves the hand: what the thrown copy costs on every client.
void BM_GrenadeThrow(benchmark::State& state) {
    auto range = MakeRange();
    RegisterGrenadeTemplates();
    FPSWeapon& hand = *range->weapon;
    hand.Grenade = kGrenadeTemplate;
    hand.ThrowPoint = range->camera;
    hand.ForwardThrowForce = 4;
    hand.UpwardThrowForce = 2;
    hand.GrenadeShootm();  // the shared materials and meshes are made once
    TimeSettled(state, *range, "throws/s", [&] { hand.GrenadeShootm(); });
}
BENCHMARK(BM_GrenadeThrow);

size_t CountNodes(const Node* node) {
    size_t n = 1;
    for (const Node* child : node->children())
        n += CountNodes(child);
    return n;
}

// The player template now carries both teams' view and held models: what one spawn costs.
void BM_BuildPlayer(benchmark::State& state) {
    auto range = MakeRange();
    Context& ctx = *range->ctx;
    BuildPlayer(ctx);  // decodes the shared clips and sounds once
    double nodes = 0;
    for (auto _ : state) {
        Node* player = BuildPlayer(ctx);
        state.PauseTiming();
        nodes = static_cast<double>(CountNodes(player));
        ctx.world.Destroy(player);
        range->runner->Step(0.02f);
        state.ResumeTiming();
    }
    state.counters["players/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildPlayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
