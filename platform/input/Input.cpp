// The input service (see Input.h).
#include "platform/input/Input.h"

#include <algorithm>
#include <climits>

#include "platform/engine/Context.h"
#include "platform/render/Screen.h"

namespace sf {

namespace {
// The mouse's id in the touch pool; no source hands out this finger id.
constexpr int kMouseFinger = INT_MIN;
// Local typing cannot legitimately produce more in one frame; keeps a stuck source bounded.
constexpr size_t kMaxTextPerFrame = 1024;

size_t KeyIndex(Key k) {
    return static_cast<size_t>(k);
}
// None and Count are markers, not keys. This check has to come before KeyIndex is used, since
// indexing the key sets does no range check.
bool ValidKey(Key k) {
    return k > Key::None && k < Key::Count;
}
bool ValidButton(MouseButton b) {
    return b >= MouseButton::Left && b < MouseButton::Count;
}
}  // namespace

// The source is used without a null check and must exist; the screen may be null, and window
// positions are then not mapped to logical pixels.
Input::Input(std::unique_ptr<InputSource> source, const Screen* screen)
    : source_(std::move(source)), screen_(screen) {}

Input::~Input() = default;

// A key outside the valid range reads as not held instead of indexing past the set; the other key
// and button queries do the same.
bool Input::GetKey(Key key) const {
    return ValidKey(key) && held_[KeyIndex(key)];
}
bool Input::GetKeyDown(Key key) const {
    return ValidKey(key) && down_[KeyIndex(key)];
}
bool Input::GetKeyUp(Key key) const {
    return ValidKey(key) && up_[KeyIndex(key)];
}
// Mouse buttons count as keys here, fingers do not.
bool Input::anyKey() const {
    return held_.any() || buttonsHeld_.any();
}
bool Input::anyKeyDown() const {
    return down_.any() || buttonsDown_.any();
}
bool Input::GetMouseButton(MouseButton b) const {
    return ValidButton(b) && buttonsHeld_[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(MouseButton b) const {
    return ValidButton(b) && buttonsDown_[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(MouseButton b) const {
    return ValidButton(b) && buttonsUp_[static_cast<size_t>(b)];
}

Vec2 Input::mousePosition() const {
    float h = screen_ ? static_cast<float>(screen_->height()) : 0.0f;
    // The position is stored y down and flipped on reading, so it follows the current screen
    // height: y 100 on a height of 600 reads 500.
    return {mousePosition_.x, h - mousePosition_.y};
}

Touch Input::GetTouch(int index) const {
    // An index out of range gives a default touch.
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<size_t>(index)];
}

void Input::StartTextInput() {
    // This flag also decides whether Apply collects typed text, so text events are ignored while
    // it is off.
    textInput_ = true;
    source_->SetTextInput(true);
}

void Input::StopTextInput() {
    textInput_ = false;
    source_->SetTextInput(false);
}

void Input::SetPointerCapture(bool on) {
    // The source hears only about changes, so callers may set this every frame.
    if (pointerCaptured_ == on) return;
    pointerCaptured_ = on;
    source_->SetPointerCapture(on);
}

Vec2 Input::ToBottomLeft(Vec2 windowPixel) const {
    if (!screen_) return windowPixel;
    Vec2 p = screen_->WindowToLogical(windowPixel);
    return {p.x, static_cast<float>(screen_->height()) - p.y};
}

// Meant to run once per frame: it forgets the last frame's presses, releases, movement and text,
// ages the touches, then applies new events. That order matters, because ageing after the events
// would turn a fresh Began into Stationary before it could be read.
void Input::PollInput() {
    Context* ctx = Context::Current();
    float dt = ctx ? ctx->time.unscaledDeltaTime() : 0.0f;

    // Only the one-frame edges are cleared; the held sets carry over until a release or a loss of
    // focus.
    down_.reset();
    up_.reset();
    buttonsDown_.reset();
    buttonsUp_.reset();
    mouseDelta_ = {};
    scroll_ = {};
    text_.clear();

    // Touches that ended last frame go; the rest stand still until an event moves them. A
    // touch that began and lifted within one frame reports its end now, so its press is seen.
    size_t keep = 0;
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.deltaPosition = {};
        t.deltaTime += dt;
        t.phase = pendingEnd_[i] ? pendingEnd_[i] == 2 ? TouchPhase::Canceled : TouchPhase::Ended
                                 : TouchPhase::Stationary;
        // Survivors move down in place and keep their order. `keep` never passes i, so nothing
        // unread is overwritten, and the three arrays must move together because they share
        // indexes.
        touches_[keep] = t;
        rawIds_[keep] = rawIds_[i];
        // The phase now carries the end, so the next poll removes the touch.
        pendingEnd_[keep] = 0;
        ++keep;
    }
    touches_.resize(keep);
    rawIds_.resize(keep);
    pendingEnd_.resize(keep);

    events_.clear();
    source_->Poll(events_);
    for (const InputEvent& e : events_)
        Apply(e);
}

void Input::Apply(const InputEvent& e) {
    using T = InputEvent::Type;
    switch (e.type) {
        case T::KeyDown:
            if (!ValidKey(e.key)) return;
            // Key repeat from the source is not a new press.
            if (!held_[KeyIndex(e.key)]) down_[KeyIndex(e.key)] = true;
            held_[KeyIndex(e.key)] = true;
            // Unlike the press above, this also runs for key repeats, so holding Backspace goes on
            // deleting. Readers find both keys as control characters among the typed text.
            if (textInput_ && text_.size() < kMaxTextPerFrame) {
                if (e.key == Key::Backspace) text_ += '\b';
                if (e.key == Key::Return) text_ += '\n';
            }
            return;
        case T::KeyUp:
            if (!ValidKey(e.key)) return;
            // A release without a known press is not reported.
            if (held_[KeyIndex(e.key)]) up_[KeyIndex(e.key)] = true;
            held_[KeyIndex(e.key)] = false;
            return;
        case T::MouseMove: {
            Vec2 p = screen_ ? screen_->WindowToLogical(e.position) : e.position;
            // A reported motion counts even when the position has not changed, which a difference
            // from the stored position would miss.
            if (e.hasMotion) {
                // The window-to-logical map is linear, so a movement maps as a difference.
                Vec2 from = e.position - e.motion;
                mouseDelta_ += p - (screen_ ? screen_->WindowToLogical(from) : from);
            } else {
                mouseDelta_ += p - mousePosition_;
            }
            mousePosition_ = p;
            // Does nothing when the press did not start a touch, as TouchMove then finds no live
            // mouse finger.
            if (buttonsHeld_[0]) TouchMove(kMouseFinger, e.position);
            return;
        }
        case T::MouseDown:
        case T::MouseUp: {
            if (!ValidButton(e.button)) return;
            size_t b = static_cast<size_t>(e.button);
            mousePosition_ = screen_ ? screen_->WindowToLogical(e.position) : e.position;
            bool down = e.type == T::MouseDown;
            // A repeated press or release updates the position but makes no new edge and no second
            // touch.
            if (down == buttonsHeld_[b]) return;
            buttonsHeld_[b] = down;
            (down ? buttonsDown_ : buttonsUp_)[b] = true;
            // A mouse finger pressed before the mouse stopped acting as one still lifts.
            if (e.button == MouseButton::Left) {
                if (down && mouseAsTouch_) TouchDown(kMouseFinger, e.position);
                if (!down) TouchUp(kMouseFinger, e.position, false);
            }
            return;
        }
        case T::Wheel:
            scroll_ += e.position;
            return;
        case T::FingerDown:
            // The mouse's own id is refused so that a finger event cannot move or end the mouse's
            // touch.
            if (e.finger != kMouseFinger) TouchDown(e.finger, e.position);
            return;
        case T::FingerMove:
            if (e.finger != kMouseFinger) TouchMove(e.finger, e.position);
            return;
        case T::FingerUp:
            if (e.finger != kMouseFinger) TouchUp(e.finger, e.position, false);
            return;
        case T::FingerCancel:
            // The position passed is only a filler, since a cancelled touch keeps the one it has.
            if (Touch* t = FindLive(e.finger)) TouchUp(e.finger, t->position, true);
            return;
        case T::Text:
            // Text that would pass the limit is dropped whole, not cut, so no character is split:
            // with 1020 bytes held, 8 more are refused.
            if (textInput_ && text_.size() + e.text.size() <= kMaxTextPerFrame) text_ += e.text;
            return;
        case T::FocusLost:
            focused_ = false;
            CancelAll();
            return;
        case T::FocusGained:
            focused_ = true;
            return;
        case T::Quit:
            if (onQuit) onQuit();
            return;
    }
}

// Touches that have ended or wait to end are passed over, so a finger that lifts and presses again
// in one frame gets a new entry beside the old one. The pointer is good only until the touch list
// changes.
Touch* Input::FindLive(int rawId) {
    for (size_t i = 0; i < touches_.size(); ++i)
        if (rawIds_[i] == rawId && touches_[i].phase != TouchPhase::Ended &&
            touches_[i].phase != TouchPhase::Canceled && !pendingEnd_[i])
            return &touches_[i];
    return nullptr;
}

int Input::FreeFingerId() const {
    // Takes the lowest id not in the list: with 0 and 2 in use it gives 1. A touch that has ended
    // holds its id until the next poll drops it, and the limit on touches ends the search.
    for (int id = 0;; ++id) {
        bool used = std::any_of(touches_.begin(), touches_.end(),
                                [id](const Touch& t) { return t.fingerId == id; });
        if (!used) return id;
    }
}

void Input::TouchDown(int rawId, Vec2 windowPixel) {
    // A second press of a finger we still hold means its lift was lost: end the old one.
    if (Touch* old = FindLive(rawId)) TouchUp(rawId, old->position, false);
    // A press beyond the limit is ignored, and its later moves and lift then find no touch.
    if (touches_.size() >= kMaxTouches) return;
    Touch t;
    t.fingerId = FreeFingerId();
    t.phase = TouchPhase::Began;
    t.position = ToBottomLeft(windowPixel);
    touches_.push_back(t);
    rawIds_.push_back(rawId);
    pendingEnd_.push_back(0);
}

void Input::TouchMove(int rawId, Vec2 windowPixel) {
    Touch* t = FindLive(rawId);
    if (!t) return;
    Vec2 p = ToBottomLeft(windowPixel);
    // An event without movement leaves the phase and the time since the last move alone.
    if (p == t->position) return;
    // Several moves in one frame add up to a single delta.
    t->deltaPosition += p - t->position;
    t->position = p;
    t->deltaTime = 0;
    // Began must survive a move in the same frame, or readers would miss the start of the touch.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::TouchUp(int rawId, Vec2 windowPixel, bool canceled) {
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        if (rawIds_[i] != rawId || pendingEnd_[i] || t.phase == TouchPhase::Ended ||
            t.phase == TouchPhase::Canceled)
            continue;
        if (!canceled) {
            Vec2 p = ToBottomLeft(windowPixel);
            t.deltaPosition += p - t.position;
            t.position = p;
        }
        // A touch that began this frame keeps Began and only notes its end, 1 for lifted and 2 for
        // cancelled. Down and up in frame N therefore read as Began in N, Ended in N + 1 and gone
        // in N + 2.
        if (t.phase == TouchPhase::Began)
            pendingEnd_[i] = canceled ? 2 : 1;
        else
            t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        return;
    }
}

void Input::CancelAll() {
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        // The same delay as in TouchUp: a press from this frame is still seen before it is
        // cancelled. An end already noted as a lift becomes a cancel.
        if (t.phase == TouchPhase::Began)
            pendingEnd_[i] = 2;
        else
            t.phase = TouchPhase::Canceled;
    }
    // Keys and buttons held while the window lost focus will never see their release.
    for (size_t k = 0; k < kKeys; ++k)
        if (held_[k]) up_[k] = true;
    // Cleared only after the loop has read it. A release that arrives later finds the key not held
    // and is not reported twice.
    held_.reset();
    for (size_t b = 0; b < kButtons; ++b)
        if (buttonsHeld_[b]) buttonsUp_[b] = true;
    buttonsHeld_.reset();
}

}  // namespace sf
