// An input source for tests and the headless game: events are queued by the test and handed
// to the input service at the next input poll, in window pixels with a top-left origin.
#pragma once

#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace sf {

class ScriptedInput : public InputSource {
public:
    void Poll(std::vector<InputEvent>& out) override;
    void SetTextInput(bool on) override { textInput = on; }
    void SetPointerCapture(bool on) override { pointerCaptured = on; }

    void Push(InputEvent e) { queue_.push_back(std::move(e)); }
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void MoveMouse(Vec2 windowPixel);
    // A move as a captured pointer reports it: held at `windowPixel`, moved by `motion`.
    void MoveMouseBy(Vec2 windowPixel, Vec2 motion);
    void PressMouse(MouseButton button, Vec2 windowPixel);
    void ReleaseMouse(MouseButton button, Vec2 windowPixel);
    void Scroll(Vec2 amount);
    void FingerDown(int finger, Vec2 windowPixel);
    void FingerMove(int finger, Vec2 windowPixel);
    void FingerUp(int finger, Vec2 windowPixel);
    void FingerCancel(int finger);
    void TypeText(std::string utf8);
    void LoseFocus();
    void GainFocus();
    void CloseWindow();

    // Whether the input service asked for the on-screen keyboard.
    bool textInput = false;
    // Whether the input service asked to capture the pointer.
    bool pointerCaptured = false;

private:
    std::vector<InputEvent> queue_;
};

}  // namespace sf
