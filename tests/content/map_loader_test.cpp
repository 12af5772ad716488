// Loading maps and scenes headless: the nodes, tags and colliders the match looks up are in
// the world, and the navigation mesh baked from each map carries the bots from both spawns to
// both sites and to every waypoint.
#include <gtest/gtest.h>

#include "content/src/ContentFiles.h"
#include "content/src/ContentScenes.h"
#include "content/src/MapChecks.h"
#include "content/src/MapLoader.h"
#include "platform/engine/Context.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/Renderer.h"
#include "tests/harness/TestDevice.h"

namespace sf::content {
namespace {

// Builds scenes from map files in the fixture's context, then inspects the world, the frame given
// to a null render backend and the navigation mesh. The map tests share one order: LoadMapFile
// fills a MapData, BuildMapScene turns it into nodes, and the checks compare the outcome largely
// with that same MapData, so edited maps need few changes here. The rendering tests also add a
// Renderer before building the scene and draw one frame. Two parameterised fixtures derive from
// this one and run once per map name. The remaining tests cover scene switching and refused map
// names.
class ContentContext : public ::testing::Test, protected test::TestDevice {};

TEST_F(ContentContext, LoadedMapHasTheNamedNodesZonesAndColliders) {
    MapData map;
    ASSERT_TRUE(LoadMapFile("Dust2", map, ctx->log));
    MapLoadResult result = BuildMapScene(*ctx, map);
    ASSERT_NE(result.geometryRoot, nullptr);
    World& world = ctx->world;
    Node* refs = world.Find("_ReferencePoints");
    ASSERT_NE(refs, nullptr);
    for (const char* child : {"WelcomeCamera", "Hegrenades", "SpawnPoints", "SpawnPointsNormal"})
        EXPECT_NE(refs->FindChild(child), nullptr) << child;
    // The names count from 1, so the points run from TeamANormal1 to TeamANormal8 and likewise for
    // TeamB. FindChild is given a slash-separated path from the reference node.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_NE(refs->FindChild("SpawnPointsNormal/TeamANormal" + std::to_string(i)), nullptr);
        EXPECT_NE(refs->FindChild("SpawnPointsNormal/TeamBNormal" + std::to_string(i)), nullptr);
    }
    Node* ways = world.Find("AiBotWaY");
    ASSERT_NE(ways, nullptr);
    // Equality catches both a lost waypoint and a stray extra child. The cast avoids comparing
    // signed with unsigned.
    EXPECT_EQ(static_cast<size_t>(ways->childCount()), ChildPoints(map, "AiBotWaY").size());

    // Zones are triggers with their tags; ladders stand upright.
    for (const char* tag : {"A", "B", "Ladder"}) {
        Node* zone = world.FindWithTag(tag);
        ASSERT_NE(zone, nullptr) << tag;
        auto* box = zone->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr) << tag;
        EXPECT_TRUE(box->isTrigger) << tag;
    }
    EXPECT_EQ(world.FindWithTag("Ladder")->up(), Vec3::up());
    // Solid geometry: one collider per shape, surface tags from the materials.
    size_t colliders = 0;
    // Only direct children of the geometry root count, and triggers are passed over, so a map with
    // 40 shapes must give exactly 40 solid colliders.
    for (Node* child : result.geometryRoot->children())
        if (auto* c = child->GetComponent<Collider>(); c && !c->isTrigger) ++colliders;
    EXPECT_EQ(colliders, map.shapes.size());
    EXPECT_FALSE(world.FindAllWithTag("Metal").empty());
    EXPECT_FALSE(world.FindAllWithTag("Walo").empty());
    EXPECT_TRUE(result.navigationBuilt) << result.navigationError;
    EXPECT_NE(Navigation::Of(*ctx).mesh(), nullptr);
}

// Takes its parameter through WithParamInterface because ContentContext already derives from
// testing::Test; TestWithParam would bring in a second Test base.
class RenderedMap : public ContentContext, public ::testing::WithParamInterface<const char*> {
protected:
    // The map of the test's name, loaded and rendered once on the null backend.
    Renderer& LoadAndRender(MapData& map) {
        // The raw pointer has to be taken before the move, since the renderer owns the backend
        // afterwards and the tests still read its counters.
        auto backend = std::make_unique<NullRenderBackend>();
        null = backend.get();
        Renderer& renderer = ctx->AddService<Renderer>(*ctx, std::move(backend));
        EXPECT_TRUE(LoadMapFile(GetParam(), map, ctx->log));
        BuildMapScene(*ctx, map);
        // Starts run before the single frame is drawn, so whatever components set up there is in
        // place when the renderer collects the scene.
        ctx->world.RunStarts();
        renderer.Render();
        return renderer;
    }
    // Not owned, and null until LoadAndRender has run, so tests must call that first.
    NullRenderBackend* null = nullptr;
};

TEST_P(RenderedMap, HandsTheRendererACameraLightsAndEveryShape) {
    MapData map;
    Renderer& renderer = LoadAndRender(map);
    EXPECT_EQ(null->lastCameraCount, 1u);  // the welcome camera
    EXPECT_EQ(null->lastLightCount, map.lights.size());
    // Shapes, drawn ladders and water sheets.
    EXPECT_EQ(null->lastItemCount, map.shapes.size() + map.ladders.size() + map.water.size());
    EXPECT_EQ(renderer.lastFrame().cameras.size(), 1u);
    EXPECT_EQ(renderer.ambientLight, map.environment.ambient);
    // Each map's look stays its own.
    auto material = renderer.FindMaterial(map.name + "/" + map.materials[0].name);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->color, map.materials[0].color);
}

// Textures, sky, fog, the sun's shadow and the water come from the file and reach the frame.
TEST_P(RenderedMap, DrawsItsTexturesSkyFogShadowAndWater) {
    MapData map;
    Renderer& renderer = LoadAndRender(map);
    const FrameScene& frame = renderer.lastFrame();

    for (const auto& m : map.materials) {
        auto material = renderer.FindMaterial(map.name + "/" + m.name);
        ASSERT_NE(material, nullptr) << m.name;
        EXPECT_EQ(material->rim, 0) << m.name;  // walls take no rim light
        // Neon strips glow in plain colour; every other surface is textured.
        EXPECT_EQ(m.texture.empty(), m.emissive) << m.name;
        // Untextured materials end their checks here; the ones below dereference mainTexture.
        if (m.texture.empty()) {
            EXPECT_EQ(material->mainTexture, nullptr) << m.name;
            continue;
        }
        ASSERT_NE(material->mainTexture, nullptr) << m.name;
        // Looks the texture up again by its prefixed name, which shows that the material uses the
        // one registered with the renderer.
        EXPECT_EQ(material->mainTexture, renderer.FindTexture("surfaces/" + m.texture));
        EXPECT_TRUE(material->mainTexture->mipmaps) << m.name;
    }

    ASSERT_TRUE(frame.sky.present);
    EXPECT_EQ(frame.sky.horizon, map.environment.sky);
    EXPECT_EQ(frame.sky.zenith, map.environment.skyTop);
    EXPECT_EQ(frame.sky.fogColor, map.environment.sky);  // fog in the sky's colour
    EXPECT_GT(frame.sky.fogDensity, 0);
    // One shadow-casting directional light is enough; other lights may be present without failing
    // the test.
    bool shadowSun = false;
    for (const auto& l : frame.lights)
        shadowSun = shadowSun || (l.type == sf::LightType::Directional && l.shadows);
    EXPECT_TRUE(shadowSun);

    // Tallied over the whole frame and compared after the loop. Because closed must equal the
    // number of items, a single open mesh fails the test.
    size_t water = 0, closed = 0, receiversOnly = 0;
    for (const DrawItem& item : frame.items) {
        if (item.material->water) {
            ++water;
            EXPECT_TRUE(item.material->transparent);
            EXPECT_NE(item.material->mainTexture, nullptr);
        }
        closed += item.mesh->closed ? 1 : 0;
        receiversOnly += item.castShadows ? 0 : 1;
    }
    EXPECT_EQ(water, map.water.size());
    EXPECT_EQ(closed, frame.items.size());  // boxes, ramps, stairs, columns, ladders, sheets
    EXPECT_LE(receiversOnly, 1u);           // at most the open ground
}

INSTANTIATE_TEST_SUITE_P(AllMaps, RenderedMap,
                         ::testing::Values("Dust2", "Sonic", "MorningStar", "Polo", "PoolDay",
                                           "SnowPool"));

class NavigationOfMap : public ContentContext, public ::testing::WithParamInterface<const char*> {};

TEST_P(NavigationOfMap, BotsReachBothSitesAndEveryWaypoint) {
    MapData map;
    ASSERT_TRUE(LoadMapFile(GetParam(), map, ctx->log));
    MapLoadResult result = BuildMapScene(*ctx, map);
    // Must be fatal, because the next statement dereferences the mesh pointer.
    ASSERT_TRUE(result.navigationBuilt) << result.navigationError;
    const NavMesh& nav = *Navigation::Of(*ctx).mesh();
    // Search extents for snapping a point to the mesh: 0.6 on x and z but 1.0 on y, so height may
    // be off by more than the ground position.
    const Vec3 near{0.6f, 1.0f, 0.6f};
    auto onMesh = [&](Vec3 p) {
        Vec3 q;
        return nav.SamplePosition(p, q, near);
    };
    // Order matters: the SpawnPointsNormal entries go in first, and the site check takes
    // starts.front() and starts[8] as one point per team. That relies on the group listing eight
    // points of one team before the other's.
    std::vector<Vec3> starts;
    for (const char* group : {"SpawnPointsNormal", "SpawnPoints"})
        for (const auto& p : ChildPoints(map, group)) {
            EXPECT_TRUE(onMesh(p.position)) << p.name;
            starts.push_back(p.position);
        }
    // FindPath needs somewhere to write its corners; the tests look only at whether it succeeds,
    // so one vector serves all calls.
    std::vector<Vec3> corners;
    for (const auto& t : map.triggers) {
        if (t.tag != "A" && t.tag != "B") continue;
        // A trigger's position is its centre, so half the height is taken off to reach its base:
        // centre y 1.5 with height 3 gives 0.
        Vec3 floor = t.position - Vec3(0, t.size.y * 0.5f, 0);
        // One point of each team's spawn area is enough: the area is open ground.
        for (Vec3 from : {starts.front(), starts[8]})
            EXPECT_TRUE(nav.FindPath(from, floor, corners))
                << "site " << t.tag << " from " << ToString(from);
    }
    // Each waypoint must lie near the mesh and also be reachable, since a point on an isolated
    // patch would pass the first check alone.
    for (const auto& w : ChildPoints(map, "AiBotWaY")) {
        EXPECT_TRUE(onMesh(w.position)) << w.name;
        EXPECT_TRUE(nav.FindPath(starts.front(), w.position, corners)) << w.name;
    }
}

INSTANTIATE_TEST_SUITE_P(AllMaps, NavigationOfMap,
                         ::testing::Values("Dust2", "Sonic", "MorningStar", "Polo", "PoolDay",
                                           "SnowPool"));

TEST_F(ContentContext, RegisteredScenesLoadByNameAndBuildIndex) {
    RegisterContentScenes();
    // Counts the setup's runs, so the test can tell that loading the menu calls it exactly once.
    int menuSetups = 0;
    AddSceneSetup("Menu", [&](Context& c) {
        ++menuSetups;
        EXPECT_NE(c.world.Find("MenuButtons"), nullptr);  // nodes exist before the setup runs
    });
    for (const auto& name : MatchMapNames())
        EXPECT_TRUE(ctx->scenes.Has(name)) << name;
    // Build index 2 is the menu: loading it must run the setup added under the name "Menu" and
    // create ConnectMenu.
    ASSERT_TRUE(ctx->scenes.LoadNow(2));
    EXPECT_EQ(menuSetups, 1);
    EXPECT_NE(ctx->world.Find("ConnectMenu"), nullptr);
    ASSERT_TRUE(ctx->scenes.LoadNow("Sonic"));
    EXPECT_EQ(ctx->world.Find("ConnectMenu"), nullptr);  // the menu went with the load
    EXPECT_NE(ctx->world.Find("_ReferencePoints"), nullptr);
    for (int index : {0, 1, 3})
        EXPECT_TRUE(ctx->scenes.LoadNow(index)) << index;
    // Checked after all the loads, so an error logged by a load that still returned true fails the
    // test.
    for (const auto& line : ctx->log.lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST(ContentFiles, RefusesMapNamesThatAreNotPlainNames) {
    Log log;
    log.SetEcho(false);
    // Searches every line held in the log, so the loop below clears it after each name; otherwise
    // an earlier refusal could satisfy the next check.
    auto logged = [&](const std::string& part) {
        for (const auto& line : log.lines())
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    };
    MapData map;
    // Covers a parent path, an absolute path, an empty name, a file extension and a space.
    for (const char* name : {"../weapons/TeamA", "/etc/passwd", "", "Dust2.json", "a b"}) {
        EXPECT_FALSE(LoadMapFile(name, map, log)) << name;
        EXPECT_TRUE(logged("Map name refused")) << name;
        log.Clear();
    }
    // A plain name gets past the name check and fails only at reading, hence the different
    // message.
    EXPECT_FALSE(LoadMapFile("NoSuchMap", map, log));
    EXPECT_TRUE(logged("cannot read"));
}

}  // namespace
}  // namespace sf::content
