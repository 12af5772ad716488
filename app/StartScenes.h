// The retained screens of the fixed scenes, built when each scene has loaded: the splash
// (logo, device check, its message panel), the loading screen (progress bar and spinner), the
// main menu (MenuScene.h) and the case screen (CaseScreen.h).
#pragma once

#include <string>

namespace sf {
class Context;
}

namespace sf::app {

// What the start scenes need to know of this run; the game session keeps one in the context.
struct StartSceneSettings {
    // A relay elsewhere was named: the splash then asks for a network.
    bool remoteRelay = false;
    // Minimum system memory for the splash's check, in megabytes.
    int deviceMem = 1024;
    // A menu window to open as soon as the menu shows: "profile", "options" or "credits".
    std::string menuWindow;
};

// Registers the builders with the content scenes (once per process).
void RegisterStartScenes();

void BuildSplashScreen(Context& ctx);
void BuildLoadingScreen(Context& ctx);

}  // namespace sf::app
