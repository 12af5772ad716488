// The pure rules of the chat and the overlay: what a received line keeps, which icon a kill
// line shows, and which result screen a finished round or match shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chat {

// Received chat text keeps at most this many letters (the entry field holds 28).
inline constexpr size_t kMaxTextLetters = 28;
// Nicknames are shown up to this many letters.
inline constexpr size_t kMaxNameLetters = 32;

// Removes every shortest run from "<" to ">" on one line; a "<" with no ">" after it stays.
std::string StripMarkup(std::string_view text);
// Markup removed, then cut to `maxLetters` code points (never inside a UTF-8 sequence).
std::string CleanPeerText(std::string_view text, size_t maxLetters);
// Whether a line has anything but spaces.
bool HasText(std::string_view text);

// The icon a kill line's middle text selects by its ending: the weapon ("AK47", "C4", "SK")
// and whether the head-shot mark goes with it. None for an unknown ending.
struct KillIcon {
    std::string_view weapon;
    bool headShot = false;
};
std::optional<KillIcon> KillIconOf(std::string_view middleText);

// What the overlay shows for a game mode and status.
enum class ResultScreen {
    None,
    CounterWin,  // team A's picture
    TerorWin,    // team B's picture
    Draw,        // the draw label
    FfaWinner,   // the free-for-all winner's label
    FfaNoWinner  // free-for-all over without a winner still in the room
};
ResultScreen ResultScreenOf(std::string_view mode, int status, bool winnerInRoom);

}  // namespace chat
