// The window sheet headless: it draws the page and language it was built with, and the arrow
// keys turn the pages and change the language.
#include <gtest/gtest.h>

#include "app/UiSampleTexts.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "tests/gui/GuiFixture.h"

namespace {

struct SheetFixture : sf::test::GuiFixture {
    explicit SheetFixture(int language, int page) {
        auto source = std::make_unique<sf::ScriptedInput>();
        keys = source.get();
        context->AddService<sf::Input>(std::move(source));
        sf::ContextScope scope(*context);
        uisample::BuildTextSheet(*context, language, page);
        Frames(2);
    }
    bool Shows(const char* caption, sf::GuiControlKind kind) const {
        return gui->FindControl(caption, kind) != nullptr;
    }
    void Press(sf::Key key) {
        keys->PressKey(key);
        Frame();
        keys->ReleaseKey(key);
        Frames(2);
    }
    sf::ScriptedInput* keys = nullptr;
};

TEST(TextSheet, DrawsItsPageInItsLanguage) {
    SheetFixture f(3, 0);
    EXPECT_TRUE(f.Shows("Быстрая игра", sf::GuiControlKind::Button));
    EXPECT_TRUE(f.Shows("Настройки", sf::GuiControlKind::Label));
    EXPECT_FALSE(f.Shows("Quick Play", sf::GuiControlKind::Button));
}

TEST(TextSheet, ArrowKeysTurnPagesAndChangeTheLanguage) {
    SheetFixture f(0, 0);
    EXPECT_TRUE(f.Shows("Quick Play", sf::GuiControlKind::Button));
    f.Press(sf::Key::RightArrow);
    EXPECT_TRUE(f.Shows("Find Room", sf::GuiControlKind::Label));  // the search page
    EXPECT_FALSE(f.Shows("Quick Play", sf::GuiControlKind::Button));
    f.Press(sf::Key::DownArrow);
    EXPECT_TRUE(f.Shows("Oda Ara", sf::GuiControlKind::Label));
    f.Press(sf::Key::LeftArrow);
    f.Press(sf::Key::UpArrow);
    EXPECT_TRUE(f.Shows("Quick Play", sf::GuiControlKind::Button));
    // From the first page and language, back goes round to the last ones.
    f.Press(sf::Key::LeftArrow);
    f.Press(sf::Key::UpArrow);
    EXPECT_TRUE(f.Shows("تعادل!\n\n7", sf::GuiControlKind::Label));  // the match page, Arabic
}

}  // namespace
