// The "_RoomController" template: the match controller's node with its siblings (HUD, chat,
// scoreboard, buy menu, options, texts) and its network identity.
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
