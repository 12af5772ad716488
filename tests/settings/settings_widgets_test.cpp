// The settings screen's small widgets: the percentage label and the drop-down's list.
#include <gtest/gtest.h>

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "settings/BetterDropdown.h"
#include "settings/SliderValuePass.h"
#include "tests/harness/TestDevice.h"

namespace sf::test {
namespace {

// Runs the slider's value through SliderValuePass to the label on the same node, one step per row.
// 0.125 and 0.375 are exact in binary, so they give true ties: 12.5 goes down to 12 and 37.5 up to
// 38, which plain half-up rounding would fail on the first.
TEST(SliderValuePass, ShowsWholePercentsWithHalvesToEven) {
    TestDevice device;
    Node* n = device.ctx->world.CreateNode("Progress");
    n->AddComponent<RectTransform>();
    auto* text = n->AddComponent<Text>();
    auto* bar = n->AddComponent<Slider>();
    auto* pass = n->AddComponent<SliderValuePass>();
    pass->loading = bar;
    const std::pair<float, const char*> rows[] = {
        {0.125f, "12%"}, {0.375f, "38%"}, {0, "0%"}, {1, "100%"}, {0.994f, "99%"}};
    for (auto [value, shown] : rows) {
        // Set without a notification, so the label has to pick the new value up during the step
        // that follows.
        bar->SetValueWithoutNotify(value);
        device.runner->Step(0.02f);
        EXPECT_EQ(text->text, shown) << value;
    }
}

TEST(BetterDropdown, TheListSitsBelowAndClosesWhenSwitchedOnAndToggles) {
    TestDevice device;
    Node* n = device.ctx->world.CreateNode("Dropdown");
    n->AddComponent<RectTransform>()->sizeDelta = {200, 40};
    Node* list = device.ctx->world.CreateNode("List", n);
    list->AddComponent<RectTransform>()->sizeDelta = {200, 120};
    // Awake is held back until dropdownLayout is assigned, because the list is placed and closed
    // as soon as it is resumed.
    device.ctx->world.SuspendAwake();
    auto* dropdown = n->AddComponent<BetterDropdown>();
    dropdown->dropdownLayout = list;
    device.ctx->world.ResumeAwake();
    // Half the list plus half the control: -60 - 20 = -80, which puts the list's top edge on the
    // control's bottom edge when both are centred.
    EXPECT_FLOAT_EQ(list->GetComponent<RectTransform>()->anchoredPosition.y, -(120 / 2) - (40 / 2));
    EXPECT_FALSE(dropdown->open());
    dropdown->ToggleDropDown();
    EXPECT_TRUE(dropdown->open());
    n->SetActive(false);
    n->SetActive(true);
    EXPECT_FALSE(dropdown->open()) << "switching the drop-down on closes its list";
    // From closed, the first toggle opens the list and the second closes it.
    dropdown->ToggleDropDown();
    dropdown->ToggleDropDown();
    EXPECT_FALSE(dropdown->open());
}

}  // namespace
}  // namespace sf::test
