// Arabic for a glyph-by-glyph text drawer: contextual shaping to the presentation forms the
// font atlas holds, and the right-to-left visual order of a line.
//
// Covers: the joining types of the Arabic letters (dual, right, non-joining, join-causing
// tatweel and ZWJ, transparent marks skipped for joining), their isolated / final / initial /
// medial forms (Presentation Forms-B, and Forms-A for the Persian letters peh, tcheh, jeh,
// keheh, gaf, farsi yeh and alef wasla), the mandatory lam-alef ligatures; the implicit
// bidirectional rules (weak types, neutrals, levels 0 to 2), line reordering with trailing
// white space at the paragraph level, and mirrored brackets at right-to-left levels.
//
// Leaves out: explicit embeddings, overrides and isolates (LRE, RLO, LRI, PDF... are treated as
// invisible), paired-bracket resolution, optional ligatures, and letters of other Arabic-script
// languages outside the table above (they are drawn as they are and do not join).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf::arabic {

enum class JoiningType : uint8_t { NonJoining, Right, Dual, Causing, Transparent };

JoiningType JoiningOf(char32_t cp);

struct ShapedText {
    std::u32string text;
    // For each code point of `text`, the index of the code point of the input it came from
    // (a lam-alef ligature comes from its lam; the alef has no code point of its own).
    std::vector<size_t> source;
};

// Replaces each Arabic letter with its form for its neighbours and merges lam + alef into the
// ligature. Order stays logical; everything that is not an Arabic letter is kept as it is.
ShapedText Shape(std::u32string_view text);

// Bidirectional character types (the subset the implicit rules need).
enum class BidiClass : uint8_t { L, R, AL, EN, AN, ES, ET, CS, NSM, BN, B, S, WS, ON };

BidiClass BidiClassOf(char32_t cp);

// A paragraph is right-to-left when its first strong letter is (Arabic, Hebrew).
bool IsRightToLeft(std::u32string_view paragraph);

// Resolved level of every code point of one paragraph: even left to right, odd right to left.
std::vector<uint8_t> ResolveLevels(std::u32string_view paragraph, bool rtl);

// Drawing order, left to right, of one line cut from a paragraph: `levels` are the resolved
// levels of the line's code points. Returns indexes into `line`.
std::vector<size_t> VisualOrder(std::u32string_view line, std::vector<uint8_t> levels, bool rtl);

// The mirrored counterpart of a bracket or similar sign, or `cp` itself.
char32_t Mirrored(char32_t cp);

// One line of logical text as it is drawn left to right: shaped, reordered, mirrored.
std::u32string Display(std::u32string_view line);

}  // namespace sf::arabic
