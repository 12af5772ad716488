// Arabic shaping and visual order: presentation forms of words, the drawing order of mixed
// lines, and the text layout drawing shaped lines right to left at their measured width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <random>

#include "platform/gui/ArabicShaping.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/RichText.h"
#include "platform/gui/TextLayout.h"
#include "platform/gui/Utf8.h"

namespace sf {
namespace {

std::u32string Decode(std::string_view text) {
    std::u32string out;
    for (size_t pos = 0; pos < text.size();)
        out.push_back(utf8::Next(text, pos));
    return out;
}

std::string Encode(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text)
        utf8::Append(out, cp);
    return out;
}

std::string Hex(std::u32string_view text) {
    std::string out;
    char buf[16];
    for (char32_t cp : text) {
        snprintf(buf, sizeof buf, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(cp));
        out += buf;
    }
    return out;
}

TEST(ArabicShaping, WordsTakeTheFormsOfTheirJoins) {
    struct Case {
        const char* name;
        const char* word;
        std::u32string forms;
    };
    const Case cases[] = {
        {"lone beh", "ب", U"\uFE8F"},
        // A letter that never joins keeps its own code point (the font draws it so).
        {"lone hamza never joins", "ء", U"\u0621"},
        {"initial and final", "با", U"\uFE91\uFE8E"},
        {"medial between two", "بيت", U"\uFE91\uFEF4\uFE96"},
        // Alef joins only the letter before it: the word falls into two parts.
        {"alef splits door", "باب", U"\uFE91\uFE8E\uFE8F"},
        {"reh splits hello", "مرحبا", U"\uFEE3\uFEAE\uFEA3\uFE92\uFE8E"},
        {"only right-joining letters", "دار", U"\uFEA9\uFE8D\uFEAD"},
        {"waw and zain", "وزن", U"\uFEED\uFEAF\uFEE5"},
        {"teh marbuta ends a word", "لعبة", U"\uFEDF\uFECC\uFE92\uFE94"},
        {"alef maksura final", "على", U"\uFECB\uFEE0\uFEF0"},
        // Dual-joining: its initial and medial forms are in Forms-A.
        {"alef maksura joins the following letter", "ىب", U"\uFBE8\uFE90"},
        {"lam-alef alone", "لا", U"\uFEFB"},
        {"lam-alef after a joining letter", "سلام", U"\uFEB3\uFEFC\uFEE1"},
        {"lam with hamza-above alef", "الأمامي", U"\uFE8D\uFEF7\uFEE3\uFE8E\uFEE3\uFEF2"},
        {"lam with hamza-below alef", "إلإ", U"\uFE87\uFEF9"},
        {"lam with madda alef after beh", "بلآ", U"\uFE91\uFEF6"},
        // Marks sit between letters without breaking the join.
        {"fatha between two behs", "بَب", U"\uFE91\u064E\uFE90"},
        {"shadda and kasra", "بِّب", U"\uFE91\u0650\u0651\uFE90"},
        {"mark between lam and alef", "لَا", U"\uFEFB\u064E"},
        {"tatweel after", "بـ", U"\uFE91\u0640"},
        {"tatweel before", "ـب", U"\u0640\uFE90"},
        {"tatweel around", "ـبـ", U"\u0640\uFE92\u0640"},
        {"zero width joiner", "ب\u200D", U"\uFE91\u200D"},
        {"zero width non-joiner", "ب\u200Cب", U"\uFE8F\u200C\uFE8F"},
        {"latin letter breaks the join", "بab", U"\uFE8Fab"},
        {"space breaks the join", "ب ب", U"\uFE8F \uFE8F"},
        {"persian peh and gaf", "پگا", U"\uFB58\uFB95\uFE8E"},
        {"latin untouched", "Sitefall 2.7", U"Sitefall 2.7"},
        // The inner beh sits at a deeper level: the two do not join across the isolate.
        {"no join across an isolate's edge", "ب\u2066ب\u2069", U"\uFE8F\u2066\uFE8F\u2069"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(arabic::Shape(Decode(c.word)).text), Hex(c.forms)) << c.name;
    }
}

TEST(ArabicShaping, LigatureAndMarksPointBackToTheirSourceLetters) {
    // س ل َ ا م: the ligature comes from the lam, its mark follows, the alef has no glyph.
    arabic::ShapedText shaped = arabic::Shape(Decode("سلَام"));
    EXPECT_EQ(Hex(shaped.text), Hex(U"\uFEB3\uFEFC\u064E\uFEE1"));
    EXPECT_EQ(shaped.source, (std::vector<size_t>{0, 1, 2, 4}));
}

TEST(ArabicShaping, LinesComeOutInVisualOrder) {
    struct Case {
        const char* name;
        const char* line;
        std::u32string drawn;  // left to right
    };
    const Case cases[] = {
        {"arabic words reversed", "باب لا", U"\uFEFB \uFE8F\uFE8E\uFE91"},
        {"digits keep their order", "لا 10", U"10 \uFEFB"},
        {"arabic-indic digits keep their order", "لا ١٢", U"\u0661\u0662 \uFEFB"},
        {"percent sign after an arabic number", "لا 10%", U"%10 \uFEFB"},
        {"time and full stop", "لا 12:30.", U".12:30 \uFEFB"},
        {"latin word inside arabic", "باب ok لا", U"\uFEFB ok \uFE8F\uFE8E\uFE91"},
        {"latin name and number", "لا Sitefall 2", U"Sitefall 2 \uFEFB"},
        {"brackets mirrored", "(لا)", U"(\uFEFB)"},
        {"bracket pair around a number", "باب [5]", U"[5] \uFE8F\uFE8E\uFE91"},
        {"mark drawn before its letter", "بَب", U"\uFE90\u064E\uFE91"},
        // The first strong letter is Latin: the line reads left to right, the Arabic run
        // (with the number that follows it) right to left inside it.
        {"arabic inside latin", "Room لاعب 3", U"Room 3 \uFE90\uFECB\uFEFB"},
        {"latin only", "Hello (world) 5%", U"Hello (world) 5%"},
        {"no strong letter", "12 - (3)", U"12 - (3)"},
        // A bracket pair takes one direction: Latin inside and a Latin word before it.
        {"brackets around latin in arabic", "باب (ok) لا", U"\uFEFB (ok) \uFE8F\uFE8E\uFE91"},
        {"brackets after a latin word in arabic", "مرحبا Bob (GG)",
         U"Bob (GG) \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"arabic nickname inside an english line", "Player أحمد joined",
         U"Player \uFEAA\uFEE4\uFEA3\uFE83 joined"},
        // A number after an Arabic name is an Arabic number: it and its sign join the name's
        // run, the percent sign after it does not.
        {"number after an arabic nickname", "Score: أحمد -5%",
         U"Score: 5- \uFEAA\uFEE4\uFEA3\uFE83%"},
        {"signed percentage in arabic", "لا +25%", U"%25+ \uFEFB"},
        {"signed percentage after a latin word in arabic", "لا ok -5%", U"ok -5% \uFEFB"},
        {"sign before a number opening an arabic line", "-5% لا", U"\uFEFB 5%-"},
        {"arabic nickname first makes the line right to left", "أحمد 3 kills",
         U"kills 3 \uFEAA\uFEE4\uFEA3\uFE83"},
        // First strong isolate around the name: the controls are not drawn, the name reads
        // right to left, and the rest is left to right as if the name were a word.
        {"isolated nickname keeps the number out", "Score: \u2068أحمد\u2069 -5%",
         U"Score: \uFEAA\uFEE4\uFEA3\uFE83 -5%"},
        {"isolated nickname first keeps the line left to right", "\u2068أحمد\u2069 3 kills",
         U"\uFEAA\uFEE4\uFEA3\uFE83 3 kills"},
        {"right-to-left override", "\u202Eabc\u202C ok", U"cba ok"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(arabic::Display(Decode(c.line))), Hex(c.drawn)) << c.name;
    }
}

TEST(ArabicShaping, WhiteSpaceAtTheEndOfALineStaysAtItsEnd) {
    // A Latin word and a space wrapped onto the end of a right-to-left line: resolved inside
    // the paragraph the space sat between two Latin words; cut there, it must not travel
    // with the word to the line's other side.
    std::u32string paragraph = U"\uFEFB ab cd";
    std::vector<uint8_t> levels = arabic::ResolveLevels(paragraph, true);
    ASSERT_EQ(levels[4], 2);
    std::vector<size_t> order =
        arabic::VisualOrder(paragraph.substr(0, 5), {levels.begin(), levels.begin() + 5}, true);
    EXPECT_EQ(order, (std::vector<size_t>{4, 2, 3, 1, 0}));
}

TEST(ArabicShaping, AnyMixOfLettersControlsAndBracketsKeepsEveryLetterOnce) {
    // Chat lines are anyone's text: unpaired isolates and embeddings, marks with no letter,
    // ligatures at line cuts. Nothing may be lost, doubled or read out of range.
    const std::u32string pool =
        U"\u0628\u0644\u0627\u0623\u0622\u0640\u064E\u0651\u0649\u05D0ab1 5%-+.:()[]"
        U"\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202E\u2066\u2067\u2068\u2069\n";
    std::mt19937 random(35);
    for (int round = 0; round < 400; ++round) {
        std::u32string text(random() % 24, U' ');
        for (char32_t& cp : text)
            cp = pool[random() % pool.size()];
        SCOPED_TRACE(Hex(text));

        arabic::ShapedText shaped = arabic::Shape(text);
        ASSERT_EQ(shaped.text.size(), shaped.source.size());
        EXPECT_TRUE(std::is_sorted(shaped.source.begin(), shaped.source.end()));
        EXPECT_EQ(std::adjacent_find(shaped.source.begin(), shaped.source.end()),
                  shaped.source.end());
        if (!shaped.source.empty()) {
            EXPECT_LT(shaped.source.back(), text.size());
        }
        // Only the alef of a ligature goes.
        const auto ligatures = std::count_if(shaped.text.begin(), shaped.text.end(),
                                             [](char32_t c) { return c >= 0xFEF5 && c <= 0xFEFC; });
        EXPECT_EQ(text.size() - shaped.text.size(), static_cast<size_t>(ligatures));

        // Each line of a paragraph cut anywhere is drawn with each of its letters once.
        std::u32string_view paragraph =
            std::u32string_view(shaped.text)
                .substr(0, std::min(shaped.text.find(U'\n'), shaped.text.size()));
        const bool rtl = arabic::IsRightToLeft(paragraph);
        const std::vector<uint8_t> levels = arabic::ResolveLevels(paragraph, rtl);
        ASSERT_EQ(levels.size(), paragraph.size());
        const size_t cut = paragraph.empty() ? 0 : random() % (paragraph.size() + 1);
        for (auto [begin, end] : {std::pair{size_t{0}, cut}, std::pair{cut, paragraph.size()}}) {
            std::vector<size_t> order =
                arabic::VisualOrder(paragraph.substr(begin, end - begin),
                                    {levels.begin() + begin, levels.begin() + end}, rtl);
            std::sort(order.begin(), order.end());
            std::vector<size_t> all(end - begin);
            std::iota(all.begin(), all.end(), size_t{0});
            EXPECT_EQ(order, all);
        }
    }
}

// Identifies drawn glyphs by their place in the atlas.
class ArabicLayout : public ::testing::Test {
protected:
    void SetUp() override {
        settings.size = 20;
        fonts.Get(settings.family, FontStyle::Normal, settings.size);
        fonts.Update();
    }

    Rect UvOf(char32_t form) {
        // A lone presentation form is drawn as it is: one glyph.
        auto laid = TextLayout::Layout(fonts, rich::Plain(Encode({&form, 1}), {}), settings,
                                       {0, 0, 200, 50});
        EXPECT_EQ(laid.glyphs.size(), 1u);
        return laid.glyphs.empty() ? Rect{} : laid.glyphs[0].uv;
    }

    static bool OnLine(const TextLayoutResult& laid, const GlyphQuad& g, int line) {
        float lineHeight = laid.size.y / static_cast<float>(laid.lines);
        return static_cast<int>((g.rect.y + g.rect.height / 2) / lineHeight) == line;
    }

    // The glyphs of one text line, left to right, as code points of `forms`.
    std::u32string DrawnLine(const TextLayoutResult& laid, int line, std::u32string_view forms) {
        std::vector<const GlyphQuad*> quads;
        for (const GlyphQuad& g : laid.glyphs)
            if (OnLine(laid, g, line)) quads.push_back(&g);
        std::sort(quads.begin(), quads.end(),
                  [](const GlyphQuad* a, const GlyphQuad* b) { return a->rect.x < b->rect.x; });
        std::u32string out;
        for (const GlyphQuad* q : quads) {
            char32_t found = '?';
            for (char32_t f : forms)
                if (UvOf(f) == q->uv) found = f;
            out.push_back(found);
        }
        return out;
    }

    Fonts fonts;
    TextSettings settings;
};

TEST_F(ArabicLayout, WrappedLinesBreakOnLogicalWordsAndDrawRightToLeftAtTheirWidth) {
    const std::u32string forms = U"\uFEB3\uFEFC\uFEE1\uFE91\uFE8E\uFE8F";
    const std::string text = "سلام باب";  // two words that cannot share the rectangle's width
    const float first = TextLayout::Measure(fonts, rich::Plain("سلام", {}), settings).x;
    settings.wordWrap = true;
    for (TextAnchor alignment : {TextAnchor::UpperLeft, TextAnchor::UpperRight}) {
        SCOPED_TRACE(alignment == TextAnchor::UpperLeft ? "left" : "right");
        settings.alignment = alignment;
        Rect rect(10, 0, first + 4, 200);
        auto laid = TextLayout::Layout(fonts, rich::Plain(text, {}), settings, rect);
        ASSERT_EQ(laid.lines, 2);
        // The first word read is on the first line; each line is drawn right to left.
        EXPECT_EQ(Hex(DrawnLine(laid, 0, forms)), Hex(U"\uFEE1\uFEFC\uFEB3"));
        EXPECT_EQ(Hex(DrawnLine(laid, 1, forms)), Hex(U"\uFE8F\uFE8E\uFE91"));

        // Each line's ink lies inside its measured width at the aligned side: the wrapped
        // space is neither drawn nor counted.
        const float left = alignment == TextAnchor::UpperLeft ? rect.x : rect.xMax() - first;
        float minX = 1e9f, maxX = -1e9f;
        for (const GlyphQuad& g : laid.glyphs)
            if (OnLine(laid, g, 0))
                minX = std::min(minX, g.rect.x), maxX = std::max(maxX, g.rect.xMax());
        EXPECT_NEAR(minX, left, 1.5f);
        EXPECT_NEAR(maxX, left + first, 1.5f);
        EXPECT_FLOAT_EQ(laid.size.x,
                        TextLayout::Measure(fonts, rich::Plain(text, {}), settings, rect.width).x);
    }
}

TEST_F(ArabicLayout, DirectionAndJoiningControlsAreNotDrawn) {
    const Rect box = UvOf(U'?');  // what the font draws for a code point it does not have
    struct Case {
        const char* name;
        std::string text;
        std::u32string drawn;  // left to right
    };
    const Case cases[] = {
        {"isolate around a nickname", "\u2068لا\u2069 3", U"\uFEFB3"},
        {"marks and embeddings", "\u200Fلا\u202Ab\u202C\u200E", U"b\uFEFB"},
        {"joiners", "ب\u200Da\u200Cb\uFEFF", U"ab\uFE91"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto laid = TextLayout::Layout(fonts, rich::Plain(c.text, {}), settings, {0, 0, 300, 50});
        for (const GlyphQuad& g : laid.glyphs)
            EXPECT_NE(g.uv, box);
        EXPECT_EQ(Hex(DrawnLine(laid, 0, c.drawn)), Hex(c.drawn));
    }
}

TEST_F(ArabicLayout, MeasuresTheShapedForms) {
    auto width = [&](std::string_view text) {
        return TextLayout::Measure(fonts, rich::Plain(text, {}), settings).x;
    };
    // Joined forms and the ligature, not the isolated letters one by one.
    EXPECT_FLOAT_EQ(width("سلام"), width(Encode(U"\uFEB3\uFEFC\uFEE1")));
    EXPECT_NE(width("سلام"), width(Encode(U"\uFEB1\uFEDD\uFE8D\uFEE1")));
}

TEST_F(ArabicLayout, ColourTagInsideAWordKeepsTheJoinAndColoursItsLetters) {
    TextRun base;
    base.color = Color32(255, 255, 255, 255);
    auto runs = rich::Parse("<color=#FF0000>س</color>لا<color=#00FF00>م</color>", base);
    auto laid = TextLayout::Layout(fonts, runs, settings, {0, 0, 300, 50});
    ASSERT_EQ(laid.glyphs.size(), 3u);
    std::map<float, const GlyphQuad*> byX;
    for (const GlyphQuad& g : laid.glyphs)
        byX[g.rect.x] = &g;
    // Left to right: meem (green), lam-alef (white, final: joined to the seen across the
    // tag), seen (red, initial). The alef has no glyph, so the meem's colour is found through
    // the ligature's place in the shaped text.
    const char32_t forms[] = {0xFEE1, 0xFEFC, 0xFEB3};
    const Color32 colours[] = {Color32(0, 255, 0, 255), base.color, Color32(255, 0, 0, 255)};
    int k = 0;
    for (const auto& [x, quad] : byX) {
        EXPECT_EQ(quad->uv, UvOf(forms[k])) << k;
        EXPECT_EQ(quad->color, colours[k]) << k;
        ++k;
    }
}

}  // namespace
}  // namespace sf
