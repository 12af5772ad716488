// The HUD's two fonts: the kill font the shipped styles name and the ammunition font, each a
// real DejaVu face (not the built-in fallback), with the letters of every language a nickname
// may use, the weight and slant the HUD asks for, and counters that fit their slot buttons.
#include <gtest/gtest.h>

#include "platform/gui/Fonts.h"
#include "platform/gui/RichText.h"
#include "platform/gui/TextLayout.h"
#include "settings/SetupGUIStyles.h"
#include "tests/gui/GuiFixture.h"

namespace {

using sf::Fonts;
using sf::FontStyle;

struct Measurer {
    Fonts fonts;

    std::vector<sf::TextRun> Runs(const std::string& text, bool italic, bool rich) {
        sf::TextRun base;
        base.italic = italic;
        return rich ? sf::rich::Parse(text, base) : sf::rich::Plain(text, base);
    }
    void Bake(const std::string& family, float size) {
        for (FontStyle style : {FontStyle::Normal, FontStyle::Italic})
            fonts.Get(family, style, size);
        fonts.Update();
    }
    sf::TextLayoutResult Lay(const std::string& family, float size, const std::string& text,
                             bool italic = false, bool rich = false) {
        Bake(family, size);
        sf::TextSettings s;
        s.family = family;
        s.size = size;
        return sf::TextLayout::Layout(fonts, Runs(text, italic, rich), s, {0, 0, 4000, 400});
    }
    float Width(const std::string& family, float size, const std::string& text, bool italic = false,
                bool rich = false) {
        Bake(family, size);
        sf::TextSettings s;
        s.family = family;
        s.size = size;
        return sf::TextLayout::Measure(fonts, Runs(text, italic, rich), s).x;
    }
};

std::string ShippedKillFont() {
    sf::test::GuiFixture f;
    sf::ContextScope scope(*f.context);
    return SetupGUIStyles::Shipped(f.context->log).KillFont;
}

TEST(HudFonts, ShippedStylesNameTheKillFont) {
    EXPECT_EQ(ShippedKillFont(), Fonts::kKillFamily);
    Fonts fonts;
    EXPECT_TRUE(fonts.HasFamily(Fonts::kKillFamily));
    EXPECT_TRUE(fonts.HasFamily(Fonts::kAmmoFamily));
}

// A letter a face lacks draws as its "?" glyph; the built-in fallback font has Latin only.
void ExpectRealGlyphs(Measurer& m, const std::string& family, bool italic, const char* word) {
    SCOPED_TRACE(family + (italic ? " italic " : " ") + word);
    auto unknown = m.Lay(family, 20, "?", italic);
    ASSERT_EQ(unknown.glyphs.size(), 1u);
    auto laid = m.Lay(family, 20, word, italic);
    ASSERT_FALSE(laid.glyphs.empty());
    for (const sf::GlyphQuad& g : laid.glyphs)
        EXPECT_NE(g.uv, unknown.glyphs[0].uv);
}

TEST(HudFonts, BothFacesOfBothFontsHaveTheLettersOfNicknames) {
    Measurer m;
    for (const char* family : {Fonts::kKillFamily, Fonts::kAmmoFamily}) {
        for (bool italic : {false, true}) {
            for (const char* word : {"Привет", "ğışİüöç", "Hans", "0123456789/"})
                ExpectRealGlyphs(m, family, italic, word);
        }
    }
    // The upright kill face has Arabic as well.
    ExpectRealGlyphs(m, Fonts::kKillFamily, false, "مرحبا");
}

TEST(HudFonts, KillWordsAreHeavyAndTheOutlinedCopyIsSlanted) {
    Measurer m;
    const std::string kill = ShippedKillFont();
    // Heavier than the skin's regular face at the same size.
    EXPECT_GT(m.Width(kill, 50, "GodLike"), m.Width(Fonts::kDefaultFamily, 50, "GodLike") * 1.05f);
    // A slanted "l" reaches further right at its top than an upright one.
    auto upright = m.Lay(kill, 50, "l"), slanted = m.Lay(kill, 50, "l", true);
    ASSERT_EQ(upright.glyphs.size(), 1u);
    ASSERT_EQ(slanted.glyphs.size(), 1u);
    EXPECT_GT(slanted.glyphs[0].rect.width, upright.glyphs[0].rect.width * 1.3f);
    // The longest kill words fit the half-screen box of a 1000-pixel-wide screen.
    for (const char* word : {"MonsterKill", "Unstoppable", "KillingSpree", "HeadShoot"}) {
        SCOPED_TRACE(word);
        for (bool italic : {false, true})
            EXPECT_LT(m.Width(kill, 50, word, italic), 500);
    }
}

TEST(HudFonts, KillLineWithANicknameMeasuresEachGlyph) {
    Measurer m;
    const std::string kill = ShippedKillFont();
    // A coloured nickname, then the word: the colour tags take no room, the letters do.
    const std::string nickname = "Şahin_Дима";
    const std::string line = "<color=#348BE1>" + sf::rich::Escape(nickname) + "</color> GodLike";
    const float tagged = m.Width(kill, 24, line, false, true);
    EXPECT_NEAR(tagged, m.Width(kill, 24, nickname + " GodLike"), 0.5f);
    EXPECT_GT(tagged, m.Width(kill, 24, "GodLike") + m.Width(kill, 24, nickname) * 0.9f);
    auto laid = m.Lay(kill, 24, line, false, true);
    EXPECT_EQ(laid.glyphs.size(), 17u);  // every letter but the space draws
}

TEST(HudFonts, AmmoDigitsShareOneWidthAndCountersFitTheSlotButton) {
    Measurer m;
    const float zeros = m.Width(Fonts::kAmmoFamily, 10, "0000");
    ASSERT_GT(zeros, 0);
    for (const char* digits :
         {"1111", "2222", "3333", "4444", "5555", "6666", "7777", "8888", "9999", "////"}) {
        SCOPED_TRACE(digits);
        EXPECT_FLOAT_EQ(m.Width(Fonts::kAmmoFamily, 10, digits), zeros);
    }
    // Letters too: the default face's "i" and "W" differ, this one's do not.
    EXPECT_FLOAT_EQ(m.Width(Fonts::kAmmoFamily, 10, "iii"), m.Width(Fonts::kAmmoFamily, 10, "WWW"));
    EXPECT_LT(m.Width(Fonts::kDefaultFamily, 10, "iii"), m.Width(Fonts::kDefaultFamily, 10, "WWW"));
    // The widest counter, a machine gun's, inside the 75-pixel text box on the slot button.
    const float widest = m.Width(Fonts::kAmmoFamily, 10, "200 / 200");
    EXPECT_GT(widest, 30);
    EXPECT_LT(widest, 75);
}

TEST(HudFonts, AFamilyWhoseFilesAreMissingStillDrawsRealGlyphs) {
    Measurer m;
    m.fonts.RegisterFamily("Gone", "/nonexistent/Gone.ttf", {}, "/nonexistent/GoneItalic.ttf");
    // Falls back to the default family's regular face, Cyrillic included.
    for (bool italic : {false, true}) {
        SCOPED_TRACE(italic);
        EXPECT_FLOAT_EQ(m.Width("Gone", 20, "Привет", italic),
                        m.Width(Fonts::kDefaultFamily, 20, "Привет"));
    }
}

}  // namespace
