// Arabic shaping and visual order (see ArabicShaping.h). Character data are Unicode's joining
// types, presentation forms, bidirectional classes and mirroring pairs.
#include "platform/gui/ArabicShaping.h"

#include <algorithm>
#include <iterator>
#include <numeric>

namespace sf::arabic {

namespace {

// A letter and the first of its presentation forms: isolated, then final for right-joining
// letters, then initial and medial for dual-joining ones. Sorted by code point.
struct Letter {
    char32_t cp;
    JoiningType type;
    char32_t forms;  // 0: the letter keeps its own code point (tatweel)
};

constexpr JoiningType N = JoiningType::NonJoining;
constexpr JoiningType R = JoiningType::Right;
constexpr JoiningType D = JoiningType::Dual;
constexpr JoiningType C = JoiningType::Causing;

// Alef maksura is listed dual-joining by Unicode, but Forms-B has only its isolated and final
// forms and in Arabic it only ends a word: it joins as a right-joining letter here.
constexpr Letter kLetters[] = {
    {0x0621, N, 0xFE80}, {0x0622, R, 0xFE81}, {0x0623, R, 0xFE83}, {0x0624, R, 0xFE85},
    {0x0625, R, 0xFE87}, {0x0626, D, 0xFE89}, {0x0627, R, 0xFE8D}, {0x0628, D, 0xFE8F},
    {0x0629, R, 0xFE93}, {0x062A, D, 0xFE95}, {0x062B, D, 0xFE99}, {0x062C, D, 0xFE9D},
    {0x062D, D, 0xFEA1}, {0x062E, D, 0xFEA5}, {0x062F, R, 0xFEA9}, {0x0630, R, 0xFEAB},
    {0x0631, R, 0xFEAD}, {0x0632, R, 0xFEAF}, {0x0633, D, 0xFEB1}, {0x0634, D, 0xFEB5},
    {0x0635, D, 0xFEB9}, {0x0636, D, 0xFEBD}, {0x0637, D, 0xFEC1}, {0x0638, D, 0xFEC5},
    {0x0639, D, 0xFEC9}, {0x063A, D, 0xFECD}, {0x0640, C, 0},      {0x0641, D, 0xFED1},
    {0x0642, D, 0xFED5}, {0x0643, D, 0xFED9}, {0x0644, D, 0xFEDD}, {0x0645, D, 0xFEE1},
    {0x0646, D, 0xFEE5}, {0x0647, D, 0xFEE9}, {0x0648, R, 0xFEED}, {0x0649, R, 0xFEEF},
    {0x064A, D, 0xFEF1}, {0x0671, R, 0xFB50}, {0x067E, D, 0xFB56}, {0x0686, D, 0xFB7A},
    {0x0698, R, 0xFB8A}, {0x06A9, D, 0xFB8E}, {0x06AF, D, 0xFB92}, {0x06CC, D, 0xFBFC},
};

constexpr char32_t kLam = 0x0644;

// Alef variants that lam must fuse with, and the isolated form of each ligature (final: +1).
struct LamAlef {
    char32_t alef;
    char32_t ligature;
};
constexpr LamAlef kLamAlefs[] = {
    {0x0622, 0xFEF5}, {0x0623, 0xFEF7}, {0x0625, 0xFEF9}, {0x0627, 0xFEFB}};

struct Range {
    char32_t first, last;
};

// Marks that sit on a letter without breaking its joins.
constexpr Range kTransparent[] = {{0x0300, 0x036F}, {0x0610, 0x061A}, {0x064B, 0x065F},
                                  {0x0670, 0x0670}, {0x06D6, 0x06DC}, {0x06DF, 0x06E4},
                                  {0x06E7, 0x06E8}, {0x06EA, 0x06ED}};

constexpr char32_t kZeroWidthJoiner = 0x200D;

struct ClassRange {
    char32_t first, last;
    BidiClass cls;
};

using B = BidiClass;
// Everything not listed is a left-to-right letter.
constexpr ClassRange kClasses[] = {
    {0x0000, 0x0008, B::BN},  {0x0009, 0x0009, B::S},   {0x000A, 0x000A, B::B},
    {0x000B, 0x000B, B::S},   {0x000C, 0x000C, B::WS},  {0x000D, 0x000D, B::B},
    {0x000E, 0x001B, B::BN},  {0x001C, 0x001E, B::B},   {0x001F, 0x001F, B::S},
    {0x0020, 0x0020, B::WS},  {0x0021, 0x0022, B::ON},  {0x0023, 0x0025, B::ET},
    {0x0026, 0x002A, B::ON},  {0x002B, 0x002B, B::ES},  {0x002C, 0x002C, B::CS},
    {0x002D, 0x002D, B::ES},  {0x002E, 0x002F, B::CS},  {0x0030, 0x0039, B::EN},
    {0x003A, 0x003A, B::CS},  {0x003B, 0x0040, B::ON},  {0x005B, 0x0060, B::ON},
    {0x007B, 0x007E, B::ON},  {0x007F, 0x009F, B::BN},  {0x00A0, 0x00A0, B::CS},
    {0x00A1, 0x00A1, B::ON},  {0x00A2, 0x00A5, B::ET},  {0x00A6, 0x00A9, B::ON},
    {0x00AB, 0x00AC, B::ON},  {0x00AD, 0x00AD, B::BN},  {0x00AE, 0x00AF, B::ON},
    {0x00B0, 0x00B1, B::ET},  {0x00B2, 0x00B3, B::EN},  {0x00B4, 0x00B4, B::ON},
    {0x00B6, 0x00B8, B::ON},  {0x00B9, 0x00B9, B::EN},  {0x00BB, 0x00BF, B::ON},
    {0x00D7, 0x00D7, B::ON},  {0x00F7, 0x00F7, B::ON},  {0x0300, 0x036F, B::NSM},
    {0x0483, 0x0489, B::NSM}, {0x0590, 0x05FF, B::R},   {0x0600, 0x0605, B::AN},
    {0x0606, 0x0607, B::ON},  {0x0608, 0x0608, B::AL},  {0x0609, 0x060A, B::ET},
    {0x060B, 0x060B, B::AL},  {0x060C, 0x060C, B::CS},  {0x060D, 0x060D, B::AL},
    {0x060E, 0x060F, B::ON},  {0x0610, 0x061A, B::NSM}, {0x061B, 0x064A, B::AL},
    {0x064B, 0x065F, B::NSM}, {0x0660, 0x0669, B::AN},  {0x066A, 0x066A, B::ET},
    {0x066B, 0x066C, B::AN},  {0x066D, 0x066F, B::AL},  {0x0670, 0x0670, B::NSM},
    {0x0671, 0x06D5, B::AL},  {0x06D6, 0x06DC, B::NSM}, {0x06DD, 0x06DD, B::AN},
    {0x06DE, 0x06DE, B::ON},  {0x06DF, 0x06E4, B::NSM}, {0x06E5, 0x06E6, B::AL},
    {0x06E7, 0x06E8, B::NSM}, {0x06E9, 0x06E9, B::ON},  {0x06EA, 0x06ED, B::NSM},
    {0x06EE, 0x06EF, B::AL},  {0x06F0, 0x06F9, B::EN},  {0x06FA, 0x08FF, B::AL},
    {0x2000, 0x200A, B::WS},  {0x200B, 0x200D, B::BN},  {0x200E, 0x200E, B::L},
    {0x200F, 0x200F, B::R},   {0x2010, 0x2027, B::ON},  {0x2028, 0x2028, B::WS},
    {0x2029, 0x2029, B::B},   {0x202A, 0x202E, B::BN},  {0x202F, 0x202F, B::CS},
    {0x2030, 0x2034, B::ET},  {0x2035, 0x205E, B::ON},  {0x205F, 0x205F, B::WS},
    {0x2060, 0x206F, B::BN},  {0x20A0, 0x20CF, B::ET},  {0xFB1D, 0xFB4F, B::R},
    {0xFB50, 0xFD3D, B::AL},  {0xFD3E, 0xFD3F, B::ON},  {0xFD40, 0xFDFF, B::AL},
    {0xFE70, 0xFEFE, B::AL},  {0xFEFF, 0xFEFF, B::BN},
};

constexpr std::pair<char32_t, char32_t> kMirrors[] = {
    {'(', ')'},       {')', '('},       {'<', '>'},       {'>', '<'},       {'[', ']'},
    {']', '['},       {'{', '}'},       {'}', '{'},       {0x00AB, 0x00BB}, {0x00BB, 0x00AB},
    {0x2039, 0x203A}, {0x203A, 0x2039}, {0x2045, 0x2046}, {0x2046, 0x2045}, {0x207D, 0x207E},
    {0x207E, 0x207D}, {0x208D, 0x208E}, {0x208E, 0x208D},
};

const Letter* FindLetter(char32_t cp) {
    auto it = std::lower_bound(std::begin(kLetters), std::end(kLetters), cp,
                               [](const Letter& l, char32_t c) { return l.cp < c; });
    return it != std::end(kLetters) && it->cp == cp ? it : nullptr;
}

const LamAlef* FindLamAlef(char32_t alef) {
    for (const LamAlef& la : kLamAlefs)
        if (la.alef == alef) return &la;
    return nullptr;
}

// Can join the letter after it (to its left on screen).
bool JoinsFollowing(JoiningType t) {
    return t == JoiningType::Dual || t == JoiningType::Causing;
}
// Can join the letter before it (to its right on screen).
bool JoinsPreceding(JoiningType t) {
    return t == JoiningType::Dual || t == JoiningType::Right || t == JoiningType::Causing;
}

bool IsNeutral(BidiClass c) {
    return c == B::B || c == B::S || c == B::WS || c == B::ON;
}

// The direction a resolved class pushes neighbouring neutrals: numbers count as right to left.
BidiClass StrongDirection(BidiClass c) {
    return c == B::L ? B::L : B::R;
}

}  // namespace

JoiningType JoiningOf(char32_t cp) {
    if (const Letter* l = FindLetter(cp)) return l->type;
    for (const Range& r : kTransparent)
        if (cp >= r.first && cp <= r.last) return JoiningType::Transparent;
    return cp == kZeroWidthJoiner ? JoiningType::Causing : JoiningType::NonJoining;
}

ShapedText Shape(std::u32string_view text) {
    const size_t n = text.size();
    std::vector<JoiningType> types(n);
    for (size_t i = 0; i < n; ++i)
        types[i] = JoiningOf(text[i]);
    auto nextJoining = [&](size_t i) {
        size_t j = i + 1;
        while (j < n && types[j] == JoiningType::Transparent)
            ++j;
        return j;
    };

    ShapedText out;
    out.text.reserve(n);
    out.source.reserve(n);
    auto emit = [&](char32_t cp, size_t from) {
        out.text.push_back(cp);
        out.source.push_back(from);
    };
    // The joining type of the last letter emitted, seen from the letter after it.
    JoiningType before = JoiningType::NonJoining;
    for (size_t i = 0; i < n; ++i) {
        const JoiningType type = types[i];
        if (type == JoiningType::Transparent) {
            emit(text[i], i);
            continue;
        }
        const bool joinsBefore = JoinsPreceding(type) && JoinsFollowing(before);
        const size_t next = nextJoining(i);
        const LamAlef* lamAlef = text[i] == kLam && next < n ? FindLamAlef(text[next]) : nullptr;
        if (lamAlef) {
            // The ligature takes the lam's place; marks on either letter follow it.
            emit(lamAlef->ligature + (joinsBefore ? 1 : 0), i);
            for (size_t m = i + 1; m < next; ++m)
                emit(text[m], m);
            i = next;
            before = JoiningType::Right;  // alef ends the join
            continue;
        }
        const bool joinsAfter = JoinsFollowing(type) && next < n && JoinsPreceding(types[next]);
        const Letter* letter = FindLetter(text[i]);
        char32_t cp = text[i];
        if (letter && letter->forms) {
            if (type == JoiningType::Dual)
                cp = letter->forms + (joinsBefore ? 1 : 0) + (joinsAfter ? 2 : 0);
            else if (type == JoiningType::Right)
                cp = letter->forms + (joinsBefore ? 1 : 0);
            else
                cp = letter->forms;
        }
        emit(cp, i);
        before = type;
    }
    return out;
}

BidiClass BidiClassOf(char32_t cp) {
    auto it = std::upper_bound(std::begin(kClasses), std::end(kClasses), cp,
                               [](char32_t c, const ClassRange& r) { return c < r.first; });
    if (it == std::begin(kClasses)) return B::L;
    --it;
    return cp <= it->last ? it->cls : B::L;
}

bool IsRightToLeft(std::u32string_view paragraph) {
    for (char32_t cp : paragraph) {
        BidiClass c = BidiClassOf(cp);
        if (c == B::L) return false;
        if (c == B::R || c == B::AL) return true;
    }
    return false;
}

std::vector<uint8_t> ResolveLevels(std::u32string_view paragraph, bool rtl) {
    const size_t n = paragraph.size();
    const BidiClass sos = rtl ? B::R : B::L;
    std::vector<BidiClass> c(n);
    for (size_t i = 0; i < n; ++i)
        c[i] = BidiClassOf(paragraph[i]);

    // Marks, and the invisible controls we do not act on, take the class of what they follow.
    for (size_t i = 0; i < n; ++i)
        if (c[i] == B::NSM || c[i] == B::BN) c[i] = i ? c[i - 1] : sos;
    // European digits in Arabic text are Arabic numbers; Arabic letters are then plain R.
    BidiClass strong = sos;
    for (size_t i = 0; i < n; ++i) {
        if (c[i] == B::L || c[i] == B::R || c[i] == B::AL) strong = c[i];
        if (c[i] == B::EN && strong == B::AL) c[i] = B::AN;
    }
    for (BidiClass& k : c)
        if (k == B::AL) k = B::R;
    // One separator between two numbers of a kind joins them ("1+2", "3.5", "12:30").
    for (size_t i = 1; i + 1 < n; ++i) {
        if (c[i - 1] != c[i + 1]) continue;
        if (c[i - 1] == B::EN && (c[i] == B::ES || c[i] == B::CS)) c[i] = B::EN;
        if (c[i - 1] == B::AN && c[i] == B::CS) c[i] = B::AN;
    }
    // Currency and percent signs next to European digits belong to the number.
    for (size_t a = 0; a < n;) {
        if (c[a] != B::ET) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b < n && c[b] == B::ET)
            ++b;
        if ((a > 0 && c[a - 1] == B::EN) || (b < n && c[b] == B::EN))
            std::fill(c.begin() + a, c.begin() + b, B::EN);
        a = b;
    }
    for (BidiClass& k : c)
        if (k == B::ES || k == B::ET || k == B::CS) k = B::ON;
    // European digits in left-to-right text are left to right.
    strong = sos;
    for (size_t i = 0; i < n; ++i) {
        if (c[i] == B::L || c[i] == B::R) strong = c[i];
        if (c[i] == B::EN && strong == B::L) c[i] = B::L;
    }
    // Neutrals between two of one direction take it; others the paragraph's.
    for (size_t a = 0; a < n;) {
        if (!IsNeutral(c[a])) {
            ++a;
            continue;
        }
        size_t b = a;
        while (b < n && IsNeutral(c[b]))
            ++b;
        BidiClass left = a > 0 ? StrongDirection(c[a - 1]) : sos;
        BidiClass right = b < n ? StrongDirection(c[b]) : sos;
        std::fill(c.begin() + a, c.begin() + b, left == right ? left : sos);
        a = b;
    }

    std::vector<uint8_t> levels(n);
    for (size_t i = 0; i < n; ++i) {
        const bool number = c[i] == B::EN || c[i] == B::AN;
        if (rtl)
            levels[i] = c[i] == B::R ? 1 : 2;
        else
            levels[i] = c[i] == B::L ? 0 : number ? 2 : 1;
    }
    return levels;
}

std::vector<size_t> VisualOrder(std::u32string_view line, std::vector<uint8_t> levels, bool rtl) {
    const size_t n = std::min(line.size(), levels.size());
    levels.resize(n);
    const uint8_t base = rtl ? 1 : 0;
    // Separators, and white space before them or at the line's end, go back to the
    // paragraph's direction: a wrapped line's last space stays at its end.
    bool trailing = true;
    for (size_t i = n; i-- > 0;) {
        BidiClass c = BidiClassOf(line[i]);
        if (c == B::S || c == B::B) {
            levels[i] = base;
            trailing = true;
        } else if (trailing && (c == B::WS || c == B::BN)) {
            levels[i] = base;
        } else {
            trailing = false;
        }
    }

    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    if (n == 0) return order;
    const uint8_t highest = *std::max_element(levels.begin(), levels.end());
    uint8_t lowestOdd = 255;
    for (uint8_t l : levels)
        if (l % 2) lowestOdd = std::min(lowestOdd, l);
    // From the highest level down to the lowest odd one, reverse every run at that level or
    // above. Combining marks then come before their letter, which suits the font: its marks
    // have no advance and draw over the glyph that follows them.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t a = 0; a < n;) {
            if (levels[order[a]] < level) {
                ++a;
                continue;
            }
            size_t b = a;
            while (b < n && levels[order[b]] >= level)
                ++b;
            std::reverse(order.begin() + a, order.begin() + b);
            a = b;
        }
    }
    return order;
}

char32_t Mirrored(char32_t cp) {
    for (const auto& [from, to] : kMirrors)
        if (from == cp) return to;
    return cp;
}

std::u32string Display(std::u32string_view line) {
    ShapedText shaped = Shape(line);
    const bool rtl = IsRightToLeft(shaped.text);
    std::vector<uint8_t> levels = ResolveLevels(shaped.text, rtl);
    std::u32string out;
    out.reserve(shaped.text.size());
    for (size_t i : VisualOrder(shaped.text, levels, rtl))
        out.push_back(levels[i] % 2 ? Mirrored(shaped.text[i]) : shaped.text[i]);
    return out;
}

}  // namespace sf::arabic
