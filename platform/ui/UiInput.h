// Feeds the two UI toolkits from the input service: the mouse or the first touch becomes the
// pointer, typed text and the editing keys follow, and text entry (the on-screen keyboard) is
// turned on while a text field of either toolkit is being edited. Add it after the Input
// service and before Gui and Ui, so the toolkits see this frame's input in this frame.
#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Subsystem.h"

namespace sf {

class Context;
class Input;
class PointerFeed;
class Screen;

class UiInput final : public Subsystem {
public:
    // `screen` must be the one the Input service maps with (touches are flipped by its height).
    UiInput(Context& context, Input& input, const Screen& screen, PointerFeed& feed);

    void PollInput() override;
    // After the frame's GUI pass, when both toolkits know whether a field has focus.
    void EndFrame() override;

    // The finger id the pointer follows, or -1 (mouse or nothing).
    int followedFinger() const { return finger_; }

private:
    void FeedTouches();
    void FeedMouse();
    void FeedText();
    void WarnIfOrderWrong();

    Context& context_;
    Input& input_;
    const Screen& screen_;
    PointerFeed& feed_;
    int finger_ = -1;
    Vec2 lastMouse_;
    bool wantedText_ = false;
    bool orderChecked_ = false;
};

}  // namespace sf
