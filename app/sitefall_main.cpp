// The game executable: reads the command line and hands over to the app runner. The match,
// the menus and their start flags plug in here as they arrive.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/AppRunner.h"
#include "app/DemoScene.h"
#include "app/UiSample.h"
#include "platform/engine/Context.h"

int main(int argc, char** argv) {
    CLI::App app{"Sitefall: a team shooter for phones and the desktop"};
    sf::AppOptions options;
    app.add_flag("--headless", options.headless, "Run without a window or sound");
    app.add_option("--frames", options.frames, "Quit after this many frames (0: run until quit)");
    app.add_option("--screenshot", options.screenshotPath,
                   "Write frame N (--frames, default 1) as a PNG file and quit");
    app.add_option("--width", options.width, "Window width in pixels");
    app.add_option("--height", options.height, "Window height in pixels");
    app.add_flag("--fullscreen", options.fullScreen, "Start in full screen");
    app.add_option("--seed", options.seed, "Seed of the random source");
    bool uiSample = false;
    app.add_flag("--ui-sample", uiSample, "Show the sample screen of both UI toolkits");
    CLI11_PARSE(app, argc, argv);

    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    int code = runner.Run(uiSample ? sf::BuildUiSample : sf::BuildDemoScene);
    std::printf("sitefall: ran %d frames\n", runner.context().time.frameCount());
    return code;
}
