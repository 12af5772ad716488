// A loaded save record is outside input: a damaged or edited file can hold any number. Before
// the managers adopt it, every value is brought into the range the game relies on.
#pragma once

#include "services/SaveData.h"

// Copies of one skin a save file may claim; with the catalogue's at most 256 cases of 256
// skins, the sum over all of them stays far inside a 32-bit count.
inline constexpr int32_t kMaxOwnedCopies = 10000;
inline constexpr int32_t kMaxPlayedGames = 1000000;

// Non-finite or negative balances and non-finite volumes take the value of `defaults`;
// volumes are clamped to 0..1, counts to 0..their cap. Returns how many values it changed.
int MakeSane(SaveData& record, const SaveData& defaults);
