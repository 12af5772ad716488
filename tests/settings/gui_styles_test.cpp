// The shared skin and styles: the values each style takes from the skin and icons, copies that
// are independent of what they were made from, windows drawn before the styles exist, peer
// text shown as typed in every style, the shipped skin's pictures, and the billboard.
#include <gtest/gtest.h>

#include "core/GameSettings.h"
#include "platform/engine/Runner.h"
#include "platform/gui/RichText.h"
#include "platform/render/Camera.h"
#include "settings/LookAtCamera.h"
#include "settings/SetupGUIStyles.h"
#include "tests/gui/GuiFixture.h"

namespace {

using sf::GuiStyle;
using sf::TextAnchor;

// A skin whose every value differs from the defaults, so each copied value can be traced.
SetupGUIStyles::Config TracedConfig() {
    SetupGUIStyles::Config c;
    c.guiSkin.font = "Traced Sans";
    // Label and button get different sizes, 17 and 19, so a style's size alone tells which of the
    // two it was copied from.
    c.guiSkin.label.fontSize = 17;
    c.guiSkin.label.normal.textColor = {0.1f, 0.2f, 0.3f, 1};
    // Four different sides, so a copy that swaps two of them is noticed.
    c.guiSkin.label.padding = {1, 2, 3, 4};
    c.guiSkin.button.fontSize = 19;
    c.guiSkin.button.padding = {9, 9, 9, 9};
    c.guiSkin.button.normal.fill = {0.5f, 0.1f, 0.1f, 1};
    c.guiSkin.scrollView.normal.background = sf::Texture::Create("scroll", 4, 4);
    c.guiSkin.box.normal.background = sf::Texture::Create("box", 4, 4);
    c.KillFont = "Kill Face";
    c.closeIcon = sf::Texture::Create("close", 28, 29);
    c.closeIconHover = sf::Texture::Create("closeHover", 28, 29);
    return c;
}

// The style is a pointer to a member of GameSettings, which lets one loop check every row. An
// empty font means that the style names none itself. With whiteText false the loop does not check
// the colour.
struct StyleCase {
    const char* name;
    GuiStyle GameSettings::*style;
    std::string font;
    int fontSize;
    TextAnchor alignment;
    sf::RectOffset padding;
    const char* background;  // name of the normal background picture, or ""
    bool whiteText;
};

TEST(GuiStyles, EachStyleTakesItsSettings) {
    sf::test::GuiFixture f;
    sf::ContextScope scope(*f.context);
    SetupGUIStyles::Config config = TracedConfig();
    // No frame runs between this line and the checks, so the shared styles must be filled by the
    // time the component has been added.
    f.context->world.CreateNode("styles")->AddComponent<SetupGUIStyles>(config);
    const GameSettings& gs = GameSettings::Get();
    // These are the three common paddings: none at all, 7 on each side, and the traced label's
    // own, which shows that a style kept what it copied.
    const sf::RectOffset none, seven = sf::RectOffset::All(7), label{1, 2, 3, 4};
    // Sizes 17 and 19 trace back to the skin's label and button, while 35, 22 and 15 are set by
    // the styles themselves. The buy menu button shows both at once: it keeps the button's 19 but
    // replaces the padding of 9 with 7.
    const StyleCase cases[] = {
        {"header", &GameSettings::headerStyle, "Traced Sans", 35, TextAnchor::MiddleCenter, none,
         "", true},
        {"room browser headers", &GameSettings::roomBrowserHeadersStyle, "Traced Sans", 17,
         TextAnchor::MiddleLeft, seven, "scroll", true},
        {"create room options", &GameSettings::createRoomOptionsStyle, "", 17,
         TextAnchor::MiddleCenter, label, "", false},
        {"time", &GameSettings::timeStyle, "Traced Sans", 22, TextAnchor::UpperCenter, none, "",
         true},
        {"final screen", &GameSettings::finalScreenStyle, "", 15, TextAnchor::UpperCenter,
         sf::RectOffset::All(15), "box", true},
        {"hud info", &GameSettings::hudInfoStyle, "Traced Sans", 22, TextAnchor::LowerLeft, none,
         "", true},
        {"weapon info", &GameSettings::weaponInfoStyle, "Traced Sans", 22, TextAnchor::LowerRight,
         none, "", true},
        {"key press", &GameSettings::keyPressStyle, "", 17, TextAnchor::MiddleCenter, label, "",
         false},
        {"buy menu button", &GameSettings::buyMenuButtonStyle, "", 19, TextAnchor::MiddleLeft,
         seven, "", false},
        {"action report", &GameSettings::actionReportStyle, "", 17, TextAnchor::UpperRight, label,
         "", false},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GuiStyle& s = gs.*c.style;
        EXPECT_EQ(s.font, c.font);
        EXPECT_EQ(s.fontSize, c.fontSize);
        EXPECT_EQ(s.alignment, c.alignment);
        EXPECT_EQ(s.padding, c.padding);
        // A style without a picture is read as an empty name, so a null background is compared and
        // not dereferenced.
        EXPECT_EQ(s.normal.background ? s.normal.background->name() : "", c.background);
        if (c.whiteText) {
            EXPECT_EQ(s.normal.textColor, sf::Color::white());
            // A text style keeps its colour under the pointer.
            EXPECT_EQ(s.hover.textColor, sf::Color::white());
        }
    }
    // Copies of the skin's styles keep the rest of what they copied.
    EXPECT_EQ(gs.createRoomOptionsStyle.normal.textColor, config.guiSkin.label.normal.textColor);
    // The traced fill is unlike the default, so this fails if the style was built anew with just
    // its size and padding copied.
    EXPECT_EQ(gs.buyMenuButtonStyle.normal.fill, config.guiSkin.button.normal.fill);
    // The texture handles themselves are compared: the style must point at the same picture, not
    // at one that looks like it.
    EXPECT_EQ(gs.closeButtonStyle.normal.background, config.closeIcon);
    EXPECT_EQ(gs.closeButtonStyle.hover.background, config.closeIconHover);
    EXPECT_EQ(gs.KillFont, "Kill Face");
    EXPECT_EQ(gs.guiSkin.font, "Traced Sans");
    EXPECT_EQ(gs.guiSkin.label.fontSize, 17);
}

TEST(GuiStyles, CopiesAreIndependent) {
    sf::test::GuiFixture f;
    sf::ContextScope scope(*f.context);
    auto* setup =
        f.context->world.CreateNode("styles")->AddComponent<SetupGUIStyles>(TracedConfig());
    // A plain reference, not a copy, so the edits below change the shared styles that the windows
    // draw with.
    GameSettings& gs = GameSettings::Get();

    // The key press style was made from the same label. If the two shared storage, its size would
    // read 40 below and not 17.
    gs.createRoomOptionsStyle.fontSize = 40;
    gs.actionReportStyle.padding = sf::RectOffset::All(30);
    // The HUD and weapon info styles have the same font and size, so their alignment is what would
    // show that they are one object.
    gs.hudInfoStyle.alignment = TextAnchor::UpperLeft;
    gs.buyMenuButtonStyle.normal.textColor = sf::Color::black();
    EXPECT_EQ(gs.guiSkin.label.fontSize, 17);
    EXPECT_EQ(gs.keyPressStyle.fontSize, 17);
    EXPECT_EQ(gs.guiSkin.label.padding, sf::RectOffset(1, 2, 3, 4));
    EXPECT_EQ(gs.weaponInfoStyle.alignment, TextAnchor::LowerRight);
    EXPECT_EQ(gs.weaponInfoStyle.fontSize, 22);
    // The component's skin has not been edited yet at this point, so it still holds the button
    // colour from before the change to black.
    EXPECT_EQ(gs.guiSkin.button.normal.textColor, setup->guiSkin.button.normal.textColor);
    // The component's own skin is a value too: editing it later changes nothing shared.
    setup->guiSkin.label.fontSize = 50;
    EXPECT_EQ(gs.guiSkin.label.fontSize, 17);
}

// Draws a window with every shared style: a label, a button and a box in each.
void DrawWithEveryStyle(const std::string& text) {
    // Meant to be called from a draw callback with a context active. Eleven styles with three
    // controls each give 33 equal captions, the number the tests below count; a style added to the
    // list changes that number.
    GameSettings& gs = GameSettings::Get();
    sf::GUI::SetSkin(gs.guiSkin);
    sf::GUI::Window(
        0, {20, 20, 900, 500},
        [&](int) {
            const GuiStyle* styles[] = {&gs.headerStyle,
                                        &gs.closeButtonStyle,
                                        &gs.roomBrowserHeadersStyle,
                                        &gs.createRoomOptionsStyle,
                                        &gs.timeStyle,
                                        &gs.finalScreenStyle,
                                        &gs.hudInfoStyle,
                                        &gs.weaponInfoStyle,
                                        &gs.keyPressStyle,
                                        &gs.buyMenuButtonStyle,
                                        &gs.actionReportStyle};
            // Rows are 40 apart, so the eleventh starts at 410 and ends at 440, inside the
            // window's height of 500.
            float y = 10;
            for (const GuiStyle* s : styles) {
                sf::GUI::Label({10, y, 280, 30}, text, s);
                sf::GUI::Button({300, y, 280, 30}, text, s);
                sf::GUI::Box({600, y, 280, 30}, text, s);
                y += 40;
            }
        },
        "");
}

// The caption must match exactly, so text with its tags stripped is not counted as the original.
// The tests draw two frames and still expect 33, so the recording must not add up over frames.
int CountCaptions(const sf::Gui& gui, const std::string& caption) {
    int n = 0;
    for (const sf::RecordedControl& c : gui.recorded())
        if (c.caption == caption) ++n;
    return n;
}

TEST(GuiStyles, WindowDrawnBeforeTheStylesExistUsesTheDefaultLook) {
    sf::test::GuiFixture f;
    // No SetupGUIStyles component is added in this test, so each style the window uses still has
    // its initial values.
    f.script->draw = [] { DrawWithEveryStyle("Unstyled"); };
    f.Frames(2);
    EXPECT_EQ(CountCaptions(*f.gui, "Unstyled"), 33);
    // Captions are recorded per control; the vertices show that something was drawn as well.
    EXPECT_GT(f.canvas.vertices().size(), 0u);
    // Entered after the frames have run, because only the direct call to GameSettings::Get() below
    // needs it.
    sf::ContextScope scope(*f.context);
    const GuiStyle& header = GameSettings::Get().headerStyle;
    EXPECT_EQ(header.fontSize, 0);
    EXPECT_EQ(header.normal.background, nullptr);
}

TEST(GuiStyles, PeerTextShowsAsTypedInEveryStyle) {
    sf::test::GuiFixture f;
    {
        // The inner block ends this scope before the frames are drawn; the styles set up in it
        // stay with the fixture's context.
        sf::ContextScope scope(*f.context);
        f.context->world.CreateNode("styles")->AddComponent<SetupGUIStyles>(
            SetupGUIStyles::Shipped(f.context->log));
    }
    // If the tags were obeyed, the caption would be recorded as plain "Bob", which the last check
    // rules out.
    const std::string nickname = "<color=#FF0000><b>Bob</b></color>";
    // The nickname is captured by reference and escaped anew on each draw, so it has to outlive
    // the frames.
    f.script->draw = [&] { DrawWithEveryStyle(sf::rich::Escape(nickname)); };
    f.Frames(2);
    EXPECT_EQ(CountCaptions(*f.gui, nickname), 33);
    EXPECT_EQ(CountCaptions(*f.gui, "Bob"), 0);
}

TEST(GuiStyles, ShippedSkinHasAllItsPictures) {
    sf::test::GuiFixture f;
    sf::ContextScope scope(*f.context);
    // Drops the lines the fixture logged while starting, so any line found below was logged by
    // Shipped().
    f.context->log.Clear();
    SetupGUIStyles::Config c = SetupGUIStyles::Shipped(f.context->log);
    EXPECT_TRUE(f.context->log.lines().empty());
    // These two stop the test on a missing icon, because the size checks below dereference it.
    ASSERT_NE(c.closeIcon, nullptr);
    ASSERT_NE(c.closeIconHover, nullptr);
    EXPECT_EQ(c.closeIcon->width(), 28);
    EXPECT_EQ(c.closeIcon->height(), 29);
    const sf::GuiSkin& s = c.guiSkin;
    // These pointers lead into the config's skin, so the config must stay alive for the whole
    // loop.
    for (const GuiStyle* style : {&s.window, &s.box, &s.button, &s.textField, &s.scrollView,
                                  &s.horizontalSlider, &s.horizontalSliderThumb}) {
        SCOPED_TRACE(style->name);
        EXPECT_NE(style->normal.background, nullptr);
    }
    // Compares neighbouring states, normal with hover and hover with active, so that moving over
    // and pressing a button each change its picture.
    EXPECT_NE(s.button.hover.background, s.button.normal.background);
    EXPECT_NE(s.button.active.background, s.button.hover.background);
    // Button text lights up in the HUD colour under the finger.
    EXPECT_EQ(s.button.hover.textColor, GameSettings::Get().HUDColor);
}

TEST(LookAtCamera, MirrorsOnceAndFacesTheMainCamera) {
    sf::test::GuiFixture f;
    sf::ContextScope scope(*f.context);
    sf::Node* camera = f.context->world.CreateNode("Main Camera");
    camera->AddComponent<sf::Camera>();
    camera->SetPosition({10, 2, 0});
    sf::Node* label = f.context->world.CreateNode("Label");
    label->AddComponent<LookAtCamera>();
    f.Frame();
    EXPECT_EQ(label->localScale(), sf::Vec3(-1, 1, 1));
    // Both vectors have length 1, so their dot product reaches 1 only when they point the same
    // way.
    sf::Vec3 toCamera = (camera->position() - label->position()).normalized();
    EXPECT_NEAR(sf::Vec3::Dot(label->forward(), toCamera), 1.0f, 1e-4f);
    // The second position shows that the label follows a moving camera. Seen from the label at the
    // origin, (0, 0, -7) lies in the direction (0, 0, -1).
    camera->SetPosition({0, 0, -7});
    f.Frame();
    EXPECT_NEAR(sf::Vec3::Dot(label->forward(), sf::Vec3(0, 0, -1)), 1.0f, 1e-4f);
}

}  // namespace
