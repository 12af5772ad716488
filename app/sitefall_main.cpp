// The game executable. For now it starts the engine with its frame loop; the match, the
// window and the menus plug in here as they arrive.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"

int main(int argc, char** argv) {
    CLI::App app{"Sitefall: a team shooter for phones and the desktop"};
    bool headless = false;
    int frames = 0;
    uint64_t seed = 0x5173FA11u;
    app.add_flag("--headless", headless, "Run without a window or sound");
    app.add_option("--frames", frames, "Quit after this many frames (0: run until quit)");
    app.add_option("--seed", seed, "Seed of the random source");
    CLI11_PARSE(app, argc, argv);

    sf::ContextOptions options;
    options.seed = seed;
    sf::Context context(options);
    sf::Runner runner(context);
    runner.Run(60, frames);
    std::printf("sitefall: ran %d frames\n", context.time.frameCount());
    return 0;
}
