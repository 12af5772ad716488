// The contact sheet of the generated content (see ContactSheet.h).
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/AppRunner.h"
#include "app/ContactSheet.h"

// Parses the options, starts the runner, and builds either the full sheet or one weapon's view in
// the callback given to Run. Returns 1 if the start fails or the weapon has no model, otherwise
// the code from Run.
int main(int argc, char** argv) {
    CLI::App app{"Sitefall contact sheet: every weapon model and effect in one picture"};
    sf::AppOptions options;
    options.frames = 6;  // a few frames, so the effects have thrown their particles
    options.width = 1500;
    options.height = 1100;
    // Empty means the full sheet.
    std::string weapon;
    app.add_option("--view", weapon, "Show this weapon's first-person view model instead");
    app.add_option("--screenshot", options.screenshotPath, "Write the picture as a PNG and quit");
    app.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(1, 16384));
    app.add_option("--height", options.height, "Window height in pixels")
        ->check(CLI::Range(1, 16384));
    app.add_flag("--headless", options.headless, "Run without a window (no picture)");
    CLI11_PARSE(app, argc, argv);

    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    // Starts true because only the weapon view can fail; it is set inside the callback and so is
    // read only after Run has returned.
    bool built = true;
    int code = runner.Run([&](sf::Context& ctx) {
        if (weapon.empty())
            sf::BuildContactSheet(ctx);
        else
            built = sf::BuildWeaponView(ctx, weapon);
    });
    if (!built) {
        std::fprintf(stderr, "sitefall_sheet: no model for the weapon %s\n", weapon.c_str());
        return 1;
    }
    return code;
}
