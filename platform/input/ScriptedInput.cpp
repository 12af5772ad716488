// Scripted input events (see ScriptedInput.h).
#include "platform/input/ScriptedInput.h"

namespace sf {

namespace {
InputEvent Make(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}
}  // namespace

void ScriptedInput::Poll(std::vector<InputEvent>& out) {
    for (InputEvent& e : queue_)
        out.push_back(std::move(e));
    queue_.clear();
}

void ScriptedInput::PressKey(Key key) {
    InputEvent e = Make(InputEvent::Type::KeyDown);
    e.key = key;
    Push(e);
}
void ScriptedInput::ReleaseKey(Key key) {
    InputEvent e = Make(InputEvent::Type::KeyUp);
    e.key = key;
    Push(e);
}
void ScriptedInput::MoveMouse(Vec2 p) {
    InputEvent e = Make(InputEvent::Type::MouseMove);
    e.position = p;
    Push(e);
}
void ScriptedInput::MoveMouseBy(Vec2 p, Vec2 motion) {
    InputEvent e = Make(InputEvent::Type::MouseMove);
    e.position = p;
    e.motion = motion;
    e.hasMotion = true;
    Push(e);
}
void ScriptedInput::PressMouse(MouseButton button, Vec2 p) {
    InputEvent e = Make(InputEvent::Type::MouseDown);
    e.button = button;
    e.position = p;
    Push(e);
}
void ScriptedInput::ReleaseMouse(MouseButton button, Vec2 p) {
    InputEvent e = Make(InputEvent::Type::MouseUp);
    e.button = button;
    e.position = p;
    Push(e);
}
void ScriptedInput::Scroll(Vec2 amount) {
    InputEvent e = Make(InputEvent::Type::Wheel);
    e.position = amount;
    Push(e);
}
void ScriptedInput::FingerDown(int finger, Vec2 p) {
    InputEvent e = Make(InputEvent::Type::FingerDown);
    e.finger = finger;
    e.position = p;
    Push(e);
}
void ScriptedInput::FingerMove(int finger, Vec2 p) {
    InputEvent e = Make(InputEvent::Type::FingerMove);
    e.finger = finger;
    e.position = p;
    Push(e);
}
void ScriptedInput::FingerUp(int finger, Vec2 p) {
    InputEvent e = Make(InputEvent::Type::FingerUp);
    e.finger = finger;
    e.position = p;
    Push(e);
}
void ScriptedInput::FingerCancel(int finger) {
    InputEvent e = Make(InputEvent::Type::FingerCancel);
    e.finger = finger;
    Push(e);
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
