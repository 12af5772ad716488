// The shipped text table: seven languages in the lobby's order, every key filled in each, the
// texts joined to numbers and names spaced alike in every language, and every text of every
// window fitting its rectangle in every language, measured with the game's own skin.
#include <gtest/gtest.h>

#include <set>

#include "app/UiSampleTexts.h"
#include "content/src/ContentFiles.h"
#include "core/GameSettings.h"
#include "settings/SetupGUIStyles.h"
#include "settings/xmlReader.h"
#include "tests/gui/GuiFixture.h"

namespace {

xmlReader::ReadResult ShippedTable() {
    auto text = sf::content::ReadContentFile(xmlReader::kTablePath);
    EXPECT_TRUE(text.has_value()) << "no " << xmlReader::kTablePath;
    return xmlReader::ReadTable(text.value_or(""));
}

std::string Key(int n) {
    return "button" + std::to_string(n);
}

TEST(TextTable, SevenLanguagesEachWithEveryKey) {
    xmlReader::ReadResult table = ShippedTable();
    EXPECT_EQ(table.error, "");
    ASSERT_EQ(table.languages.size(), 7u);
    const char* names[] = {"English",  "Türkçe",  "Deutsch", "Русский",
                           "Français", "Svenska", "العربية"};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& texts = table.languages[i];
        EXPECT_EQ(texts.at("Name"), names[i]);
        EXPECT_EQ(texts.size(), 111u);
        for (int n = 1; n <= xmlReader::kButtonCount; ++n) {
            auto it = texts.find(Key(n));
            ASSERT_NE(it, texts.end()) << Key(n);
            EXPECT_NE(it->second.find_first_not_of(' '), std::string::npos)
                << Key(n) << " is blank";
        }
    }
}

// Texts the game joins to a number or a name: a space where the join needs one, in every
// language as in English; the game's own names stay as they are.
TEST(TextTable, JoinedTextsAreSpacedAlikeAndNamesStayUntranslated) {
    xmlReader::ReadResult table = ShippedTable();
    ASSERT_EQ(table.languages.size(), 7u);
    const auto& english = table.languages[0];
    for (size_t i = 1; i < table.languages.size(); ++i) {
        const auto& texts = table.languages[i];
        SCOPED_TRACE(texts.at("Name"));
        for (int n = 1; n <= xmlReader::kButtonCount; ++n) {
            const std::string& en = english.at(Key(n));
            const std::string& t = texts.at(Key(n));
            EXPECT_EQ(en.front() == ' ', t.front() == ' ') << Key(n) << ": \"" << t << "\"";
            EXPECT_EQ(en.back() == ' ', t.back() == ' ') << Key(n) << ": \"" << t << "\"";
        }
        for (const auto& [key, text] : texts)
            for (const char* name : {"Counter", "Terorist", "Dust2", "NORMAL", "OPEN"})
                if (english.at(key).find(name) != std::string::npos) {
                    EXPECT_NE(text.find(name), std::string::npos) << key << " lost " << name;
                }
    }
    // Joined straight after a nickname, which already ends in a space.
    for (const char* key : {"button65", "button66", "button73", "button80"})
        EXPECT_NE(english.at(key).front(), ' ') << key;
}

// Every key a window shows appears in the sheet, so the fit check below covers it.
TEST(TextTable, SheetShowsEveryKeyTheWindowsUse) {
    std::set<std::string> shown;
    for (const uisample::SampleWindow& w : uisample::SampleWindows())
        for (const uisample::Place& p : w.places)
            for (const std::string& key : uisample::KeysOf(p))
                shown.insert(key);
    // Keys nothing reads, and the three the lobby only writes to the log or keeps as the
    // failed join's error.
    const std::set<int> notDrawn = {1,  3,  20, 21, 25, 43, 44, 45, 46, 47, 59, 68, 69, 70,
                                    72, 78, 87, 88, 89, 90, 91, 92, 93, 94, 95, 97, 98, 99};
    for (int n = 1; n <= xmlReader::kButtonCount; ++n) {
        if (notDrawn.count(n)) continue;
        EXPECT_TRUE(shown.count(Key(n))) << Key(n) << " is used by a window but not in the sheet";
    }
    for (const auto& p : uisample::SamplePages())
        for (const auto& [name, at] : p.windows)
            EXPECT_NE(uisample::FindSampleWindow(name), nullptr) << name;
}

TEST(TextTable, EveryTextFitsItsRectangleInEveryLanguage) {
    sf::test::GuiFixture f;
    sf::ContextScope scope(*f.context);
    f.context->world.CreateNode("styles")->AddComponent<SetupGUIStyles>(
        SetupGUIStyles::Shipped(f.context->log));
    f.gui->skin = GameSettings::Get().guiSkin;
    auto* xml = f.context->world.CreateNode("texts")->AddComponent<xmlReader>();
    ASSERT_EQ(xml->languages.size(), 7u);

    // The first pass asks for every face and size; after baking, the second measures exactly.
    for (int pass = 0; pass < 2; ++pass) {
        for (int language = 0; language < 7; ++language) {
            xml->currentLanguage = language;
            xml->Update();
            for (const uisample::SampleWindow& w : uisample::SampleWindows())
                for (const uisample::Place& p : w.places) {
                    if (uisample::KeysOf(p).empty()) continue;
                    sf::GuiStyle style = uisample::StyleOf(p.look);
                    std::string text = uisample::TextOf(p, *xml);
                    float width = f.gui->CalcSize(style, text).x;
                    if (pass == 1) {
                        EXPECT_LE(width, uisample::RoomFor(w, p) + 0.5f)
                            << xml->languageName << ", " << w.name << ": \"" << text << "\"";
                    }
                }
        }
        f.gui->fonts().Update();
    }
}

}  // namespace
