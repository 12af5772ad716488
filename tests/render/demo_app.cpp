// The demo scene behind the game's own app runner and its --screenshot and --frames flags, so
// the screenshot test does not depend on what the game shows at start.
#include <CLI/CLI.hpp>

#include "app/AppRunner.h"
#include "app/DemoScene.h"

int main(int argc, char** argv) {
    CLI::App app{"Sitefall render demo"};
    sf::AppOptions options;
    app.add_flag("--headless", options.headless, "Run without a window or sound");
    app.add_option("--frames", options.frames, "Quit after this many frames");
    app.add_option("--screenshot", options.screenshotPath, "Write frame N as a PNG file");
    app.add_option("--width", options.width, "Window width in pixels");
    app.add_option("--height", options.height, "Window height in pixels");
    CLI11_PARSE(app, argc, argv);
    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    return runner.Run(sf::BuildDemoScene);
}
