// UTF-8 helpers for the GUI: decoding, counting and cutting text by code points, so length
// limits count letters (Turkish, Cyrillic, Arabic) rather than bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sf::utf8 {

// Decodes the code point at `pos` and advances `pos`; malformed bytes decode as U+FFFD.
char32_t Next(std::string_view text, size_t& pos);
size_t CountCodePoints(std::string_view text);
// The first `maxCodePoints` code points of `text` (whole text when it is shorter).
std::string Truncate(std::string_view text, size_t maxCodePoints);
void Append(std::string& out, char32_t cp);

}  // namespace sf::utf8
