// The "_RoomController" template: the match controller's node with its siblings (chat,
// scoreboard, buy menu) and its network identity; the lobby's hand-over adds the HUD, the
// options window and the texts, which sit above the match in the module order.
#pragma once

#include <string>

inline constexpr const char* kRoomControllerTemplate = "_RoomController";

namespace sf {
class Context;
}
class RoomController;

// Registers the template process-wide; safe to call more than once.
void RegisterRoomControllerTemplate();
// The controller's sound clips (content paths of the announcer words, round results, cash and
// bomb sounds) and its announcer source, the child "VexmoorX".
void WireRoomControllerSounds(sf::Context& context, RoomController& controller);
