// Right-to-left text for a glyph-by-glyph text drawer, on GNU FriBidi: a paragraph's direction,
// the resolved level of every code point (the whole bidirectional algorithm: weak and neutral
// types, paired brackets, explicit embeddings, overrides and isolates), the visual order of each
// line, mirrored brackets, and Arabic joined into the presentation forms the font atlas holds,
// with the mandatory lam-alef ligatures.
//
// The drawer goes in steps so that it can wrap lines on logical words between them: shape the
// whole text, resolve each paragraph's levels on the shaped text, break lines, order each line.
// Text without a right-to-left letter or control is drawn as it is read: every function here
// sees that first and hands it back without running the algorithm.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf::arabic {

// True when `text` holds a letter of a right-to-left script (Hebrew, Arabic, Syriac, Thaana,
// N'Ko..., their presentation forms, Arabic-Indic digits) or a control that opens a
// right-to-left run (RLM, RLE, RLO, RLI). Text without one reads left to right as it is.
bool HasRightToLeft(std::u32string_view text);

struct ShapedText {
    std::u32string text;
    // For each code point of `text`, the index of the code point of the input it came from
    // (a lam-alef ligature comes from its lam; the alef has no code point of its own).
    std::vector<size_t> source;
};

// Replaces each Arabic letter with its form for its neighbours and merges lam + alef into the
// ligature, also across a vowel mark on the lam. Joins follow the paragraph's levels: none
// across an isolate's edge. Order stays logical and everything else, bidirectional controls
// included, is kept as it is. '\n' ends a paragraph.
ShapedText Shape(std::u32string_view text);

// A paragraph is right-to-left when its first strong letter outside isolates is (Arabic,
// Hebrew); it is left to right when that letter is Latin, or when it has none.
bool IsRightToLeft(std::u32string_view paragraph);

// Resolved level of every code point of one paragraph: even left to right, odd right to left.
std::vector<uint8_t> ResolveLevels(std::u32string_view paragraph, bool rtl);

// Drawing order, left to right, of one line cut from a paragraph: `levels` are the resolved
// levels of the line's code points. White space at the line's end goes back to the paragraph's
// direction. Marks stay before the letter they follow in logical order, which suits the font:
// its marks have no advance and draw over the glyph after them. Returns indexes into `line`.
std::vector<size_t> VisualOrder(std::u32string_view line, std::vector<uint8_t> levels, bool rtl);

// The mirrored counterpart of a bracket or similar sign, or `cp` itself.
char32_t Mirrored(char32_t cp);

// The direction and joining controls (LRM, RLM, ALM, embeddings, overrides, isolates, zero
// width joiner and non-joiner, word joiner, byte order mark): they steer the algorithm and are
// not drawn.
bool IsInvisibleControl(char32_t cp);

// One line of logical text as it is drawn left to right: shaped, reordered, mirrored, without
// the invisible controls.
std::u32string Display(std::u32string_view line);

}  // namespace sf::arabic
