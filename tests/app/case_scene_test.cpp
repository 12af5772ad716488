// The case screen as a scene of the running game: the menu's cases tile loads it with the
// lobby carried along, the shop is on screen with the balance, and Back fades out and returns
// to the menu, where one lobby is left.
#include <gtest/gtest.h>

#include "app/GameSession.h"
#include "cases/CaseUI.h"
#include "cases/FadeCase.h"
#include "lobby/ConnectMenu.h"
#include "lobby/MenuButtons.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

TEST(CaseScene, TheCasesTileOpensTheShopAndBackReturnsToTheMenu) {
    app::GameSession session;
    Harness h(1, [&](Context& c, int) {
        c.log.SetEcho(false);
        app::GameOptions o;
        o.directStart = false;
        ASSERT_TRUE(session.Begin(c, o));
    });
    Context& c = h[0];
    ContextScope scope(c);
    ASSERT_TRUE(h.StepUntil([&] { return c.scenes.activeName() == "Menu"; }, 60 * 8));
    h.Step(2);
    ASSERT_NE(MenuButtons::Instance(), nullptr);
    MenuButtons::Instance()->CaseOnn();
    ASSERT_TRUE(h.StepUntil([&] { return c.scenes.activeIndex() == 3; }, 60 * 3));
    h.Step(30);
    ASSERT_NE(CaseUI::instance(), nullptr);
    EXPECT_NE(ConnectMenu::Instance(), nullptr) << "the lobby is carried along";
    Node* coins = c.world.Find("Coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->GetComponent<Text>()->text, "100.00");

    auto* fade = c.world.FindComponent<FadeCase>();
    ASSERT_NE(fade, nullptr);
    fade->MenuOn();
    EXPECT_EQ(c.world.Find("MenuAll"), nullptr) << "the screen goes at once";
    h.Step(30);
    EXPECT_TRUE(fade->İsInTransition);
    EXPECT_GT(fade->fadeImage.Get()->color.a, 0.3f);
    EXPECT_EQ(c.scenes.activeIndex(), 3) << "the menu comes after 0.95 s";
    ASSERT_TRUE(h.StepUntil([&] { return c.scenes.activeIndex() == 2; }, 60 * 2));
    h.Step(5);
    EXPECT_EQ(c.world.FindComponents<ConnectMenu>().size(), 1u);
}

}  // namespace
}  // namespace sf::test
