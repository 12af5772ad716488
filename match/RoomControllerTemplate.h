// The "_RoomController" template: the match controller's node with its siblings (chat,
// scoreboard, buy menu) and its network identity; the lobby's hand-over adds the HUD, the
// options window and the texts, which sit above the match in the module order.
#pragma once

#include <string>

inline constexpr const char* kRoomControllerTemplate = "_RoomController";

// Registers the template process-wide; safe to call more than once.
void RegisterRoomControllerTemplate();
