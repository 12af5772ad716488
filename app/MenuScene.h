// The main menu's screen, built in code when the menu scene has loaded: the backdrop, the
// title, the big Play button, the profile tile with its name field, options, cases, the sound
// toggle, credits and quit (with its confirmation), over which the profile, options and
// credits windows open. The lobby's own windows hook in through MenuPlay.h (the Play
// button) and may add their nodes with a scene setup of their own.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Context;
class Node;
class Text;
}  // namespace sf
class ApplicationFunctions;
class CreditsWindow;
class OptionsSettings;
class ProfileWindow;

namespace sf::app {

// Opens one window of the menu at a time and shades the menu behind it; shows the way to a
// match (a spinner while Play is under way, the reason when it failed).
class MainMenuScreen : public Component {
public:
    enum class Window { None, Profile, Options, Credits };

    Ref<ProfileWindow> profile;
    Ref<OptionsSettings> options;
    Ref<CreditsWindow> credits;
    Ref<Node> shade;
    Ref<Node> connecting;
    Ref<Text> notice;
    // The coin balance on the cases tile.
    Ref<Text> coins;
    // The quit question waits while a window is open: Escape closes the window first.
    Ref<ApplicationFunctions> quitting;

    void Open(Window window);
    // Opens `window` once every window has started (a window switches itself off at start).
    void OpenSoon(Window window) { pending_ = window; }
    void Play();
    void Update() override;
    Window open() const { return open_; }

private:
    Window open_ = Window::None;
    Window pending_ = Window::None;
    int frames_ = 0;
    float noticeSeconds_ = 0;
};

void BuildMenuScreen(Context& ctx);

}  // namespace sf::app
