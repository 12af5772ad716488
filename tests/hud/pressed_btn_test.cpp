// Menu-button tinting: the pictures and labels under a button take its state colours as the
// pointer presses, enters, leaves and releases; hidden children and a childless button are
// left alone.
#include <gtest/gtest.h>

#include "hud/PressedBtn.h"
#include "tests/hud/HudFixture.h"

#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Builds a button with one visible picture, one visible label and a hidden picture, plus a second
// button with nothing beneath it. One step runs before the component's references and lists are
// checked. The pointer handlers are then called directly, without the input system, and each call
// must recolour the picture and label at once, with no further step.
TEST(PressedBtn, TintsItsPicturesAndLabelsWithTheButtonsColours) {
    hudtest::HudFixture f({1000, 461});
    sf::World& world = (*f.harness)[0].world;
    sf::Node* buttonNode = world.CreateNode("Play");
    auto* button = buttonNode->AddComponent<sf::Button>();
    button->colors.normalColor = {1, 1, 1, 1};
    button->colors.highlightedColor = {0.9f, 0.9f, 0.2f, 1};
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    auto* icon = world.CreateNode("Icon", buttonNode)->AddComponent<sf::Image>();
    auto* label = world.CreateNode("Label", buttonNode)->AddComponent<sf::Text>();
    sf::Node* hidden = world.CreateNode("Hidden", buttonNode);
    auto* hiddenIcon = hidden->AddComponent<sf::Image>();
    // Hidden before the tint component exists and before the first step, so the single entry
    // expected in myIcons has to be Icon.
    hidden->SetActive(false);
    auto* tint = buttonNode->AddComponent<PressedBtn>();
    auto* lone = world.CreateNode("Lone")->AddComponent<PressedBtn>();
    lone->node()->AddComponent<sf::Button>();
    // This picture sits on the button's own node. The empty myIcons below shows that only nodes
    // underneath are collected.
    auto* loneImage = lone->node()->AddComponent<sf::Image>();
    loneImage->color = {0, 0, 1, 1};
    f.Step();
    EXPECT_EQ(tint->btn, button);
    EXPECT_EQ(tint->myIcons.size(), 1u);
    EXPECT_EQ(tint->myTexts.size(), 1u);

    sf::PointerEventData e;
    struct Step {
        void (PressedBtn::*event)(sf::PointerEventData&);
        sf::Color expected;
    };
    // The order matters: a release while the pointer is still over the button goes back to
    // highlighted, and only leaving restores normal.
    const Step steps[] = {{&PressedBtn::OnPointerEnter, button->colors.highlightedColor},
                          {&PressedBtn::OnPointerDown, button->colors.pressedColor},
                          {&PressedBtn::OnPointerUp, button->colors.highlightedColor},
                          {&PressedBtn::OnPointerExit, button->colors.normalColor}};
    for (const Step& s : steps) {
        (tint->*s.event)(e);
        EXPECT_EQ(icon->color, s.expected);
        EXPECT_EQ(label->color, s.expected);
        (lone->*s.event)(e);
    }
    EXPECT_EQ(hiddenIcon->color, sf::Color::white()) << "a hidden child keeps its colour";
    EXPECT_TRUE(lone->myIcons.empty());
    EXPECT_EQ(loneImage->color, sf::Color(0, 0, 1, 1)) << "without children nothing is tinted";
}

}  // namespace
