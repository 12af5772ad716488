// Both toolkits driven through the input service from scripted window events: taps, clicks,
// typing with Backspace, canceled touches and the on-screen keyboard switch.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Context.h"
#include "platform/engine/Runner.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInput.h"

namespace sf {
namespace {

// Feeds scripted window events through the input service and checks that the right toolkit reacts.
// InputUi wires the path: ScriptedInput hands events to Input, UiInput passes them to one
// PointerFeed, and both Gui and Ui are built on that feed, so retained elements and the immediate
// GuiPanel share a single pointer. Tests queue script events and then call Frames, which steps the
// Runner. Positions are written in logical pixels with y down and doubled by Window.
class GuiPanel : public Component {
public:
    int presses = 0;
    std::string field;
    void OnGUI() override {
        Gui* gui = Gui::Current();
        if (gui->Button(Rect(600, 100, 200, 50), "Join")) ++presses;
        // The immediate field is given its text on every call and returns the edited version, so
        // the text lives in this component and must be stored back or typing would be lost.
        field = gui->TextField(Rect(600, 300, 200, 40), field, 10);
    }
};

// The window is twice the logical screen, so the test also sees window pixels mapped down.
struct InputUi {
    InputUi() {
        ContextOptions o;
        o.echoLog = false;
        o.configFolder = std::filesystem::temp_directory_path() / "sitefall-ui-input-test";
        o.dataFolder = o.configFolder;
        context = std::make_unique<Context>(o);
        screen.SetResolution(1000, 562, false);
        screen.SetWindowSize(2000, 1124);
        canvas.SetSize(screen.size());
        auto source = std::make_unique<ScriptedInput>();
        // The raw pointer has to be taken before the move on the next line, which leaves the
        // unique_ptr empty. The tests keep using it to inject events after the service owns the
        // source.
        script = source.get();
        input = &context->AddService<Input>(std::move(source), &screen);
        // UiInput gets the same feed as the two toolkits below; a separate feed for any of them
        // would cut it off from the pointer.
        bridge = &context->AddService<UiInput>(*context, *input, screen, feed);
        gui = &context->AddService<Gui>(*context, canvas, feed);
        gui->SetRecording(true);
        ui = &context->AddService<Ui>(*context, canvas, feed);
        Node* root = context->world.CreateNode("Canvas");
        root->AddComponent<UiCanvas>();
        // Retained button at (100..300, 100..150) on the screen, y down.
        button = Place<Button>("Play", root, {100, 100, 200, 50});
        field = Place<InputField>("Name", root, {100, 300, 300, 40});
        // The typing test relies on this limit of five letters.
        field->characterLimit = 5;
        field->textComponent =
            context->world.CreateNode("Text", field->node())->AddComponent<Text>();
        panel = context->world.CreateNode("panel")->AddComponent<GuiPanel>();
        runner = std::make_unique<Runner>(*context);
    }
    // An element covering `screenRect` (logical pixels, y down) with an image to catch the
    // pointer.
    template <typename T>
    T* Place(const std::string& name, Node* parent, Rect screenRect) {
        Node* n = context->world.CreateNode(name, parent);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        // Converts a rect with y down into an offset from the bottom left corner, where anchors
        // and pivot were just put. For the button, yMax is 150, so the offset is 562 - 150 = 412
        // up from the bottom.
        rt->anchoredPosition = {screenRect.x, screen.height() - screenRect.yMax()};
        rt->sizeDelta = screenRect.size();
        n->AddComponent<Image>();
        return n->AddComponent<T>();
    }
    // The factor is the window size over the resolution set in the constructor, 2000 / 1000, and
    // must follow if either changes.
    static Vec2 Window(Vec2 logical) { return logical * 2; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The canvas is cleared before every step, so what was drawn in one frame does not
            // pile up in the next.
            canvas.Clear();
            runner->Step(1.0f / 60);
        }
    }

    // Members are destroyed in reverse order, so the runner goes first, then the context with its
    // services, and last the screen, canvas and feed those services were given. Reordering these
    // declarations would break that.
    Screen screen;
    Canvas2D canvas;
    PointerFeed feed;
    std::unique_ptr<Context> context;
    ScriptedInput* script = nullptr;
    Input* input = nullptr;
    UiInput* bridge = nullptr;
    Gui* gui = nullptr;
    Ui* ui = nullptr;
    Button* button = nullptr;
    InputField* field = nullptr;
    GuiPanel* panel = nullptr;
    std::unique_ptr<Runner> runner;
};

enum class Via { Finger, MouseAsTouch, MouseButton };

// Queues a press and its release at one point with no frame between them, so callers also check
// that a tap shorter than a frame is not lost.
void Press(InputUi& f, Via via, Vec2 logical) {
    Vec2 w = InputUi::Window(logical);
    switch (via) {
        case Via::Finger:
            f.script->FingerDown(7, w);
            f.script->FingerUp(7, w);
            break;
        // Both mouse variants send the same events. What tells them apart is SetMouseAsTouch,
        // which the caller has to set beforehand.
        case Via::MouseAsTouch:
        case Via::MouseButton:
            f.script->MoveMouse(w);
            f.script->PressMouse(MouseButton::Left, w);
            f.script->ReleaseMouse(MouseButton::Left, w);
            break;
    }
}

TEST(UiInput, ScriptedTapsPressBothToolkitsButtons) {
    struct Case {
        const char* name;
        Via via;
    };
    for (const Case& c : {Case{"finger", Via::Finger}, Case{"mouse as touch", Via::MouseAsTouch},
                          Case{"mouse button", Via::MouseButton}}) {
        SCOPED_TRACE(c.name);
        InputUi f;
        f.input->SetMouseAsTouch(c.via != Via::MouseButton);
        int clicks = 0;
        f.button->onClick.AddListener([&] { ++clicks; });
        f.Frames(1);
        Press(f, c.via, {200, 125});
        f.Frames(3);
        // Each tap is checked against both counters: x 200 lies in the retained button and x 700
        // in the immediate one, and a tap on one must not leak to the other.
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(f.panel->presses, 0);
        Press(f, c.via, {700, 125});
        f.Frames(3);
        EXPECT_EQ(f.panel->presses, 1);
        EXPECT_EQ(clicks, 1);
    }
}

TEST(UiInput, PressReleasedElsewhereOrCanceledDoesNotClick) {
    InputUi f;
    int clicks = 0;
    f.button->onClick.AddListener([&] { ++clicks; });
    f.Frames(1);
    // A finger that slides off before lifting.
    f.script->FingerDown(1, InputUi::Window({200, 125}));
    // The frame lets the press land on the button before the finger moves; the slide then ends at
    // y 400, well below the button's lower edge at 150.
    f.Frames(1);
    f.script->FingerMove(1, InputUi::Window({200, 400}));
    f.script->FingerUp(1, InputUi::Window({200, 400}));
    f.Frames(3);
    // A finger whose touch the system cancels (the window lost focus) while over the button.
    f.script->FingerDown(2, InputUi::Window({700, 125}));
    f.Frames(1);
    f.script->FingerDown(3, InputUi::Window({200, 125}));
    // Fingers 2 and 3 are both down here and neither is lifted by the script, so losing focus is
    // what ends their touches, and that must not count as a release over a button.
    f.script->LoseFocus();
    f.Frames(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(f.panel->presses, 0);
    // The pointer is free again for the next finger.
    EXPECT_EQ(f.bridge->followedFinger(), -1);
    Press(f, Via::Finger, {200, 125});
    f.Frames(3);
    // The total is 1, so this click comes from the last tap alone and nothing was left over from
    // the canceled touches.
    EXPECT_EQ(clicks, 1);
}

TEST(UiInput, SecondFingerDoesNotTakeThePointer) {
    InputUi f;
    int clicks = 0;
    f.button->onClick.AddListener([&] { ++clicks; });
    f.Frames(1);
    // A thumb holds a stick far from the button; another finger taps the button meanwhile.
    f.script->FingerDown(1, InputUi::Window({900, 500}));
    f.Frames(1);
    f.script->FingerDown(2, InputUi::Window({200, 125}));
    f.script->FingerUp(2, InputUi::Window({200, 125}));
    f.Frames(3);
    // The first finger keeps the pointer as long as it is down, so the whole tap of the second one
    // is ignored and is not replayed later.
    EXPECT_EQ(clicks, 0);
    // Lifting the first finger frees the pointer, and a fresh tap works again.
    f.script->FingerUp(1, InputUi::Window({900, 500}));
    f.Frames(2);
    Press(f, Via::Finger, {200, 125});
    f.Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST(UiInput, TypingReachesTheFocusedFieldInOrderAndOpensTheKeyboard) {
    InputUi f;
    std::vector<std::string> ended;
    f.field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
    f.Frames(1);
    EXPECT_FALSE(f.script->textInput);
    Press(f, Via::Finger, {200, 320});
    f.Frames(3);
    ASSERT_TRUE(f.field->isFocused());
    EXPECT_TRUE(f.script->textInput);
    // One frame of events: letters, a Backspace between them, Turkish and Cyrillic letters,
    // more than the five-letter limit.
    f.script->TypeText("ab");
    f.script->PressKey(Key::Backspace);
    f.script->ReleaseKey(Key::Backspace);
    f.script->TypeText("çğЖЯzz");
    f.Frames(3);
    // Keys and text must be applied in the order they came: "ab" loses its b, then four of the new
    // letters fit and "zz" is over the limit. Applying the text first and the key last would give
    // "abçğ" instead.
    EXPECT_EQ(f.field->text(), "açğЖЯ");
    f.script->PressKey(Key::Return);
    f.Frames(2);
    // Exactly one entry: Return ends the edit once, and the on-screen keyboard closes with it.
    EXPECT_EQ(ended, (std::vector<std::string>{"açğЖЯ"}));
    EXPECT_FALSE(f.script->textInput);
}

TEST(UiInput, TypingReachesTheImmediateTextField) {
    InputUi f;
    f.Frames(1);
    Press(f, Via::MouseAsTouch, {700, 320});
    f.Frames(3);
    ASSERT_TRUE(f.gui->IsEditingText());
    EXPECT_TRUE(f.script->textInput);
    f.script->TypeText("Şx");
    // Backspace is left held during the four frames below, about 0.07 seconds, and must delete
    // just once. "Şx" becomes "Ş", and the next letter makes it "Şы".
    f.script->PressKey(Key::Backspace);
    f.script->TypeText("ы");
    f.Frames(4);
    EXPECT_EQ(f.panel->field, "Şы");
    // Text typed while no field has focus goes nowhere.
    EXPECT_EQ(f.field->text(), "");
    f.script->ReleaseKey(Key::Backspace);
    f.script->PressKey(Key::Return);
    f.Frames(3);
    EXPECT_FALSE(f.gui->IsEditingText());
    // The keyboard request follows the immediate field's focus in the same way as the retained
    // field's in the test above.
    EXPECT_FALSE(f.script->textInput);
}

}  // namespace
}  // namespace sf
