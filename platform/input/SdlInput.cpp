// SDL events to our input events (see SdlInput.h).
#include "platform/input/SdlInput.h"

#include <SDL.h>

namespace sf {

namespace {
// Drains SDL's event queue and turns the events the game cares about into InputEvents. Poll sorts
// them by type, while the free functions translate key codes, buttons, finger ids and coordinates,
// so that mouse and finger positions both come out in pixels of the drawable. Events without a
// counterpart are dropped, and a new window size goes to a callback instead of the event list.
// Text entry and pointer capture are switched directly in SDL; this object keeps no state of its
// own for them.
Key KeyOf(SDL_Keycode k) {
    // The offset from the first code of a range picks the key: SDLK_c is 2 past SDLK_a and gives
    // Key::A + 2. This relies on the letters standing in unbroken order in Key, and likewise the
    // digits and F1 to F12 for the next two ranges.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Return;
        // The keypad's Enter is reported as the main Return key, so the game sees one key for
        // both.
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_AC_BACK:
            return Key::Escape;  // a phone's back key
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Quote;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        // Poll drops key events that come out as None.
        default:
            return Key::None;
    }
}

MouseButton ButtonOf(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return MouseButton::Right;
    if (b == SDL_BUTTON_MIDDLE) return MouseButton::Middle;
    return MouseButton::Left;
}

// Finger positions are 0..1 of the window; ours are window pixels.
Vec2 FingerPixel(const SDL_TouchFingerEvent& f) {
    // The event may name no existing window; the window of the current GL context then stands in.
    SDL_Window* w = SDL_GetWindowFromID(f.windowID);
    if (!w) w = SDL_GL_GetCurrentWindow();
    // With no window at all the size stays 1 by 1 and the 0..1 position is returned unscaled.
    // Otherwise x = 0.5 in a drawable 1920 pixels wide gives 960.
    int width = 1, height = 1;
    if (w) SDL_GL_GetDrawableSize(w, &width, &height);
    return {f.x * static_cast<float>(width), f.y * static_cast<float>(height)};
}

// Mouse coordinates are in window points; the drawable may be larger (high density screens).
Vec2 MousePixel(Uint32 windowId, int x, int y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    // The scale is drawable size over window size: 800 points across 1600 pixels give sx = 2, so x
    // = 100 becomes 200. An unknown window leaves the scale at 1.
    float sx = 1, sy = 1;
    if (w) {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(w, &ww, &wh);
        SDL_GL_GetDrawableSize(w, &dw, &dh);
        // A reported size of 0 is replaced by 1 to keep the division defined.
        sx = static_cast<float>(dw) / static_cast<float>(ww > 0 ? ww : 1);
        sy = static_cast<float>(dh) / static_cast<float>(wh > 0 ? wh : 1);
    }
    return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// SDL finger ids are 64-bit; fold them into an int that is never the mouse's marker.
int FingerId(SDL_FingerID id) {
    // Keeps the low 30 bits, so the result lies between 0 and 0x3FFFFFFF and is never negative.
    return static_cast<int>(static_cast<uint32_t>(id) & 0x3FFFFFFF);
}
}  // namespace

SdlInput::SdlInput() {
    // SDL2 can have text input switched on from the start; turning it off here means text events
    // wait for SetTextInput(true).
    SDL_StopTextInput();
}

void SdlInput::SetTextInput(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlInput::SetPointerCapture(bool on) {
    // Relative mode hides the pointer, holds it and reports raw movement. Where the video
    // driver cannot do that, hiding it and grabbing the window is the nearest thing.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) return;
    SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
    // The fallback grabs the window of the current GL context; if there is none, only the cursor's
    // visibility changes.
    if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_SetWindowGrab(w, on ? SDL_TRUE : SDL_FALSE);
}

// Runs until SDL's queue is empty. Inside the switch, `break` leads to the push_back at the
// bottom, while `continue` goes on to the next SDL event and so drops this one. SDL wants events
// polled on the thread that initialized video.
void SdlInput::Poll(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A fresh event each round, so no field of the previous one carries over.
        InputEvent ev;
        using T = InputEvent::Type;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = T::Quit;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // The repeats SDL sends while a key is held are not filtered out: they go on as
                // further KeyDown events.
                ev.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
                ev.key = KeyOf(e.key.keysym.sym);
                if (ev.key == Key::None) continue;
                break;
            case SDL_TEXTINPUT:
                ev.type = T::Text;
                // The text lies in a buffer inside the SDL event, which the next poll overwrites,
                // so it is copied into the string.
                ev.text = e.text.text;
                break;
            case SDL_MOUSEMOTION:
                // Letting these through would report one finger twice, as a touch and as the
                // mouse.
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = T::MouseMove;
                ev.position = MousePixel(e.motion.windowID, e.motion.x, e.motion.y);
                // The position's scaling also fits a movement, because it only multiplies and adds
                // no offset; negative values keep their sign.
                ev.motion = MousePixel(e.motion.windowID, e.motion.xrel, e.motion.yrel);
                ev.hasMotion = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? T::MouseDown : T::MouseUp;
                ev.button = ButtonOf(e.button.button);
                ev.position = MousePixel(e.button.windowID, e.button.x, e.button.y);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = T::Wheel;
                // Wheel amounts are scroll steps and not a place in the window, so they are not
                // scaled to pixels.
                ev.position = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ev.type = e.type == SDL_FINGERDOWN ? T::FingerDown
                          : e.type == SDL_FINGERUP ? T::FingerUp
                                                   : T::FingerMove;
                ev.finger = FingerId(e.tfinger.fingerId);
                ev.position = FingerPixel(e.tfinger);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = T::FocusLost;
                    break;
                }
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = T::FocusGained;
                    break;
                }
                // The callback is optional and runs in the middle of the poll, before later events
                // are converted. No InputEvent is made for this or for other window events apart
                // from focus changes.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && onWindowResized)
                    onWindowResized();
                continue;
            default:
                continue;
        }
        out.push_back(std::move(ev));
    }
}

}  // namespace sf
