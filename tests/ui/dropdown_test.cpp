// The drop-down list: opening, choosing, closing on a press elsewhere, values set from code,
// and long lists that scroll to the chosen row.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "tests/ui/UiFixture.h"

namespace sf {
namespace {

using test::UiFixture;

struct DropdownScene {
    // The control covers (100..300, 300..330) on the canvas, y up.
    explicit DropdownScene(std::vector<std::string> options, Rect at = {100, 300, 200, 30}) {
        dropdown = f.At<Dropdown>("Resolution", at);
        dropdown->captionText =
            f.context->world.CreateNode("Caption", dropdown->node())->AddComponent<Text>();
        dropdown->SetOptions(std::move(options));
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        f.Frame();
    }
    void Tap(Vec2 canvasPoint) {
        f.feed.Tap(f.Screen(canvasPoint));
        f.Frames(3);
    }
    void Open() { Tap(dropdown->node()->GetComponent<RectTransform>()->WorldRect().center()); }
    std::vector<Node*> Rows() const {
        RectTransform* panel = dropdown->listPanel();
        if (!panel) return {};
        return panel->node()->children().front()->children();
    }
    Rect RowRect(int i) const {
        return Rows()[static_cast<size_t>(i)]->GetComponent<RectTransform>()->WorldRect();
    }

    UiFixture f;
    Dropdown* dropdown = nullptr;
    std::vector<int> changes;
};

TEST(Dropdown, ChoosingARowSetsTheValueShowsItAndCloses) {
    DropdownScene s({"1920 x 1080", "1600 x 900", "1280 x 720"});
    // A later sibling over the list's area: the open list must still be on top of it.
    s.f.At<Image>("cover", {100, 150, 200, 150});
    EXPECT_EQ(s.dropdown->captionText->text, "1920 x 1080");
    s.Open();
    ASSERT_TRUE(s.dropdown->IsExpanded());
    EXPECT_EQ(s.dropdown->listPanel()->WorldRect(), Rect(100, 210, 200, 90));
    ASSERT_EQ(s.Rows().size(), 3u);
    EXPECT_EQ(s.RowRect(2), Rect(100, 210, 200, 30));
    EXPECT_EQ(s.Rows()[1]->FindChild("Label")->GetComponent<Text>()->text, "1600 x 900");
    s.Tap(s.RowRect(2).center());
    EXPECT_EQ(s.dropdown->value(), 2);
    EXPECT_EQ(s.dropdown->captionText->text, "1280 x 720");
    EXPECT_EQ(s.changes, (std::vector<int>{2}));
    EXPECT_FALSE(s.dropdown->IsExpanded());
    // A second click on the control opens it again and a third closes it.
    s.Open();
    EXPECT_TRUE(s.dropdown->IsExpanded());
    s.Open();
    EXPECT_FALSE(s.dropdown->IsExpanded());
    EXPECT_EQ(s.changes.size(), 1u);
}

TEST(Dropdown, PressElsewhereOrEscapeClosesWithoutChoosing) {
    enum class How { EmptyScreen, OtherButton, Escape };
    for (How how : {How::EmptyScreen, How::OtherButton, How::Escape}) {
        SCOPED_TRACE(static_cast<int>(how));
        DropdownScene s({"a", "b", "c"});
        int otherClicks = 0;
        Button* other = s.f.At<Button>("other", {600, 100, 100, 40});
        other->onClick.AddListener([&] { ++otherClicks; });
        s.Open();
        ASSERT_TRUE(s.dropdown->IsExpanded());
        if (how == How::EmptyScreen) s.Tap({800, 500});
        if (how == How::OtherButton) s.Tap({650, 120});
        if (how == How::Escape) {
            s.f.feed.Key(GuiKey::Escape);
            s.f.Frames(2);
        }
        EXPECT_FALSE(s.dropdown->IsExpanded());
        EXPECT_EQ(s.dropdown->value(), 0);
        EXPECT_TRUE(s.changes.empty());
        // The press that closes the list still reaches what it landed on.
        EXPECT_EQ(otherClicks, how == How::OtherButton ? 1 : 0);
    }
}

TEST(Dropdown, ValueFromCodeIsClampedAndFiresOnlyOnChange) {
    DropdownScene s({"low", "medium", "high"});
    struct Step {
        int set;
        bool notify;
        int value;
        const char* caption;
        std::vector<int> changes;
    };
    const Step steps[] = {
        {1, true, 1, "medium", {1}},   {1, true, 1, "medium", {1}},     {0, false, 0, "low", {1}},
        {99, true, 2, "high", {1, 2}}, {-5, true, 0, "low", {1, 2, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.set);
        if (step.notify)
            s.dropdown->SetValue(step.set);
        else
            s.dropdown->SetValueWithoutNotify(step.set);
        EXPECT_EQ(s.dropdown->value(), step.value);
        EXPECT_EQ(s.dropdown->captionText->text, step.caption);
        EXPECT_EQ(s.changes, step.changes);
    }
    // A shorter list pulls the value in silently; an empty one shows nothing.
    s.dropdown->SetValue(2);
    s.changes.clear();
    s.dropdown->SetOptions({"only"});
    EXPECT_EQ(s.dropdown->value(), 0);
    s.dropdown->ClearOptions();
    s.dropdown->SetValue(3);
    EXPECT_EQ(s.dropdown->value(), 0);
    EXPECT_EQ(s.dropdown->captionText->text, "");
    EXPECT_TRUE(s.changes.empty());
    s.Open();
    EXPECT_TRUE(s.Rows().empty());
}

TEST(Dropdown, LongListScrollsToTheChosenRowAndOpensAboveAtTheBottom) {
    std::vector<std::string> options;
    for (int i = 0; i < 20; ++i)
        options.push_back("Option <b>" + std::to_string(i) + "</b>");
    // Near the bottom of the screen there is no room below: the list opens above.
    DropdownScene s(options, {100, 20, 200, 30});
    s.dropdown->maxVisibleItems = 5;
    s.dropdown->SetValue(15);
    s.Open();
    Rect panel = s.dropdown->listPanel()->WorldRect();
    EXPECT_EQ(panel, Rect(100, 50, 200, 150));
    Rect chosen = s.RowRect(15);
    EXPECT_GE(chosen.y, panel.y);
    EXPECT_LE(chosen.yMax(), panel.yMax());
    // Rows show option text as it is, markup and all.
    EXPECT_EQ(s.Rows()[15]->FindChild("Label")->GetComponent<Text>()->richText, false);
    // The row under the pointer in the scrolled list is the one chosen.
    s.Tap(s.RowRect(16).center());
    EXPECT_EQ(s.dropdown->value(), 16);
    EXPECT_EQ(s.dropdown->captionText->text, "Option <b>16</b>");
}

TEST(Dropdown, DisablingTheControlClosesItsList) {
    DropdownScene s({"a", "b"});
    s.Open();
    ASSERT_TRUE(s.dropdown->IsExpanded());
    Node* list = s.f.context->world.Find("Resolution List");
    ASSERT_NE(list, nullptr);
    s.dropdown->node()->SetActive(false);
    EXPECT_FALSE(s.dropdown->IsExpanded());
    EXPECT_FALSE(list->alive());
}

}  // namespace
}  // namespace sf
