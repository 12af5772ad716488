// Input service to UI pointer feed (see UiInput.h).
#include "platform/ui/UiInput.h"

#include <algorithm>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/gui/PointerFeed.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Ui.h"

namespace sf {

namespace {
// Where a canceled touch is released: away from every control, so it never clicks.
constexpr Vec2 kNowhere{-100000, -100000};

struct KeyPair {
    Key key;
    GuiKey gui;
};
// Backspace and Return come from the typed text while text entry is on (see FeedText).
constexpr KeyPair kEditingKeys[] = {
    {Key::Delete, GuiKey::Delete},    {Key::Escape, GuiKey::Escape}, {Key::LeftArrow, GuiKey::Left},
    {Key::RightArrow, GuiKey::Right}, {Key::Home, GuiKey::Home},     {Key::End, GuiKey::End},
    {Key::Tab, GuiKey::Tab},
};
}  // namespace

UiInput::UiInput(Context& context, Input& input, const Screen& screen, PointerFeed& feed)
    : context_(context), input_(input), screen_(screen), feed_(feed) {}

void UiInput::PollInput() {
    WarnIfOrderWrong();
    FeedTouches();
    FeedMouse();
    if (float wheel = input_.mouseScrollDelta().y; wheel != 0) feed_.Scroll(wheel);
    FeedText();
}

void UiInput::FeedTouches() {
    auto topLeft = [this](Vec2 p) { return Vec2(p.x, static_cast<float>(screen_.height()) - p.y); };
    const std::vector<Touch>& touches = input_.touches();
    if (finger_ >= 0) {
        auto it = std::find_if(touches.begin(), touches.end(),
                               [this](const Touch& t) { return t.fingerId == finger_; });
        if (it == touches.end()) {
            // The service dropped it without an end (it never does today): let go where we are.
            feed_.Up(feed_.current().position);
            finger_ = -1;
        } else if (it->phase == TouchPhase::Moved) {
            feed_.Move(topLeft(it->position));
        } else if (it->phase == TouchPhase::Ended) {
            feed_.Up(topLeft(it->position));
            finger_ = -1;
        } else if (it->phase == TouchPhase::Canceled) {
            feed_.Up(kNowhere);
            finger_ = -1;
        }
    }
    if (finger_ >= 0) return;
    // Other fingers down while one is followed are the game's (sticks, look drags), not the UI's.
    for (const Touch& t : touches) {
        if (t.phase != TouchPhase::Began) continue;
        feed_.Down(topLeft(t.position));
        finger_ = t.fingerId;
        return;
    }
}

void UiInput::FeedMouse() {
    Vec2 mouse = input_.mousePositionTopLeft();
    // Hover follows the mouse unless a finger (or the mouse acting as one) holds the pointer.
    if (finger_ < 0 && !(mouse == lastMouse_)) feed_.Move(mouse);
    lastMouse_ = mouse;
    if (input_.mouseAsTouch()) return;
    bool down = input_.GetMouseButtonDown(MouseButton::Left);
    bool up = input_.GetMouseButtonUp(MouseButton::Left);
    // Both in one frame: the button's state now tells which came last.
    bool held = input_.GetMouseButton(MouseButton::Left);
    if (down && up && held) feed_.Up(mouse);
    if (down) feed_.Down(mouse);
    if (up && !(down && held)) feed_.Up(mouse);
}

void UiInput::FeedText() {
    bool textOn = input_.textInputActive();
    if (textOn) {
        // The service puts '\b' and '\n' in the typed text where the keys came, which keeps
        // "ab, Backspace, c" in order; the feed carries them as keys between text runs.
        const std::string& typed = input_.inputString();
        std::string run;
        for (char ch : typed) {
            auto c = static_cast<unsigned char>(ch);
            if (c == '\b' || c == '\n') {
                feed_.Type(run);
                run.clear();
                feed_.Key(c == '\b' ? GuiKey::Backspace : GuiKey::Enter);
            } else if (c >= 0x20 && c != 0x7F) {
                run += ch;
            }
        }
        feed_.Type(run);
    } else {
        if (input_.GetKeyDown(Key::Backspace)) feed_.Key(GuiKey::Backspace);
        if (input_.GetKeyDown(Key::Return)) feed_.Key(GuiKey::Enter);
    }
    for (const KeyPair& k : kEditingKeys)
        if (input_.GetKeyDown(k.key)) feed_.Key(k.gui);
}

void UiInput::EndFrame() {
    bool want = false;
    if (Gui* gui = context_.GetService<Gui>()) want = gui->IsEditingText();
    if (Ui* ui = context_.GetService<Ui>(); ui && !want) {
        Node* selected = ui->events().selected();
        auto* field = selected ? selected->GetComponent<InputField>() : nullptr;
        want = field && field->isFocused();
    }
    // Only edges: other code (the chat) may open the keyboard for itself.
    if (want == wantedText_) return;
    wantedText_ = want;
    if (want)
        input_.StartTextInput();
    else
        input_.StopTextInput();
}

void UiInput::WarnIfOrderWrong() {
    if (orderChecked_) return;
    orderChecked_ = true;
    const std::vector<Subsystem*>& all = context_.subsystems();
    auto at = [&all](const Subsystem* s) {
        return s ? std::find(all.begin(), all.end(), s) - all.begin() : -1;
    };
    auto self = at(this);
    auto ui = at(context_.GetService<Ui>());
    auto input = at(&input_);
    if ((ui >= 0 && ui < self) || input > self)
        context_.log.Warning(
            "UiInput runs after the retained UI or before Input: the UI sees "
            "input one frame late");
}

}  // namespace sf
