// Rich-text markup, UTF-8 helpers, text measurement and nine-slice geometry.
#include <gtest/gtest.h>

#include "platform/gui/Fonts.h"
#include "platform/gui/NineSlice.h"
#include "platform/gui/RichText.h"
#include "platform/gui/TextLayout.h"
#include "platform/gui/Utf8.h"

namespace sf {
namespace {

// Flattens runs into one string such as "[z|000000|b|i]", so a case can state text, colour, faces
// and run borders in a single comparison. The colour is written without its alpha, so these cases
// don't check alpha.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) {
        out += "[" + r.text + "|" + rich::ColorToHex(r.color) + (r.bold ? "|b" : "") +
               (r.italic ? "|i" : "");
        // A size of zero means the run has none of its own, so it is left out.
        if (r.size > 0) out += "|" + std::to_string(static_cast<int>(r.size));
        out += "]";
    }
    return out;
}

TEST(RichText, ParsesColourRunsAndFaces) {
    struct Case {
        const char* markup;
        const char* runs;
    };
    // Black in the expected strings is the default run's colour, not a parsed one. The space
    // between two coloured words shows this: it becomes a run of its own with the base colour.
    const Case cases[] = {
        {"<color=#348BE1>Counter</color>", "[Counter|348BE1]"},
        {"<color=#FFFFFF>a</color> <color=#FF9100>b</color>", "[a|FFFFFF][ |000000][b|FF9100]"},
        {"x<b>y<i>z</i></b>", "[x|000000][y|000000|b][z|000000|b|i]"},
        {"<size=20>big</size>s", "[big|000000|20][s|000000]"},
        {"<color=#12345678>t</color>", "[t|123456]"},
        // Not understood: shown as written.
        {"a < b", "[a < b|000000]"},
        {"1<2 and 3>2", "[1<2 and 3>2|000000]"},
        {"</color>x", "[</color>x|000000]"},
        {"<color=red>x</color>", "[<color=red>x</color>|000000]"},
        {"<size=-3>x", "[<size=-3>x|000000]"},
        // An unclosed tag lasts to the end.
        {"<color=#FF0000>open", "[open|FF0000]"},
        // Closing an outer tag keeps the inner one.
        {"<b><color=#00FF00>g</b>h</color>", "[g|00FF00|b][h|00FF00]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(rich::Parse(c.markup, TextRun{})), c.runs) << c.markup;
    }
}

TEST(RichText, EscapedTextShowsExactlyAsTyped) {
    // The second string contains a closing noparse tag, so escaping that merely wrapped the text
    // in such a pair would end early and let the bold tag through.
    for (std::string typed : {"<color=#FF0000>fake</color>", "a</noparse><b>x", "<size=300>"}) {
        auto runs = rich::Parse("<color=#FFFFFF>" + rich::Escape(typed) + "</color>", TextRun{});
        std::string shown;
        for (auto& r : runs) {
            // The escaped text may come back as several runs. Only their joined text has to match
            // what was typed, while each run must keep the outer white and stay regular.
            shown += r.text;
            EXPECT_EQ(rich::ColorToHex(r.color), "FFFFFF");
            EXPECT_FALSE(r.bold);
        }
        EXPECT_EQ(shown, typed);
    }
}

TEST(Utf8, CountsAndCutsByCodePoints) {
    // The dotted capital takes two bytes, so the word is 9 bytes long but counts as 8.
    EXPECT_EQ(utf8::CountCodePoints("İstanbul"), 8u);
    EXPECT_EQ(utf8::CountCodePoints("Москва"), 6u);
    EXPECT_EQ(utf8::Truncate("ğüşöç", 3), "ğüş");
    EXPECT_EQ(utf8::Truncate("ab", 5), "ab");
    // A cut never splits a letter, and malformed bytes count once each.
    std::string bad = "a\xC3";
    // The byte C3 opens a two-byte letter whose second byte is missing. It counts as one, next to
    // the "a".
    EXPECT_EQ(utf8::CountCodePoints(bad), 2u);
    // Starts on the broken byte. Next returns the replacement character and still moves on by one,
    // so a loop that reads until the end of the string can't get stuck on it or run past it.
    size_t pos = 1;
    EXPECT_EQ(utf8::Next(bad, pos), 0xFFFDu);
    EXPECT_EQ(pos, 2u);
}

// Text settings of `size` pixels, that size baked into the atlas.
TextSettings Baked(Fonts& fonts, float size) {
    TextSettings s;
    s.size = size;
    // Get asks for the size and Update builds the atlas with it, so the order matters. Until that
    // build, the size would be drawn scaled from another one.
    fonts.Get(s.family, FontStyle::Normal, size);
    fonts.Update();
    return s;
}

TEST(TextLayout, MeasuresLettersOfEveryScriptWithRealGlyphs) {
    Fonts fonts;
    TextSettings s = Baked(fonts, 20);
    auto width = [&](const char* text) {
        return TextLayout::Measure(fonts, rich::Plain(text, {}), s).x;
    };
    // Missing glyphs would all draw as the same fallback and measure alike.
    EXPECT_NE(width("Привет"), width("??????"));
    // Each row of question marks has as many characters as the word beside it, so a word drawn
    // entirely with fallback glyphs would come out equally wide.
    EXPECT_NE(width("مرحبا"), width("?????"));
    EXPECT_NE(width("ğışİ"), width("????"));
    EXPECT_GT(width("WWW"), width("iii"));
}

TEST(TextLayout, TheAtlasPictureIsWhiteGlyphsOfCoverageOnClearGround) {
    Fonts fonts;
    TextSettings s = Baked(fonts, 20);
    auto laid = TextLayout::Layout(fonts, rich::Plain("W", {}), s, Rect(0, 0, 100, 40));
    ASSERT_EQ(laid.glyphs.size(), 1u);
    const Texture& atlas = *fonts.texture();
    const Rect uv = laid.glyphs[0].uv;
    // Texture coordinates are fractions of the atlas, so multiplying by its size gives the pixel
    // box of the glyph.
    int x0 = static_cast<int>(uv.x * atlas.width()),
        x1 = static_cast<int>(uv.xMax() * atlas.width());
    int y0 = static_cast<int>(uv.y * atlas.height()),
        y1 = static_cast<int>(uv.yMax() * atlas.height());
    // An empty box would skip the loop below, so it is ruled out first and fails with a clearer
    // message.
    ASSERT_GT(x1, x0);
    ASSERT_GT(y1, y0);
    int inked = 0, clear = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color32 c = atlas.GetPixel(x, y);
            // The bitwise AND of the three channels is 255 only if each of them is 255. Colour is
            // white even where the glyph is clear, so tinting and filtering don't pull in a dark
            // edge.
            ASSERT_EQ(c.r & c.g & c.b, 255) << x << "," << y;
            // Alpha holds the coverage. Pixels between the two limits are the soft edges of the
            // strokes and are counted in neither group, while a W has both solid strokes and open
            // gaps inside its box.
            inked += c.a > 200;
            clear += c.a == 0;
        }
    EXPECT_GT(inked, 10);
    EXPECT_GT(clear, 10);
}

TEST(TextLayout, WrapsAndAlignsInsideTheRectangle) {
    Fonts fonts;
    TextSettings s;
    s.wordWrap = true;
    s.alignment = TextAnchor::LowerRight;
    Rect r(0, 0, 80, 200);
    auto laid = TextLayout::Layout(fonts, rich::Plain("one two three four", {}), s, r);
    EXPECT_GE(laid.lines, 2);
    EXPECT_LE(laid.size.x, 80);
    float maxX = 0, maxY = 0;
    for (const GlyphQuad& g : laid.glyphs)
        maxX = std::max(maxX, g.rect.xMax()), maxY = std::max(maxY, g.rect.yMax());
    // The ink is held against the lower right corner of the 80 by 200 rectangle. The tolerances
    // leave room for the blank margin beside a glyph and for the space below the baseline, which
    // these words, having no descenders, leave empty.
    EXPECT_NEAR(maxX, 80, 3);
    EXPECT_NEAR(maxY, 200, 6);
}

TEST(NineSlice, KeepsCornersAndStretchesTheMiddle) {
    auto pieces = NineSlice({10, 20, 100, 50}, {8, 8, 6, 6}, {32, 24});
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].rect, Rect(10, 20, 8, 6));
    // Pieces run row by row, so index 4 is the centre. It gets what the borders leave: 100 - 8 - 8
    // = 84 wide and 50 - 6 - 6 = 38 high.
    EXPECT_EQ(pieces[4].rect, Rect(18, 26, 84, 38));
    // The last corner keeps its size and sits against the far edges: x = 10 + 100 - 8 = 102 and y
    // = 20 + 50 - 6 = 64.
    EXPECT_EQ(pieces[8].rect, Rect(102, 64, 8, 6));
    EXPECT_FLOAT_EQ(pieces[0].uv.width, 8.0f / 32);
    EXPECT_FLOAT_EQ(pieces[4].uv.x, 8.0f / 32);
    // Texture coordinates come from the borders over the 32 by 24 source, not from the target's
    // size, so the middle ends at 1 - 6 / 24 = 0.75.
    EXPECT_FLOAT_EQ(pieces[4].uv.yMax(), 1 - 6.0f / 24);
}

TEST(NineSlice, BordersWiderThanTheTargetShrinkWithoutOverlap) {
    // The side borders ask for 20 px of a target 10 px wide, so both are halved to 5 and meet in
    // the middle.
    auto pieces = NineSlice({0, 0, 10, 40}, {10, 10, 0, 0}, {32, 32});
    ASSERT_EQ(pieces.size(), 2u);  // no middle column left, no top or bottom rows
    EXPECT_EQ(pieces[0].rect, Rect(0, 0, 5, 40));
    EXPECT_EQ(pieces[1].rect, Rect(5, 0, 5, 40));
    // A target without width gives no pieces at all, even though the borders aren't zero.
    EXPECT_TRUE(NineSlice({0, 0, 0, 10}, {1, 1, 1, 1}, {4, 4}).empty());
}

}  // namespace
}  // namespace sf
