// Rich-text markup of labels and texts: <color=#RRGGBB[AA]>, <b>, <i>, <size=N>, and
// <noparse> for text that peers wrote, which must show as typed. A tag that is not understood
// (or a closing tag with nothing open) shows as plain text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

struct TextRun {
    std::string text;
    Color32 color;
    bool bold = false;
    bool italic = false;
    float size = 0;  // 0: the base size
    bool operator==(const TextRun&) const = default;
};

namespace rich {

// Splits marked-up text into runs; `base` gives the colour, faces and size outside any tag.
std::vector<TextRun> Parse(std::string_view text, const TextRun& base);
// One run of the whole text, no markup read.
std::vector<TextRun> Plain(std::string_view text, const TextRun& base);
// Wraps untrusted text so that Parse shows it exactly as written.
std::string Escape(std::string_view text);
// Parses "#RRGGBB" or "#RRGGBBAA"; false (and `out` untouched) on anything else.
bool ParseHexColor(std::string_view hex, Color32& out);
// "RRGGBB" of a colour, upper case, as game code builds colour tags.
std::string ColorToHex(Color32 c);

}  // namespace rich
}  // namespace sf
