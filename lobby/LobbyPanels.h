// The lobby's retained panels, built in code: the loading screen of a join (map picture, name
// and rules), the level strip (level, kills to the next one, the reward countdown) and the
// level-up notice. They are handed to the lobby's panel fields.
#pragma once

namespace sf {
class Context;
}

class ConnectMenu;

void BuildLobbyPanels(sf::Context& context, ConnectMenu& menu);
