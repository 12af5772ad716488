// Shows one match map through the welcome camera, or from a spawn at eye height with a rifle in
// view: the map as the loader builds it, with the grenade spots at their points and bots of both
// teams on bomb-round spawn points.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/AppRunner.h"
#include "bots/BotTemplates.h"
#include "content/src/ContentFiles.h"
#include "content/src/ContentScenes.h"
#include "content/src/MapLoader.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Models.h"
#include "platform/render/Renderer.h"
#include "weapons/GrenadeSpotTemplate.h"

namespace {

// The objects a match adds to the map: grenade spots everywhere the map asks for them, and
// one bot per team where the bomb rounds start.
void PlaceMatchObjects(sf::Context& ctx) {
    sf::Node* refs = ctx.world.Find("_ReferencePoints");
    if (!refs) return;
    if (sf::Node* spots = refs->FindChild("Hegrenades"))
        for (sf::Node* spot : spots->children())
            ctx.templates.Instantiate(kGrenadeSpotTemplate, spot->position(), spot->rotation());
    const char* bots[][2] = {{kBotTemplateA, "SpawnPointsNormal/TeamANormal1"},
                             {kBotTemplateB, "SpawnPointsNormal/TeamBNormal1"},
                             {kBotTemplateB, "SpawnPointsNormal/TeamBNormal2"},
                             {kBotTemplateB, "SpawnPointsNormal/TeamBNormal4"}};
    for (const auto& [name, point] : bots)
        if (sf::Node* p = refs->FindChild(point))
            ctx.templates.Instantiate(name, p->position(), p->rotation());
}

// The view of a player of team B standing on the second row of the bomb-round spawns: eye
// height, the way the spawn faces, a rifle held in the lower right of the view.
void UseSpawnView(sf::Context& ctx) {
    sf::Node* spawn = ctx.world.Find("TeamBNormal7");
    if (!spawn) return;
    sf::Node* welcome = ctx.world.Find("WelcomeCamera");
    sf::Color sky = {0.5f, 0.6f, 0.7f, 1};
    if (auto* c = welcome ? welcome->GetComponent<sf::Camera>() : nullptr) {
        sky = c->backgroundColor;
        c->SetEnabled(false);
    }
    sf::Node* eye = ctx.world.CreateNode("SpawnEye");
    eye->tag = "MainCamera";
    eye->SetLocalPosition(spawn->position() + sf::Vec3(0, 1.7f, 0));
    eye->SetLocalRotation(spawn->rotation());
    auto* camera = eye->AddComponent<sf::Camera>();
    camera->nearClipPlane = 0.05f;
    camera->backgroundColor = sky;
    auto* renderer = ctx.GetService<sf::Renderer>();
    if (!renderer) return;
    auto metal = renderer->GetMaterial("Mapshot/Rifle");
    metal->color = {0.14f, 0.14f, 0.15f, 1};
    sf::Node* rifle = sf::Models::BuildRifle(ctx, "Rifle", metal);
    rifle->SetParent(eye, false);
    rifle->SetLocalPosition({0.22f, -0.25f, 0.35f});
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sitefall map viewer: one match map through its welcome camera"};
    sf::AppOptions options;
    options.frames = 2;
    std::string map;
    app.add_option("--map", map, "Match map to show")
        ->required()
        ->check(CLI::IsMember(sf::content::MatchMapNames()));
    app.add_flag("--headless", options.headless, "Run without a window (no screenshot)");
    app.add_option("--frames", options.frames, "Quit after this many frames (0: run until quit)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--screenshot", options.screenshotPath,
                   "Write frame N (--frames) as a PNG file and quit");
    app.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(1, 16384));
    app.add_option("--height", options.height, "Window height in pixels")
        ->check(CLI::Range(1, 16384));
    std::string view = "overview";
    app.add_option("--view", view, "overview: the welcome camera; spawn: a team B spawn")
        ->check(CLI::IsMember({"overview", "spawn"}))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    RegisterBotTemplates();
    RegisterGrenadeSpotTemplate();
    bool loaded = false;
    int code = runner.Run([&](sf::Context& ctx) {
        sf::content::MapData data;
        if (!sf::content::LoadMapFile(map, data, ctx.log)) {
            ctx.quitRequested = true;
            return;
        }
        sf::content::MapLoadResult result = sf::content::BuildMapScene(ctx, data);
        if (!result.navigationBuilt)
            ctx.log.Warning("mapshot: no navigation mesh: " + result.navigationError);
        PlaceMatchObjects(ctx);
        if (view == "spawn") UseSpawnView(ctx);
        loaded = true;
    });
    if (!loaded) {
        std::fprintf(stderr, "sitefall_mapshot: the map %s could not be loaded\n", map.c_str());
        return 1;
    }
    return code;
}
