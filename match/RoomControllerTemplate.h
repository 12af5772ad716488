// The "_RoomController" template: the match controller's node with its siblings (HUD, chat,
// scoreboard, buy menu, options, texts) and its network identity.
#pragma once

#include <string>

inline constexpr const char* kRoomControllerTemplate = "_RoomController";

// Registers the template process-wide; safe to call more than once.
void RegisterRoomControllerTemplate();
