// The HUD's element tree: where each element lands on two phone screens, the odd-width halving,
// the touch squares, the drawing order and display layer, and the layout following a resize.
#include <gtest/gtest.h>

#include "tests/hud/HudFixture.h"

#include "platform/engine/World.h"

namespace {

using hudtest::HudFixture;

struct Golden {
    const char* element;
    sf::Rect rect;  // bottom-left origin, screen pixels
};

void ExpectRects(HudFixture& f, const std::vector<Golden>& table) {
    for (const Golden& g : table) {
        SCOPED_TRACE(g.element);
        sf::Rect r = f.RectOf(g.element);
        EXPECT_NEAR(r.x, g.rect.x, 0.01f);
        EXPECT_NEAR(r.y, g.rect.y, 0.01f);
        EXPECT_NEAR(r.width, g.rect.width, 0.01f);
        EXPECT_NEAR(r.height, g.rect.height, 0.01f);
    }
}

TEST(RoomUILayout, ElementsLandWhereThePhoneLayoutPutsThem) {
    HudFixture f({1000, 461});
    ExpectRects(f, {
                       {"RoundIcon", {225, 406.4f, 520, 57}},
                       {"RoundTimeText", {437, 401, 100, 50}},
                       {"RoundCounterScoreText", {358, 416, 60, 35}},
                       {"CashText", {150, 10, 200, 50}},
                       {"BombBorder", {354.5f, 157.5f, 291, 15}},
                       {"Hp Back", {343.53f, 8, 305, 15}},
                       {"Hp Image", {344.5f, 7, 5, 15}},
                       {"WeaponAndAmmo", {640, 10, 350, 50}},
                       // Markers hang from their inner end; the left one turns a quarter.
                       {"HitDetector 0", {436, 386.5f, 128, 31}},
                       {"HitDetector 2", {313, 166.5f, 31, 128}},
                       {"BuyIcon", {487.5f, 159, 25, 25}},
                       // The shadow one pixel right and down, the text over it where placed.
                       {"BuyMenuTextShadow", {301, 99, 400, 50}},
                       {"BuyMenuText", {300, 100, 400, 50}},
                       {"Moviment Circle", {108.75f, 93.75f, 160, 160}},
                       {"Fire button background", {810, 109.375f, 90, 90}},
                       {"Fire button icon", {808, 111.375f, 90, 90}},
                       {"Reload button background", {701, 4.09375f, 75, 75}},
                       {"Aim button background", {918.6f, 288.125f, 75, 75}},
                       {"Chats", {208, 388.28125f, 35, 35}},
                       {"Gun2 Weapon Background", {345, 44.09375f, 125, 50}},
                       {"Gun1Ammo", {478.5f, 50.59375f, 75, 50}},
                       {"Gun2Ammo", {388, 50.09375f, 75, 50}},
                   });
    // The fire button draws 90 x 90 but reacts on 110 x 110 from the same bottom-right corner.
    sf::Rect press = f.hud->PressArea(f.hud->fireButton);
    EXPECT_NEAR(press.x, 790, 0.01f);
    EXPECT_NEAR(press.y, 461 - 109.375f - 110, 0.01f);
    EXPECT_EQ(press.width, 110);
    EXPECT_EQ(f.hud->moveTouch.defaultArea, sf::Rect(148.75f, 133.75f, 80, 80));
    EXPECT_EQ(f.hud->crouchButton.mainArea, sf::Rect());
}

TEST(RoomUILayout, AWiderScreenKeepsTheButtonsOnIt) {
    HudFixture f({1280, 720});
    ExpectRects(f, {
                       {"RoundTimeText", {577, 660, 100, 50}},
                       {"CashText", {192, 10, 200, 50}},
                       {"Hp Back", {483.53f, 21, 305, 15}},
                       {"Fire button background", {1090, 109.375f, 90, 90}},
                       {"Gun2 Weapon Background", {457, 44.09375f, 125, 50}},
                       // By the formula these would start past the right edge (1344.7, 1281).
                       {"Aim button background", {1201, 288.125f, 75, 75}},
                       {"look button background", {1226, 397.5f, 50, 50}},
                       {"Jump button background", {1201, 189.6875f, 75, 75}},
                   });
    for (const ActionButton* b : {&f.hud->aimButton, &f.hud->jumpButton, &f.hud->fireButton,
                                  &f.hud->LookWeaponButton, &f.hud->scoreboardButton}) {
        sf::Rect area = f.hud->PressArea(*b);
        EXPECT_LE(area.x + area.width, 1280.0f);
        EXPECT_GE(area.y, 0.0f);
    }
}

TEST(RoomUILayout, AnOddWidthHalvesDownward) {
    HudFixture f({1281, 720});
    sf::Rect r = f.RectOf("RoundTimeText");
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 627);
}

TEST(RoomUILayout, DrawingOrderAndLayer) {
    HudFixture f({1000, 461});
    sf::Node* canvas = f.hud->mainCanvas;
    ASSERT_NE(canvas, nullptr);
    // The 61 elements of the phone layout and the scoreboard button, the crosshair lines
    // under their root and each notice's text under its shadow.
    ASSERT_EQ(canvas->children().size(), 59u);
    EXPECT_EQ(canvas->children().front()->name, "FlashBang");
    EXPECT_EQ(canvas->children()[1]->name, "RoundIcon");
    EXPECT_EQ(canvas->children().back()->name, "Gun2Ammo");
    // The shadowed notices: the text is a child of its shadow, so it draws over it.
    EXPECT_EQ(f.Find("BuyMenuText")->parent(), f.Find("BuyMenuTextShadow"));
    std::vector<sf::Node*> stack{canvas};
    int nodes = 0;
    while (!stack.empty()) {
        sf::Node* n = stack.back();
        stack.pop_back();
        ++nodes;
        EXPECT_EQ(n->layer, RoomUI::kHudLayer) << n->name;
        for (sf::Node* c : n->children())
            stack.push_back(c);
    }
    EXPECT_EQ(nodes, 1 + 59 + 4 + 3);
    EXPECT_EQ(f.hud->actionWeaponsReports.size(), 5u);
}

TEST(RoomUILayout, AResizedWindowIsLaidOutAgain) {
    HudFixture f({1000, 461});
    f.canvas.SetSize({1280, 720});
    f.Step();
    EXPECT_EQ(f.hud->layoutWidth(), 1280);
    ExpectRects(f, {{"RoundTimeText", {577, 660, 100, 50}},
                    {"Fire button background", {1090, 109.375f, 90, 90}}});
    EXPECT_NEAR(f.hud->PressArea(f.hud->fireButton).y, 720 - 109.375f - 110, 0.01f);
}

TEST(RoomUILayout, KeyboardPlayHidesTheStickAndButtons) {
    HudFixture f({1000, 461}, /*touch=*/false);
    EXPECT_FALSE(f.Find("Moviment Circle")->activeSelf());
    EXPECT_FALSE(f.Find("Fire button background")->activeSelf());
    EXPECT_TRUE(f.Find("Gun2 Weapon Background")->activeSelf());
    EXPECT_TRUE(f.Find("RoundTimeText")->activeSelf());
    f.hud->touchControls = true;
    f.Step();
    EXPECT_TRUE(f.Find("Moviment Circle")->activeSelf());
    EXPECT_TRUE(f.Find("Fire button background")->activeSelf());
}

}  // namespace
