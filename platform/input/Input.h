// The input service of one context: keys and mouse buttons (down, held, up this frame), the
// mouse position and movement, touches, text entry and the back key. Events come from a source
// (the SDL window, or a scripted source in tests) in window pixels and are read by the game in
// logical screen pixels (see Screen). Touches are also made from the mouse, as one finger.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Keys.h"

namespace sf {

class Screen;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    // Small numbers from 0, reused after a finger lifts (the mouse draws from the same pool).
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    // Logical screen pixels, origin at the bottom left.
    Vec2 position;
    // Movement since the previous frame, in logical pixels (y up).
    Vec2 deltaPosition;
    // Seconds since the touch last moved (or began).
    float deltaTime = 0;
};

// Where events come from. Poll appends everything that happened since the last call.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(std::vector<InputEvent>& out) = 0;
    // The on-screen keyboard (or the desktop's text input) is wanted or no longer wanted.
    virtual void SetTextInput(bool /*on*/) {}
    // Hide the pointer and keep it in the window, reporting raw movement (mouse look), or
    // give it back. Sources without a pointer ignore it.
    virtual void SetPointerCapture(bool /*on*/) {}
};

class Input : public Subsystem {
public:
    // `screen` maps window pixels to logical ones; without one, window pixels are logical.
    explicit Input(std::unique_ptr<InputSource> source, const Screen* screen = nullptr);
    ~Input() override;

    // --- keys and mouse buttons ---
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    bool anyKey() const;
    bool anyKeyDown() const;
    bool GetMouseButton(MouseButton button) const;
    bool GetMouseButtonDown(MouseButton button) const;
    bool GetMouseButtonUp(MouseButton button) const;
    // The back key of a phone; Escape on the desktop. True in the frame it was pressed.
    bool backPressed() const { return GetKeyDown(Key::Escape); }

    // --- mouse, in logical pixels ---
    // Origin at the bottom left, as touches.
    Vec2 mousePosition() const;
    // Origin at the top left, y down, as the 2D pass and the UI toolkits lay out.
    Vec2 mousePositionTopLeft() const { return mousePosition_; }
    // Movement this frame, y up.
    Vec2 mouseDelta() const { return {mouseDelta_.x, -mouseDelta_.y}; }
    // Wheel movement this frame (y: away from the user is positive).
    Vec2 mouseScrollDelta() const { return scroll_; }

    // --- touches ---
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at `index`; a default touch when out of range.
    Touch GetTouch(int index) const;
    // When on (the default), the left mouse button acts as one finger.
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    bool mouseAsTouch() const { return mouseAsTouch_; }

    // --- text entry ---
    // Opens the on-screen keyboard (text events arrive in inputString()).
    void StartTextInput();
    void StopTextInput();
    bool textInputActive() const { return textInput_; }
    // Text typed this frame, UTF-8; '\b' for each backspace and '\n' for return while text
    // entry is on.
    const std::string& inputString() const { return text_; }

    // --- pointer capture (mouse look on the desktop) ---
    // While captured the pointer is hidden and held in the window, and mouseDelta() keeps
    // counting past the window's edges.
    void SetPointerCapture(bool on);
    bool pointerCaptured() const { return pointerCaptured_; }

    bool hasFocus() const { return focused_; }
    // Called when the window is closed (the runner asks the context to quit).
    std::function<void()> onQuit;

    // Reads the frame's events (called by the Runner at the input phase).
    void PollInput() override;
    InputSource& source() { return *source_; }

private:
    void Apply(const InputEvent& e);
    void TouchDown(int rawId, Vec2 windowPixel);
    void TouchMove(int rawId, Vec2 windowPixel);
    void TouchUp(int rawId, Vec2 windowPixel, bool canceled);
    void CancelAll();
    Vec2 ToBottomLeft(Vec2 windowPixel) const;
    int FreeFingerId() const;
    Touch* FindLive(int rawId);

    std::unique_ptr<InputSource> source_;
    const Screen* screen_;
    static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
    static constexpr size_t kButtons = static_cast<size_t>(MouseButton::Count);
    std::bitset<kKeys> held_, down_, up_;
    std::bitset<kButtons> buttonsHeld_, buttonsDown_, buttonsUp_;
    Vec2 mousePosition_;  // logical, top-left origin
    Vec2 mouseDelta_;     // logical, y down
    Vec2 scroll_;
    std::vector<Touch> touches_;
    std::vector<int> rawIds_;  // the source's id of each entry of touches_
    // 1: lifted, 2: canceled in the frame it began; reported in the next frame.
    std::vector<uint8_t> pendingEnd_;
    static constexpr size_t kMaxTouches = 16;
    std::vector<InputEvent> events_;
    std::string text_;
    bool mouseAsTouch_ = true;
    bool textInput_ = false;
    bool pointerCaptured_ = false;
    bool focused_ = true;
};

}  // namespace sf
