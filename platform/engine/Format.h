// Number formatting in the patterns the game's texts use: fixed decimals ("F2", "f2", "F0"),
// zero-padded whole numbers ("{0:00}") and the shortest round-trip form of a float.
// Midpoints of the exact decimal value round away from zero, as the texts expect.
#pragma once

#include <string>

namespace sf {

// "F<n>": `decimals` digits after the point, e.g. FormatFixed(2.5, 0) == "3".
std::string FormatFixed(double value, int decimals);
// "{0:00}" and its longer forms: at least `digits` digits before the point, no decimals.
std::string FormatPadded(double value, int digits);
// The shortest text that reads back as the same float, e.g. 10.5f -> "10.5", 3.0f -> "3".
std::string FormatFloat(float value);
std::string FormatDouble(double value);
// Rounds halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
// Rounds halves away from zero (2.5 -> 3, -2.5 -> -3).
double RoundHalfAway(double value);

}  // namespace sf
