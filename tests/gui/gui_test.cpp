// Immediate-mode GUI driven headless by injected pointer and text events.
#include <gtest/gtest.h>

#include "platform/gui/Utf8.h"
#include "tests/gui/GuiFixture.h"

namespace sf {
namespace {

using test::GuiFixture;

TEST(Gui, PressedButtonRunsItsHandlerOnlyWhenEnabled) {
    // Each value gets its own fixture, so a press or focus left by the enabled run can't leak into
    // the disabled one.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        GuiFixture f;
        int presses = 0;
        f.script->draw = [&] {
            GUI::Window(
                0, {100, 100, 300, 200},
                [&](int) {
                    GUI::SetEnabled(enabled);
                    if (GUI::Button({20, 40, 120, 30}, "<color=#348BE1>Counter</color>")) ++presses;
                    // The flag is set and put back around this one button, inside the window's
                    // callback, so the disabled case touches nothing else the callback might draw.
                    GUI::SetEnabled(true);
                },
                "");
        };
        f.Frame();
        // The lookup uses the bare word although the button was drawn with a colour tag, so this
        // also checks that controls are recorded by the text shown, without markup.
        const RecordedControl* button = f.gui->FindControl("Counter");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->rect, Rect(120, 140, 120, 30));  // window origin + control rect
        EXPECT_EQ(button->enabled, enabled);
        // Tap reads the rectangle before it steps any frame, so the recorded control isn't needed
        // once new frames are recorded.
        f.Tap(*button);
        // Extra frames after the tap let a late or repeated click show up in the count.
        f.Frames(2);
        EXPECT_EQ(presses, enabled ? 1 : 0);
    }
}

TEST(Gui, PressOutsideAndReleaseInsideIsNoClick) {
    GuiFixture f;
    int presses = 0;
    f.script->draw = [&] {
        if (GUI::Button({10, 10, 100, 30}, "Go")) ++presses;
    };
    f.Frame();
    // The button covers x 10 to 110 and y 10 to 40. The press at (500, 500) misses it, while the
    // move and the release at (50, 20) are inside, so a button that looked at the release alone
    // would count a click here.
    f.feed.Down({500, 500});
    f.feed.Move({50, 20});
    f.feed.Up({50, 20});
    f.Frames(4);
    EXPECT_EQ(presses, 0);
}

TEST(Gui, LowerDepthWindowTakesThePressWhereWindowsOverlap) {
    GuiFixture f;
    int front = 0, back = 0;
    f.script->draw = [&] {
        // The depth set here applies to the window that follows, so each SetDepth must come before
        // its Window call.
        GUI::SetDepth(150);
        GUI::Window(
            1, {100, 100, 200, 200},
            [&](int) {
                if (GUI::Button({0, 0, 200, 200}, "back")) ++back;
            },
            "");
        GUI::SetDepth(0);
        GUI::Window(
            2, {150, 150, 200, 200},
            [&](int) {
                if (GUI::Button({0, 0, 200, 200}, "front")) ++front;
            },
            "");
    };
    f.Frames(2);
    // The windows cover 100 to 300 and 150 to 350 on both axes, so (200, 200) lies in both. Each
    // button fills its window, so whichever window gets the press counts it, and the zero for the
    // back one shows that the press doesn't pass through.
    f.feed.Tap({200, 200});
    f.Frames(3);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
}

TEST(Gui, TextFieldCapsTypedTextByCodePoints) {
    struct Case {
        const char* typed;
        int max;
        const char* expected;
    };
    // The first case types 6 letters in 12 bytes with a cap of 4. Counting code points keeps 4
    // letters, or 8 bytes, where a cap on bytes would have kept only two letters.
    const Case cases[] = {
        {"ŞİĞÜÇÖ", 4, "ŞİĞÜ"},        // Turkish: two bytes a letter
        {"Привет мир", 6, "Привет"},  // Cyrillic
        {"abc", 5, "abc"},
        {"ıiİI", 0, "ıiİI"},  // no limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GuiFixture f;
        std::string text;
        f.script->draw = [&] {
            GUI::SetNextControlName("ChatField");
            // The field returns the edited string, and the caller hands it back on the next pass.
            // What was typed lives on only through this variable.
            text = GUI::TextField({10, 10, 200, 32}, text, c.max);
        };
        // One frame has to run first, because FindControl looks among controls already recorded.
        // The tap then gives the field the focus that typing needs.
        f.Frame();
        f.Tap(*f.gui->FindControl("", GuiControlKind::TextField));
        EXPECT_EQ(f.gui->GetNameOfFocusedControl(), "ChatField");
        f.feed.Type(c.typed);
        f.Frames(2);
        EXPECT_EQ(text, c.expected);
        // A maximum of 0 turns into SIZE_MAX here, so the unlimited case can't fail this check.
        EXPECT_LE(utf8::CountCodePoints(text), c.max > 0 ? size_t(c.max) : SIZE_MAX);
    }
}

TEST(Gui, FocusByNameTakesTypingAndDropFocusEndsIt) {
    GuiFixture f;
    std::string text;
    bool focus = true;
    f.script->draw = [&] {
        GUI::SetNextControlName("ChatField");
        text = GUI::TextField({10, 10, 200, 32}, text, 28);
        if (focus) GUI::FocusControl("ChatField");
    };
    f.Frames(3);  // the field takes the focus one pass after the request
    f.feed.Type("hi");
    f.Frames(2);
    EXPECT_EQ(text, "hi");
    // The request has to stop before the focus is dropped. Otherwise the next OnGUI would ask for
    // the field again, and "more" could land in the text.
    focus = false;
    f.gui->DropFocus();
    f.Frame();
    f.feed.Type("more");
    f.Frames(2);
    EXPECT_EQ(text, "hi");
}

TEST(Gui, ScrollViewRowsReportHoverAndFollowTheScrollPosition) {
    GuiFixture f;
    Vec2 scroll;
    // Nothing resets this between frames, so it holds the last row that matched. A later check
    // must therefore expect a different row to prove anything.
    int hovered = -1;
    f.script->draw = [&] {
        GUI::Window(
            0, {0, 0, 400, 300},
            [&](int) {
                GUILayout::Space(50);
                // The scroll position belongs to the caller: it goes in, and the returned value
                // replaces it. That is why the test can scroll by simply assigning to it between
                // frames.
                scroll = GUILayout::BeginScrollView(scroll, true, true, {GUILayout::Height(120)});
                for (int i = 0; i < 20; ++i) {
                    GUILayout::BeginHorizontal();
                    GUILayout::Label("Room " + std::to_string(i),
                                     {GUILayout::Width(200), GUILayout::Height(20)});
                    GUILayout::EndHorizontal();
                    // After EndHorizontal the last rectangle is the whole row. It is compared with
                    // the event's mouse position inside the view, so both are in the same scrolled
                    // coordinates.
                    if (GUILayout::GetLastRect().Contains(GUI::CurrentEvent().mousePosition))
                        hovered = i;
                }
                GUILayout::EndScrollView();
            },
            "");
    };
    f.Frames(2);
    const RecordedControl* row3 = f.gui->FindControl("Room 3", GuiControlKind::Label);
    ASSERT_NE(row3, nullptr);
    f.feed.Move(row3->rect.center());
    f.Frames(2);
    EXPECT_EQ(hovered, 3);
    // Scrolled down by code by two rows and a bit: the same pointer is over a later row.
    scroll = {0, 45};
    f.Frames(3);
    // With 20 px rows and no gaps, the middle of row 3 is at 3 * 20 + 10 = 70 in the content.
    // Scrolled by 45, the same pointer is at 115, inside row 5, which runs from 100 to 120.
    EXPECT_EQ(hovered, 5);
    const RecordedControl* view = f.gui->FindControl("", GuiControlKind::ScrollView);
    ASSERT_NE(view, nullptr);
    // The view keeps the height asked for, although its twenty rows of 20 px need far more.
    EXPECT_EQ(view->rect.height, 120);
}

TEST(Gui, FlexibleSpacePushesTheLastColumnsToTheRightEdge) {
    GuiFixture f;
    Rect kills, deaths;
    f.script->draw = [&] {
        GUILayout::BeginArea({0, 0, 400, 100});
        GUILayout::BeginHorizontal({GUILayout::Width(400)});
        GUILayout::Label("Ping: 95", {GUILayout::Width(125)});
        GUILayout::FlexibleSpace();
        GUILayout::Label("3", {GUILayout::Width(75)});
        // This must be read before the next label is laid out, since that label becomes the last
        // rectangle.
        kills = GUILayout::GetLastRect();
        GUILayout::Label("1", {GUILayout::Width(75)});
        deaths = GUILayout::GetLastRect();
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    };
    f.Frames(3);
    EXPECT_FLOAT_EQ(deaths.xMax(), 400);
    EXPECT_FLOAT_EQ(kills.xMax(), deaths.x - (deaths.x - kills.xMax()));
    // The fixed columns take 125 + 75 + 75 = 275 of the 400 px, so the flexible space gets 125 and
    // this column starts at 250. Without that space it would start at 125.
    EXPECT_GT(kills.x, 200);
}

TEST(Gui, VerticalLayoutStacksControlsAndStretchesThemAcrossTheArea) {
    GuiFixture f;
    Rect first, second;
    f.script->draw = [&] {
        GUILayout::BeginArea({10, 10, 300, 200});
        GUILayout::Button("One", {GUILayout::Height(30)});
        first = GUILayout::GetLastRect();
        GUILayout::Space(15);
        GUILayout::Button("Two", {GUILayout::Height(30)});
        second = GUILayout::GetLastRect();
        GUILayout::EndArea();
    };
    f.Frame();
    // GetLastRect answers in the area's own coordinates, so the first button is at 0, 0 although
    // the area starts at 10, 10. No width was asked for, so it takes the area's full 300.
    EXPECT_EQ(first, Rect(0, 0, 300, 30));
    // The second button starts at 30 + 15 = 45, below the first button and the space.
    EXPECT_EQ(second, Rect(0, 45, 300, 30));
    // Recorded controls are in canvas coordinates: the area's origin is added, giving y = 10 + 45
    // = 55.
    EXPECT_EQ(f.gui->FindControl("Two")->rect, Rect(10, 55, 300, 30));
}

TEST(Gui, PassTurnsIntoTexturedTrianglesOnTheCanvas) {
    GuiFixture f;
    f.script->draw = [&] { GUI::Label({10, 10, 300, 30}, "Привет مرحبا Şişli"); };
    f.Frames(2);
    ASSERT_FALSE(f.canvas.batches().empty());
    bool atlasUsed = false;
    for (const DrawBatch2D& b : f.canvas.batches())
        atlasUsed |= b.texture && b.texture == f.gui->fonts().texture();
    EXPECT_TRUE(atlasUsed);
    // An index past the vertex array would make a renderer read beyond its buffer, so the first
    // bad one ends the test.
    for (uint32_t i : f.canvas.indices())
        ASSERT_LT(i, f.canvas.vertices().size());
}

TEST(Gui, SliderDraggedAcrossItsTrackReachesTheEnds) {
    GuiFixture f;
    float value = 1;
    f.script->draw = [&] { value = GUI::HorizontalSlider({15, 195, 175, 25}, value, 0.1f, 7); };
    f.Frame();
    f.feed.Down({20, 207});
    // The track ends at x = 190. Dragging on to 400 checks that the slider keeps hold of the
    // pointer outside its rectangle and that the value stops at the maximum of 7.
    f.feed.Move({400, 207});
    f.Frames(3);
    f.feed.Up({400, 207});
    f.Frame();
    EXPECT_FLOAT_EQ(value, 7);
}

TEST(Gui, ZeroFrameTimeIsSafe) {
    GuiFixture f;
    f.script->draw = [&] { GUI::Label({0, 0, 100, 20}, "x"); };
    // The runner is stepped directly because Frame passes a fixed 1/60. The label must still be
    // recorded when no time has passed.
    f.runner->Step(0);
    f.runner->Step(0);
    EXPECT_NE(f.gui->FindControl("x", GuiControlKind::Label), nullptr);
}

}  // namespace
}  // namespace sf
