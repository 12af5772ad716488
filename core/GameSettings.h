// The match's shared record: team names and colours, HUD colours, the one-frame input requests
// of the touch controls, the bomb-round flags, the running mode and local team, feed and chat
// limits, the desktop key table and the current room controller. One per device, made with
// its initial values the first time it is touched and never reset; the match code that owns
// a value resets it where a round or a room starts.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/gui/GuiSkin.h"

class RoomController;

namespace sf {
class Texture;
}

// Desktop key codes of our own (the input module maps them to device keys).
enum class KeyCode : int {
    None = 0,
    Mouse0,  // left button
    Mouse1,  // right button
    Mouse2,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Space,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    Tab,
    Return,
    Escape,
    Backspace,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
};

struct GameSettings {
    // The record of the current device.
    static GameSettings& Get();

    // Six upper-case hex digits of the 8-bit red, green and blue channels; alpha is dropped.
    static std::string ColorToHex(sf::Color color);
    // The first six characters as red, green and blue byte pairs; alpha is opaque. Characters
    // that are missing or not hex digits read as 0, so peer text can never fail here.
    static sf::Color HexToColor(const std::string& text);

    // --- touch-control requests ---
    sf::Vec2 moveDirection;
    sf::Vec2 lookDirection;
    bool mobileFiring = false;
    bool mobileReloading = false;
    bool mobileLook = false;
    bool mobileAiming = false;
    bool mobileJumping = false;
    bool mobileCrounch = false;
    bool grenadeShoot = false;
    bool flashShoot = false;
    int switchWeaponIndex = 1;

    // --- bomb round ---
    bool C4on = false;
    bool TimeOff = false;
    bool ShowMessageBombMe = false;
    bool ShowBombPlace = false;
    bool C4CreateUI = false;
    bool AB = false;
    bool C4Fire = false;
    bool C4idle = false;
    bool Diffuse = false;
    bool MoveOn = false;
    bool AnimOn = false;
    bool C4Diffuse = false;
    std::string WinTeam;
    std::string C4Who;
    // A bomb went down this round: nobody carries it again until the next round starts, even
    // while the room still names the old carrier.
    bool C4PlantedThisRound = false;
    // The Use button (plant or defuse) held by a scripted driver such as the autopilot; the
    // desktop controls press the HUD's bomb and defuse buttons for it as for their Use key.
    bool useHeld = false;

    // --- match identity and view state ---
    sf::Ref<RoomController> rc;
    // Masking constant for cash, prices and ammunition held in memory (see MaskedInt).
    int cnst = 0;
    float defaultFOV = 60;
    float currentFOV = 60;
    std::shared_ptr<sf::Texture> currentScopeTexture;
    float currentFPS = 100;
    int ourTeam = 0;
    std::string currentGameMode;
    bool menuOpened = false;
    std::string errorText;
    // The made-up "Gamer" name of a player who has not chosen one yet: one for the whole run,
    // shared by the menu's badge and the lobby, never stored.
    std::string provisionalPlayerName;

    // --- teams, colours and input defaults ---
    std::string teamAName = "Counter";
    sf::Color teamAColor = Rgb(63, 129, 186);
    std::string teamBName = "Terorist";
    sf::Color teamBColor = Rgb(255, 145, 0);
    sf::Color drawColor{0.254f, 1.0f, 0.395f, 1.0f};
    sf::Color HUDColor = Rgb(255, 233, 91);
    sf::Color buyColor = Rgb(82, 214, 58);
    sf::Color shieldColor = Rgb(111, 169, 227);
    sf::Color roundtColor = sf::Color::white();
    sf::Color whitetColor = sf::Color::white();
    sf::Color textShadowColor{0, 0, 0, 0.85f};
    sf::Color customRedColor{0.858f, 0.352f, 0.388f, 1.0f};
    sf::Color otherPlayerGUIBoxColor{1, 1, 1, 0.5f};
    float mouseSensitivity = 1.7f;
    std::array<KeyCode, 17> playerKeys = {
        KeyCode::Mouse0, KeyCode::Mouse1,    KeyCode::Alpha3, KeyCode::Alpha2, KeyCode::Alpha1,
        KeyCode::R,      KeyCode::W,         KeyCode::S,      KeyCode::A,      KeyCode::D,
        KeyCode::C,      KeyCode::LeftShift, KeyCode::Space,  KeyCode::B,      KeyCode::F,
        KeyCode::T,      KeyCode::Y};
    std::array<std::string, 17> playerKeysNames = {"Fire",
                                                   "Aim",
                                                   "Primary Weapon",
                                                   "Secondary Weapon",
                                                   "Special Weapon",
                                                   "Reload",
                                                   "Move Front",
                                                   "Move Backward",
                                                   "Move Left",
                                                   "Move Right",
                                                   "Crouch",
                                                   "Sprint/Slow Walk",
                                                   "Jump",
                                                   "Buy Menu",
                                                   "Use",
                                                   "All Chat",
                                                   "Team Chat"};

    // --- kill feed and chat ---
    int actionReportsLimit = 3;
    int actionWeaponReportsLimit = 5;
    int chatMessagesLimit = 3;
    bool updateActionReports = false;
    bool updateWeaponActionReports = false;
    bool updateChatMessages = false;

    // --- fonts and text styles (empty until SetupGUIStyles fills them at start-up) ---
    // Font family of the kill notices; empty: the skin's font.
    std::string KillFont;
    sf::GuiSkin guiSkin = sf::GuiSkin::Default();
    sf::GuiStyle headerStyle, closeButtonStyle, roomBrowserHeadersStyle, createRoomOptionsStyle,
        timeStyle, finalScreenStyle, hudInfoStyle, weaponInfoStyle, keyPressStyle,
        buyMenuButtonStyle, actionReportStyle;

    GameSettings();

private:
    static constexpr sf::Color Rgb(int r, int g, int b) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    }
};
