// Nicknames are made unique within a room by the joining client: a nickname that another
// player of the room already has gets a number appended (" Player " -> " Player2 "), so that
// texts naming a player ("C4Who", feeds, labels) point at one player only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The nickname to use in a room whose other players have `taken`; `padded` carries one space on
// each side. The number tried first is the player's own (unique in the room), then the next
// free one. The result keeps within `maxBytes`, shortening the name before the number.
std::string UniqueNickname(const std::string& padded, int ownNumber,
                           const std::vector<std::string>& taken, size_t maxBytes);
