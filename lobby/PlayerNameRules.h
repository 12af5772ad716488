// What a player name may be, wherever it is typed (the profile window, the name field, the
// command line): surrounding spaces are dropped; what is left must not be empty, hold at most
// 13 code points, and carry no control characters and no markup delimiters ('<', '>'), since
// names are drawn beside rich text and travel to every peer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sf {
class Random;
}

inline constexpr size_t kMaxPlayerNameCodePoints = 13;

// The name as it is kept, or nullopt when it breaks a rule (`why` says which).
std::optional<std::string> CleanPlayerName(std::string_view typed, std::string* why = nullptr);

// "Gamer" and five digits, drawn once per run (kept in the device's GameSettings) for a
// player who has not chosen a name yet.
std::string ProvisionalPlayerName(sf::Random& random);
