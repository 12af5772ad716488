// Pointer and text event feed (see PointerFeed.h).
#include "platform/gui/PointerFeed.h"

namespace sf {

namespace {
// Typed text a frame can carry; an input flood is spread over later frames.
constexpr size_t kMaxTextPerFrame = 256;
}  // namespace

void PointerFeed::Move(Vec2 p) {
    queue_.push_back({Kind::Move, p});
}
void PointerFeed::Down(Vec2 p) {
    queue_.push_back({Kind::Down, p});
}
void PointerFeed::Up(Vec2 p) {
    queue_.push_back({Kind::Up, p});
}
void PointerFeed::Type(const std::string& utf8) {
    if (!utf8.empty()) queue_.push_back({Kind::Text, {}, utf8});
}
void PointerFeed::Key(GuiKey key) {
    queue_.push_back({Kind::Key, {}, {}, key});
}
void PointerFeed::Scroll(float steps) {
    queue_.push_back({Kind::Scroll, {}, {}, GuiKey::Enter, steps});
}

void PointerFeed::Sync(int frame) {
    if (frame == frame_) return;
    frame_ = frame;
    current_.pressed = current_.released = false;
    current_.scroll = 0;
    current_.text.clear();
    current_.keys.clear();
    while (!queue_.empty()) {
        Event& e = queue_.front();
        switch (e.kind) {
            case Kind::Move:
                // Movement after this frame's press or release belongs to the next frame.
                if (current_.pressed || current_.released) return;
                current_.position = e.position;
                current_.hasPointer = true;
                break;
            case Kind::Down:
            case Kind::Up: {
                bool down = e.kind == Kind::Down;
                // A second transition waits for the next frame.
                if (current_.pressed || current_.released) return;
                current_.position = e.position;
                current_.hasPointer = true;
                if (current_.down != down) {
                    current_.down = down;
                    (down ? current_.pressed : current_.released) = true;
                }
                break;
            }
            case Kind::Text:
                // The toolkits apply a frame's text before its keys: text typed after a key
                // (a Backspace between letters) waits for the next frame to keep its order.
                if (!current_.keys.empty()) return;
                if (!current_.text.empty() &&
                    current_.text.size() + e.text.size() > kMaxTextPerFrame)
                    return;
                current_.text += e.text;
                break;
            case Kind::Key:
                current_.keys.push_back(e.key);
                break;
            case Kind::Scroll:
                current_.scroll += e.scroll;
                break;
        }
        queue_.pop_front();
    }
}

}  // namespace sf
