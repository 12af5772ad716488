// The settings screen of the menu (screen 8 of the menu's switcher), with its three tabs.
#pragma once

namespace sf {
class Context;
class Node;
}  // namespace sf
class SettingsUI;
class UIManager;
class xmlReader;

namespace sf::app {

// Builds the screen on the canvas "Settings", as its node "Screen", hidden until the switcher
// shows it; its back
// button returns to the switcher's screen 0, the main menu.
SettingsUI* BuildSettingsScreen(Context& ctx, UIManager* screens, xmlReader* texts);

}  // namespace sf::app
