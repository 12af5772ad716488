// Scripted input events (see ScriptedInput.h).
#include "platform/input/ScriptedInput.h"

namespace sf {

namespace {
// Builds input events by hand and holds them until the next poll. The small builders fill in the
// fields their kind of event uses and leave the others at InputEvent's defaults; the public press,
// move and type methods make one event each and queue it with Push. Poll hands over the whole
// queue in the order it was filled, so everything scripted between two polls arrives together.
InputEvent Make(InputEvent::Type type, Vec2 position = {}) {
    InputEvent e;
    e.type = type;
    e.position = position;
    return e;
}
InputEvent KeyEvent(InputEvent::Type type, Key key) {
    InputEvent e = Make(type);
    e.key = key;
    return e;
}
InputEvent ButtonEvent(InputEvent::Type type, MouseButton button, Vec2 p) {
    InputEvent e = Make(type, p);
    e.button = button;
    return e;
}
InputEvent FingerEvent(InputEvent::Type type, int finger, Vec2 p = {}) {
    InputEvent e = Make(type, p);
    e.finger = finger;
    return e;
}
}  // namespace

// Appends after whatever `out` already holds. Moving from the events does not remove them from the
// queue, so without the clear they would be delivered again at the next poll.
void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    for (InputEvent& e : queue_)
        out.push_back(std::move(e));
    queue_.clear();
}

void ScriptedInput::PressKey(Key key) {
    Push(KeyEvent(InputEvent::Type::KeyDown, key));
}
void ScriptedInput::ReleaseKey(Key key) {
    Push(KeyEvent(InputEvent::Type::KeyUp, key));
}
void ScriptedInput::MoveMouse(Vec2 p) {
    Push(Make(InputEvent::Type::MouseMove, p));
}
void ScriptedInput::MoveMouseBy(Vec2 p, Vec2 motion) {
    InputEvent e = Make(InputEvent::Type::MouseMove, p);
    e.motion = motion;
    // The flag marks `motion` as filled in; a plain MoveMouse leaves it false.
    e.hasMotion = true;
    Push(e);
}
void ScriptedInput::PressMouse(MouseButton button, Vec2 p) {
    Push(ButtonEvent(InputEvent::Type::MouseDown, button, p));
}
void ScriptedInput::ReleaseMouse(MouseButton button, Vec2 p) {
    Push(ButtonEvent(InputEvent::Type::MouseUp, button, p));
}
void ScriptedInput::Scroll(Vec2 amount) {
    // The amount travels in the position field, as InputEvent lays down for Wheel.
    Push(Make(InputEvent::Type::Wheel, amount));
}
void ScriptedInput::FingerDown(int finger, Vec2 p) {
    Push(FingerEvent(InputEvent::Type::FingerDown, finger, p));
}
void ScriptedInput::FingerMove(int finger, Vec2 p) {
    Push(FingerEvent(InputEvent::Type::FingerMove, finger, p));
}
void ScriptedInput::FingerUp(int finger, Vec2 p) {
    Push(FingerEvent(InputEvent::Type::FingerUp, finger, p));
}
void ScriptedInput::FingerCancel(int finger) {
    Push(FingerEvent(InputEvent::Type::FingerCancel, finger));
}
void ScriptedInput::TypeText(std::string utf8) {
    InputEvent e = Make(InputEvent::Type::Text);
    e.text = std::move(utf8);
    Push(e);
}
void ScriptedInput::LoseFocus() {
    Push(Make(InputEvent::Type::FocusLost));
}
void ScriptedInput::GainFocus() {
    Push(Make(InputEvent::Type::FocusGained));
}
void ScriptedInput::CloseWindow() {
    Push(Make(InputEvent::Type::Quit));
}

}  // namespace sf
