// Picks the main menu for the platform when the menu scene is created: the touch menu on
// phones, the keyboard-and-mouse menu elsewhere, hides the video settings button where the
// platform fixes the video mode, and makes the chosen menu the first screen of the switcher.
#pragma once

#include "platform/engine/Component.h"

class UIManager;
namespace sf {
class Node;
}

class RuntimeManager : public sf::Component {
public:
    sf::Node* normalMainMenu = nullptr;
    sf::Node* noMobileMainMenu = nullptr;
    sf::Node* videoSettingsButton = nullptr;
    // The menu's screen switcher; its screen 0 becomes the chosen menu.
    UIManager* mainUIManager = nullptr;
    // Turns the component off (scene setting).
    bool demo = false;

    // The platform kinds; from the build target unless a test sets them before Awake.
    bool mobilePlatform = kBuiltForMobile;
    bool webPlatform = kBuiltForWeb;

    // The menu chosen at creation; the screen switcher's first entry takes it.
    sf::Node* mainMenu() const { return mainMenu_; }

    void Awake() override;

private:
#if defined(__ANDROID__) || defined(SITEFALL_MOBILE)
    static constexpr bool kBuiltForMobile = true;
#else
    static constexpr bool kBuiltForMobile = false;
#endif
#if defined(__EMSCRIPTEN__)
    static constexpr bool kBuiltForWeb = true;
#else
    static constexpr bool kBuiltForWeb = false;
#endif
    sf::Node* mainMenu_ = nullptr;
};
