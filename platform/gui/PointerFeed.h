// The pointer and text events the two UI toolkits read: one primary pointer (mouse or first
// touch) in logical pixels (y down), typed text and a few editing keys. The input backend or
// a test queues events; each frame takes the queued ones up to the first press or release, so
// a press and release queued together still reach the UI in two frames. Text typed after an
// editing key waits for the next frame too, since readers apply text before keys.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

enum class GuiKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab };

struct PointerFrame {
    Vec2 position;
    bool down = false;
    bool pressed = false;   // went down this frame
    bool released = false;  // went up this frame
    float scroll = 0;       // wheel steps, positive scrolls up
    std::string text;       // UTF-8 typed this frame
    std::vector<GuiKey> keys;
    bool hasPointer = false;  // a position was ever given
};

class PointerFeed {
public:
    void Move(Vec2 position);
    void Down(Vec2 position);
    void Up(Vec2 position);
    // Down and up at the same place: a tap over two frames.
    void Tap(Vec2 position) {
        Down(position);
        Up(position);
    }
    void Type(const std::string& utf8);
    void Key(GuiKey key);
    void Scroll(float steps);

    // Advances to `frame` once; later calls in the same frame keep the state.
    void Sync(int frame);
    const PointerFrame& current() const { return current_; }
    bool idle() const { return queue_.empty(); }

private:
    enum class Kind { Move, Down, Up, Text, Key, Scroll };
    struct Event {
        Kind kind;
        Vec2 position;
        std::string text;
        GuiKey key = GuiKey::Enter;
        float scroll = 0;
    };
    std::deque<Event> queue_;
    PointerFrame current_;
    int frame_ = -1;
};

}  // namespace sf
