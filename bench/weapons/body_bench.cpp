// Costs of the third-person bodies and the thrown weapons on Dust2's colliders: one frame of
// ten remote soldiers walking (clip choice, the spine aim and the clip player), with the heap
// allocations such a frame makes; one flashbang's blind test of a player (four lines of sight);
// one grenade's explosion among ten players.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/AllocationCount.h"
#include "content/src/ContentFiles.h"
#include "content/src/MapData.h"
#include "content/src/MapLoader.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Runner.h"
#include "platform/engine/Templates.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerTemplate.h"
#include "weapons/FPSController.h"
#include "weapons/FlashBang.h"
#include "weapons/Grenade.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace {

using namespace sf;

constexpr float kFrame = 1.0f / 60;
constexpr int kBodies = 10;

struct Field {
    std::unique_ptr<Context> ctx;
    std::unique_ptr<Runner> runner;
    std::vector<Node*> players;
    std::vector<SoldierAnimation*> bodies;
};

// Ten player objects on Dust2 whose bodies are set up as remote copies' and walk in a line.
std::unique_ptr<Field> MakeField(bool setUp = true) {
    auto field = std::make_unique<Field>();
    ContextOptions options;
    auto folder = std::filesystem::temp_directory_path() / "sitefall-body-bench";
    options.configFolder = folder;
    options.dataFolder = folder;
    options.echoLog = false;
    field->ctx = std::make_unique<Context>(options);
    Context& ctx = *field->ctx;
    Context::SetCurrent(&ctx);
    PhysicsWorld::Of(ctx);
    ctx.AddService<AnimationSystem>(ctx);
    RegisterPlayerTemplate();
    RegisterGrenadeTemplates();
    content::MapData map;
    if (content::LoadMapFile("Dust2", map, ctx.log)) content::BuildMapScene(ctx, map);
    field->runner = std::make_unique<Runner>(ctx);
    for (int i = 0; i < kBodies; ++i) {
        Node* root = ctx.templates.Instantiate(kPlayerTemplateName, {i * 1.5f, 0.1f, 0});
        auto* pn = root->GetComponent<PlayerNetwork>();
        pn->SetEnabled(false);
        root->GetComponent<FPSController>()->SetEnabled(false);
        auto* weapons = pn->WeaponC->GetComponent<PlayerWeapons>();
        weapons->SetEnabled(false);
        weapons->QuickSetup(false);
        pn->PlayerC->SetActive(true);
        auto* body = pn->PlayerC->GetComponent<SoldierAnimation>();
        if (setUp) {
            body->playerWeapons = weapons;
            body->Setup();
            body->isMoving = true;
        }
        field->players.push_back(root);
        field->bodies.push_back(body);
    }
    return field;
}

void WalkOneFrame(Field& f) {
    for (Node* root : f.players)
        root->SetPosition(root->position() + Vec3(0, 0, 4 * kFrame));
    f.runner->Step(kFrame);
}

// The same frame with the bodies never set up: what the map, physics and clip players cost
// without the body animation.
void BM_TenRemoteBodiesWalking(benchmark::State& state) {
    const bool animated = state.range(0) != 0;
    auto field = MakeField(animated);
    for (int i = 0; i < 60; ++i)
        WalkOneFrame(*field);  // past the set-up and the first cross-fades
    uint64_t allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        bench::AllocationMeter meter;
        WalkOneFrame(*field);
        allocations += meter.Take();
        ++frames;
    }
    state.counters["allocations/frame"] = frames ? double(allocations) / frames : 0;
    state.counters["walking"] =
        field->bodies[0]->previousAnimationPlayed == "standing_walk_front" ? 1 : 0;
}
BENCHMARK(BM_TenRemoteBodiesWalking)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FlashBlindTest(benchmark::State& state) {
    auto field = MakeField();
    Node* viewer = field->players[0];
    Node* flash = field->ctx->world.CreateNode("Flash");
    flash->SetPosition(viewer->position() + Vec3(3, 1.5f, 12));
    int64_t seen = 0, tests = 0;
    for (auto _ : state) {
        seen += FlashBang::Sees(flash->position(), viewer->position() + Vec3(0, 1.6f, 0),
                                Vec3::forward(), viewer, flash);
        ++tests;
    }
    state.counters["tests/s"] = benchmark::Counter(double(tests), benchmark::Counter::kIsRate);
    state.counters["seen share"] = tests ? double(seen) / tests : 0;
}
BENCHMARK(BM_FlashBlindTest);

void BM_GrenadeExplosionAmongTenPlayers(benchmark::State& state) {
    auto field = MakeField();
    for (auto _ : state) {
        state.PauseTiming();
        Node* n = field->ctx->templates.Instantiate(GrenadeTemplateFor(2), {7, 0.5f, 3});
        auto* grenade = n->GetComponent<Grenade>();
        grenade->timeLeft = 0;
        n->GetComponent<Rigidbody>()->isKinematic = true;
        state.ResumeTiming();
        grenade->Update();
        state.PauseTiming();
        field->ctx->world.Destroy(n);
        field->runner->Step(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GrenadeExplosionAmongTenPlayers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
