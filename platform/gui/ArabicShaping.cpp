// Right-to-left text on GNU FriBidi (see ArabicShaping.h).
#include "platform/gui/ArabicShaping.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace sf::arabic {

namespace {

// FriBidi counts in int; a longer paragraph (no text of the game comes near) is drawn as read.
constexpr size_t kMaxLength = size_t{1} << 24;

// The deepest level the algorithm gives (its explicit limit, plus one for a number in it).
constexpr uint8_t kMaxLevel = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 1;

bool OpensRightToLeft(char32_t cp) {
    if (cp < 0x0590) return false;  // Latin, Greek, Cyrillic...: the fast way out
    return cp <= 0x08FF ||          // Hebrew to Arabic Extended-A
           cp == 0x200F || cp == 0x202B || cp == 0x202E || cp == 0x2067 ||  // RLM RLE RLO RLI
           (cp >= 0xFB1D && cp <= 0xFDFF) ||    // Hebrew and Arabic presentation forms A
           (cp >= 0xFE70 && cp <= 0xFEFE) ||    // Arabic presentation forms B
           (cp >= 0x10800 && cp <= 0x10FFF) ||  // right-to-left scripts of plane 1
           (cp >= 0x1E800 && cp <= 0x1EFFF);
}

// A paragraph as FriBidi takes it: its code points and their bidirectional types.
struct Paragraph {
    explicit Paragraph(std::u32string_view text)
        : chars(text.begin(), text.end()),
          types(text.size()),
          length(static_cast<FriBidiStrIndex>(text.size())) {
        fribidi_get_bidi_types(chars.data(), length, types.data());
    }

    // The levels for `dir`; FRIBIDI_PAR_ON finds the direction and leaves it in `dir`.
    std::vector<FriBidiLevel> Levels(FriBidiParType& dir) const {
        std::vector<FriBidiBracketType> brackets(chars.size());
        fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
        std::vector<FriBidiLevel> levels(chars.size());
        const FriBidiParType asked = dir;
        if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &dir,
                                                levels.data()) == 0) {
            // FriBidi ran out of memory: the paragraph reads in one direction, unreordered.
            dir = asked == FRIBIDI_PAR_RTL ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
            std::fill(levels.begin(), levels.end(), dir == FRIBIDI_PAR_RTL ? 1 : 0);
        }
        return levels;
    }

    std::vector<FriBidiChar> chars;
    std::vector<FriBidiCharType> types;
    FriBidiStrIndex length;
};

void AppendAsIs(std::u32string_view text, size_t offset, ShapedText& out) {
    out.text.append(text);
    for (size_t i = 0; i < text.size(); ++i)
        out.source.push_back(offset + i);
}

void ShapeParagraph(std::u32string_view text, size_t offset, ShapedText& out) {
    if (!HasRightToLeft(text) || text.size() > kMaxLength) return AppendAsIs(text, offset, out);
    const Paragraph p(text);
    FriBidiParType dir = FRIBIDI_PAR_ON;
    const std::vector<FriBidiLevel> levels = p.Levels(dir);
    std::vector<FriBidiArabicProp> props(text.size());
    fribidi_get_joining_types(p.chars.data(), p.length, props.data());
    fribidi_join_arabic(p.types.data(), p.length, levels.data(), props.data());

    // The joins are known; the forms and ligatures are made without the marks, so that a lam
    // carrying a vowel still meets its alef. FriBidi leaves a filler where the lam was and puts
    // the ligature in the alef's place.
    std::vector<size_t> at;  // index in `text` of each letter kept
    std::vector<FriBidiChar> letters;
    std::vector<FriBidiLevel> letterLevels;
    std::vector<FriBidiArabicProp> letterProps;
    for (size_t i = 0; i < text.size(); ++i) {
        if (FRIBIDI_IS_JOINING_TYPE_T(props[i])) continue;
        at.push_back(i);
        letters.push_back(p.chars[i]);
        letterLevels.push_back(levels[i]);
        letterProps.push_back(props[i]);
    }
    fribidi_shape_arabic(FRIBIDI_FLAGS_ARABIC, letterLevels.data(),
                         static_cast<FriBidiStrIndex>(letters.size()), letterProps.data(),
                         letters.data());

    size_t k = 0;  // the next kept letter
    size_t fusedAlef = SIZE_MAX;
    for (size_t i = 0; i < text.size(); ++i) {
        if (k == at.size() || at[k] != i) {  // a mark: kept as it is, after its letter
            out.text.push_back(text[i]);
            out.source.push_back(offset + i);
            continue;
        }
        char32_t cp = letters[k];
        if (i == fusedAlef) {
            ++k;
            continue;
        }
        if ((letterProps[k] & FRIBIDI_MASK_LIGATURED) && cp == FRIBIDI_CHAR_FILL &&
            k + 1 < at.size()) {
            cp = letters[k + 1];
            fusedAlef = at[k + 1];
        }
        out.text.push_back(cp);
        out.source.push_back(offset + i);
        ++k;
    }
}

}  // namespace

bool HasRightToLeft(std::u32string_view text) {
    return std::any_of(text.begin(), text.end(), OpensRightToLeft);
}

ShapedText Shape(std::u32string_view text) {
    ShapedText out;
    out.text.reserve(text.size());
    out.source.reserve(text.size());
    if (!HasRightToLeft(text)) {
        AppendAsIs(text, 0, out);
        return out;
    }
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = std::min(text.find(U'\n', begin), text.size());
        ShapeParagraph(text.substr(begin, end - begin), begin, out);
        if (end < text.size()) AppendAsIs(text.substr(end, 1), end, out);
        begin = end + 1;
    }
    return out;
}

bool IsRightToLeft(std::u32string_view paragraph) {
    if (!HasRightToLeft(paragraph) || paragraph.size() > kMaxLength) return false;
    const Paragraph p(paragraph);
    // fribidi_get_par_direction does not skip what isolates hold; the levels do.
    if (std::none_of(p.types.begin(), p.types.end(),
                     [](FriBidiCharType t) { return FRIBIDI_IS_ISOLATE(t); }))
        return fribidi_get_par_direction(p.types.data(), p.length) == FRIBIDI_PAR_RTL;
    FriBidiParType dir = FRIBIDI_PAR_ON;
    p.Levels(dir);
    return dir == FRIBIDI_PAR_RTL;
}

std::vector<uint8_t> ResolveLevels(std::u32string_view paragraph, bool rtl) {
    if ((!rtl && !HasRightToLeft(paragraph)) || paragraph.size() > kMaxLength)
        return std::vector<uint8_t>(paragraph.size(), rtl ? 1 : 0);
    FriBidiParType dir = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    const std::vector<FriBidiLevel> levels = Paragraph(paragraph).Levels(dir);
    return {levels.begin(), levels.end()};
}

std::vector<size_t> VisualOrder(std::u32string_view line, std::vector<uint8_t> levels, bool rtl) {
    const size_t n = std::min(line.size(), levels.size());
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    const bool reversed = std::any_of(levels.begin(), levels.begin() + static_cast<ptrdiff_t>(n),
                                      [](uint8_t level) { return level % 2 == 1; });
    if ((!rtl && !reversed) || n > kMaxLength) return order;

    const Paragraph p(line.substr(0, n));
    std::vector<FriBidiLevel> lineLevels(n);
    for (size_t i = 0; i < n; ++i)
        lineLevels[i] = static_cast<FriBidiLevel>(std::min(levels[i], kMaxLevel));
    std::vector<FriBidiStrIndex> map(n);
    std::iota(map.begin(), map.end(), FriBidiStrIndex{0});
    // No flags: marks are not moved behind their letters (see the header).
    if (fribidi_reorder_line(0, p.types.data(), p.length, 0,
                             rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR, lineLevels.data(), nullptr,
                             map.data()) == 0)
        return order;
    for (size_t i = 0; i < n; ++i)
        order[i] = static_cast<size_t>(map[i]);
    return order;
}

char32_t Mirrored(char32_t cp) {
    FriBidiChar mirror = 0;
    return fribidi_get_mirror_char(cp, &mirror) ? static_cast<char32_t>(mirror) : cp;
}

bool IsInvisibleControl(char32_t cp) {
    if (cp < 0x061C) return false;
    return cp == 0x061C ||                    // ALM
           (cp >= 0x200B && cp <= 0x200F) ||  // ZWSP, ZWNJ, ZWJ, LRM, RLM
           (cp >= 0x202A && cp <= 0x202E) ||  // embeddings, overrides, PDF
           (cp >= 0x2060 && cp <= 0x2069) ||  // word joiner, invisible operators, isolates
           cp == 0xFEFF;
}

std::u32string Display(std::u32string_view line) {
    ShapedText shaped = Shape(line);
    const bool rtl = IsRightToLeft(shaped.text);
    const std::vector<uint8_t> levels = ResolveLevels(shaped.text, rtl);
    // As the text layout draws it: controls dropped once the levels are known, then ordered.
    std::u32string drawn;
    std::vector<uint8_t> drawnLevels;
    for (size_t i = 0; i < shaped.text.size(); ++i) {
        if (IsInvisibleControl(shaped.text[i])) continue;
        drawn.push_back(levels[i] % 2 ? Mirrored(shaped.text[i]) : shaped.text[i]);
        drawnLevels.push_back(levels[i]);
    }
    std::u32string out;
    out.reserve(drawn.size());
    for (size_t i : VisualOrder(drawn, std::move(drawnLevels), rtl))
        out.push_back(drawn[i]);
    return out;
}

}  // namespace sf::arabic
