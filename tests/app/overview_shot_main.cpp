// A test tool: takes the picture of a map as its overview camera shows it before anyone
// spawns (the map scene alone, no network), for the game's screenshot test to compare with.
#include <CLI/CLI.hpp>

#include "app/AppRunner.h"
#include "app/GameSession.h"
#include "platform/engine/Context.h"

int main(int argc, char** argv) {
    CLI::App app{"overview_shot: the picture of a map's overview camera"};
    sf::AppOptions options;
    std::string map = "Dust2";
    app.add_option("--map", map, "Map to show")->capture_default_str();
    app.add_option("--screenshot", options.screenshotPath, "PNG file to write")->required();
    app.add_option("--frames", options.frames, "Frame to take")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    if (options.frames <= 0) options.frames = 3;

    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    bool loaded = false;
    int code = runner.Run([&](sf::Context& context) {
        sf::app::RegisterGameContent();
        loaded = context.scenes.LoadNow(map);
    });
    return loaded ? code : 1;
}
