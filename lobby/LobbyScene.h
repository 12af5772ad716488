// Puts the lobby into the menu scene: the "ConnectMenu" node of the menu gets its texts, its
// sound source and the lobby with the offered maps and their preview pictures.
#pragma once

namespace sf {
class Context;
}

class ConnectMenu;

// Registers the menu scene's lobby set-up; call once at start-up (again is harmless).
void AddLobbyToMenuScene();
// The set-up itself, on the scene now in the context (tests call it on a scene of their own).
ConnectMenu* SetUpLobby(sf::Context& context);
