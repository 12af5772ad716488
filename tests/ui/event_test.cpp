// Pointer events and controls of the retained UI, driven by injected pointer and text events.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/ui/UiFixture.h"

namespace sf {
namespace {

using test::UiFixture;

// Drives pointer and text events through the retained UI and checks which element reacts, in what
// order and with what value. The tests queue events on the fixture's feed and then step frames, so
// an assertion placed before the frames would read the old state. Element rects and the points
// given to Screen are in canvas units with y up. Recorder writes the callbacks it receives into a
// vector held by the test, and Menu counts calls that arrive through a binding by name.
class Recorder : public PointerHandler {
public:
    // Points at a vector held by the test. It must be set before the first event arrives, because
    // the callbacks write straight through it.
    std::vector<std::string>* log = nullptr;
    // The mask names the same five events that are overridden below, so the two lists have to stay
    // in step.
    unsigned pointerEvents() const override {
        return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick;
    }
    void OnPointerEnter(PointerEventData&) override { log->push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { log->push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { log->push_back("down"); }
    void OnPointerUp(PointerEventData&) override { log->push_back("up"); }
    void OnPointerClick(PointerEventData&) override { log->push_back("click"); }
};

class Menu : public Component {
public:
    int plays = 0;
    // The name registered here is the string the Button test hands to AddBinding, so both must
    // change together.
    void Awake() override { Method("PlayNow", &Menu::PlayNow); }
    void PlayNow() { ++plays; }
};

TEST(EventSystem, OrderIsEnterDownUpClickExit) {
    UiFixture f;
    std::vector<std::string> log;
    f.At<Recorder>("target", {100, 100, 100, 50})->log = &log;
    f.Frame();
    f.feed.Move(f.Screen({150, 120}));
    f.feed.Tap(f.Screen({150, 120}));
    // The target spans x 100 to 200 and y 100 to 150, so this move leaves it and produces the
    // closing exit after the click.
    f.feed.Move(f.Screen({500, 400}));
    f.Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
    EXPECT_FALSE(f.ui->events().IsPointerOverUi());
}

TEST(EventSystem, ReleaseAwayFromThePressedElementIsNoClick) {
    UiFixture f;
    std::vector<std::string> log;
    f.At<Recorder>("target", {100, 100, 100, 50})->log = &log;
    f.Frame();
    // No move comes first, yet the press must still report enter before down.
    f.feed.Down(f.Screen({150, 120}));
    f.feed.Up(f.Screen({400, 400}));
    f.Frames(3);
    // The pressed element still gets its up after the pointer has left it, which is why up follows
    // exit; what the release elsewhere suppresses is the click.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "exit", "up"}));
}

TEST(EventSystem, TopmostSiblingTakesThePointerAndHiddenOnesDoNot) {
    UiFixture f;
    std::vector<std::string> under, over;
    f.At<Recorder>("under", {100, 100, 100, 100})->log = &under;
    Recorder* top = f.At<Recorder>("over", {100, 100, 100, 100});
    top->log = &over;
    f.Frame();
    f.feed.Tap(f.Screen({150, 150}));
    f.Frames(2);
    EXPECT_EQ(over.size(), 4u);  // enter, down, up, click
    EXPECT_TRUE(under.empty());
    // Moved to the front, the first sibling takes the next tap; a group that lets the
    // pointer through hands it on.
    under.clear(), over.clear();
    // Later siblings lie on top, so sending this one to the first place puts it underneath and
    // leaves "under" as the topmost element.
    top->node()->SetAsFirstSibling();
    f.Frame();
    f.feed.Tap(f.Screen({150, 151}));
    f.Frames(2);
    EXPECT_FALSE(under.empty());
    under.clear();
    f.root->FindChild("under")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    f.Frame();
    f.feed.Tap(f.Screen({151, 150}));
    f.Frames(2);
    // The test looks for "down" instead of an empty log, because "under" was hovered by the
    // previous tap and may still record an exit when it stops catching the pointer.
    EXPECT_EQ(std::find(under.begin(), under.end(), "down"), under.end());
    EXPECT_NE(std::find(over.begin(), over.end(), "click"), over.end());
}

TEST(Button, ClickRunsListenersAndBindingsOnlyWhenInteractable) {
    struct Case {
        const char* name;
        bool interactable, groupInteractable;
        int expected;
    };
    // Interactability is switched off once on the button itself and once on a group above it;
    // either one alone must stop the click.
    for (const Case& c :
         {Case{"interactable", true, true, 1}, Case{"not interactable", false, true, 0},
          Case{"group off", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        auto* menu = f.context->world.CreateNode("Camera")->AddComponent<Menu>();
        Button* button = f.At<Button>("play", {10, 10, 200, 60});
        button->interactable = c.interactable;
        if (!c.groupInteractable) f.root->AddComponent<CanvasGroup>()->interactable = false;
        int clicks = 0;
        // A listener and a named binding hang on the same event and are counted apart, so a
        // failure shows which of the two paths broke.
        button->onClick.AddListener([&] { ++clicks; });
        button->onClick.AddBinding(menu, "PlayNow");
        f.Frame();
        f.feed.Tap(f.Screen({50, 40}));
        f.Frames(2);
        EXPECT_EQ(clicks, c.expected);
        EXPECT_EQ(menu->plays, c.expected);
    }
}

// Walks one button through normal, highlighted, pressed and disabled. The tint is compared exactly
// after a single frame per step, so a colour change spread over several frames would fail here.
TEST(Button, ColourBlockFollowsHoverPressAndDisable) {
    UiFixture f;
    Button* button = f.At<Button>("b", {10, 10, 100, 40});
    Image* image = button->node()->GetComponent<Image>();
    button->targetGraphic = image;
    button->colors.highlightedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->colors.pressedColor = Color(0.25f, 0.25f, 0.25f, 1);
    f.Frame();
    EXPECT_EQ(image->tint, Color::white());
    f.feed.Move(f.Screen({20, 20}));
    f.Frame();
    EXPECT_EQ(image->tint, Color(0.5f, 0.5f, 0.5f, 1));
    f.feed.Down(f.Screen({20, 20}));
    f.Frame();
    EXPECT_EQ(image->tint, Color(0.25f, 0.25f, 0.25f, 1));
    // The pointer is still held down at this point, so the disabled colour has to win over the
    // pressed one.
    button->interactable = false;
    f.Frame();
    EXPECT_EQ(image->tint, button->colors.disabledColor);
}

TEST(Toggle, FiresOnEveryChangeIncludingFromCode) {
    UiFixture f;
    Toggle* toggle = f.At<Toggle>("private", {10, 10, 40, 40});
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);  // no change, no event
    // The silent change back to off matters for the tap below: the tap flips off to on and reports
    // true. Without this line it would flip on to off and report false.
    toggle->SetIsOnWithoutNotify(false);
    f.Frame();
    f.feed.Tap(f.Screen({20, 20}));
    f.Frames(2);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
    EXPECT_TRUE(toggle->isOn());
}

TEST(InputField, TypedTextIsCappedByLettersAndEndsOnEnter) {
    struct Case {
        const char* typed;
        int limit;
        const char* expected;
    };
    // The limit counts letters, not bytes: "Çağrı" is five letters but more than five bytes in
    // UTF-8, and it must survive whole. A limit of 0 means no cap, and the last case also shows
    // that the control character is dropped while the angle brackets stay.
    for (const Case& c : {Case{"Çağrı Şimşek", 5, "Çağrı"}, Case{"Дмитрий", 3, "Дми"},
                          Case{"a\x01<b>", 0, "a<b>"}}) {
        SCOPED_TRACE(c.typed);
        UiFixture f;
        auto* field = f.At<InputField>("name", {10, 10, 200, 30});
        field->characterLimit = c.limit;
        std::string ended;
        field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
        f.Frame();
        f.feed.Tap(f.Screen({20, 20}));
        f.Frames(2);
        // Typing needs focus, which the tap gives. A failure here ends the whole test, including
        // the cases not yet run.
        ASSERT_TRUE(field->isFocused());
        f.feed.Type(c.typed);
        // Enter is queued behind the typed text, so the field has to take the letters first and
        // then report the capped result through onEndEdit and drop its focus.
        f.feed.Key(GuiKey::Enter);
        f.Frames(2);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(ended, c.expected);
        EXPECT_FALSE(field->isFocused());
    }
}

TEST(InputField, BackspaceRemovesAWholeLetter) {
    UiFixture f;
    auto* field = f.At<InputField>("name", {10, 10, 200, 30});
    f.Frame();
    f.feed.Tap(f.Screen({20, 20}));
    f.Frames(2);
    f.feed.Type("Öğ");
    f.Frame();
    // Each of these letters takes more than one byte in UTF-8, so removing a single byte would
    // leave a broken sequence instead of "Ö".
    f.feed.Key(GuiKey::Backspace);
    f.Frames(2);
    EXPECT_EQ(field->text(), "Ö");
}

TEST(Slider, PressAndDragSetTheValueAndTheFill) {
    UiFixture f;
    Slider* slider = f.At<Slider>("sens", {100, 100, 200, 20});
    slider->minValue = 0.1f;
    slider->maxValue = 7;
    RectTransform* fill = f.Element("fill", slider->node());
    slider->fillRect = fill;
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    f.Frame();
    // The slider spans x 100 to 300, so a press at 200 is halfway: 0.1 + 0.5 * (7 - 0.1) = 3.55.
    f.feed.Down(f.Screen({200, 110}));
    f.Frame();
    EXPECT_NEAR(slider->value(), 3.55f, 1e-4);
    // The button is still down, so this is a drag. It ends far beyond the right edge, where the
    // value must stop at maxValue and the fill's right anchor at 1.
    f.feed.Move(f.Screen({900, 110}));
    f.Frames(2);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
    // A NaN must neither replace the value nor reach the listeners; the last reported value stays
    // 7.
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->value(), 7);
    EXPECT_EQ(seen.back(), 7);
}

TEST(ScrollRect, DragMovesTheContentWithinItsBounds) {
    UiFixture f;
    auto* scroll = f.At<ScrollRect>("view", {100, 100, 200, 100});
    RectTransform* content = f.Element("content", scroll->node());
    // Anchor and pivot are both at the top left, so the content's top edge starts level with the
    // view's top at y = 200 and its 400 units hang down past the 100 high view.
    content->anchorMin = content->anchorMax = {0, 1};
    content->pivot = {0, 1};
    content->sizeDelta = {200, 400};
    scroll->content = content;
    scroll->horizontal = false;
    f.Frame();
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1);  // starts at the top
    f.feed.Down(f.Screen({150, 120}));
    f.feed.Move(f.Screen({150, 130}));
    f.feed.Move(f.Screen({150, 220}));  // drag up by 100
    f.Frames(4);
    EXPECT_FLOAT_EQ(content->WorldRect().yMax(), 300);
    // The scrollable range is 400 - 100 = 300. Having moved 100 of it from the top, the position
    // is 1 - 100 / 300 = 2/3.
    EXPECT_NEAR(scroll->normalizedPosition().y, 2.0f / 3, 1e-4);
    f.feed.Move(f.Screen({150, 2000}));  // far past the end: clamped at the bottom
    f.Frames(2);
    // At the end of the range the content's bottom edge rests on the view's bottom edge, y = 100.
    EXPECT_FLOAT_EQ(content->WorldRect().y, 100);
    // The drag is ended first, so that the position set from code below is not competing with a
    // held pointer. The result is then read without another frame.
    f.feed.Up(f.Screen({150, 2000}));
    f.Frame();
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_FLOAT_EQ(content->WorldRect().yMax(), 200);
}

}  // namespace
}  // namespace sf
