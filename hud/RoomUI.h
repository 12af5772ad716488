// The in-match HUD: one screen-space canvas built in code when the match starts (bars, counters,
// texts, crosshair, damage markers, banners, the action buttons and the joystick), refreshed
// every frame from the match state, and the touch controls that turn the frame's touches into
// the shared input requests. The building lives in RoomUILayout.cpp, the per-frame refresh in
// RoomUIUpdate.cpp, the touches in RoomUITouch.cpp and the bomb buttons in RoomUI.cpp.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hud/HudRecords.h"
#include "match/RoomHud.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

class RoomController;
class PlayerNetwork;
class MultiplayerChat;
class TextTable;

namespace sf {
class Node;
class Texture;
class CanvasGroup;
class Outline;
}  // namespace sf

class RoomUI : public sf::Component, public RoomHud {
public:
    // A plant takes this long of holding the bomb button, a defuse this long of holding the
    // defuse button.
    static constexpr float kPlantSeconds = 3.1f;
    static constexpr float kDefuseSeconds = 6;
    // The display layer of every HUD node.
    static constexpr int kHudLayer = 5;

    // --- pictures and fonts (filled from the HUD pictures when left empty) ---
    std::shared_ptr<sf::Texture> whiteTexture, hitDetectorTexture, hpTexture, buyTexture,
        bombTexture, timeTexture, shieldTexture, roundTexture, roundFFATexture, roundBombTexture,
        Bomb, BombBorder;
    std::string Ammo;
    std::shared_ptr<sf::Texture> navigationCircle, navigationButton, navigationSke, gunFireIcon,
        gunReloadIcon, gunAimIcon, jumpIcon, crouchIcon, switchWeaponIcon, C4Icon, C4IconBack,
        DiffuseIcon, GrenadeIcon, FlashIcon, Gun1, Gun2, Gun3, Gun4, Gun5, ChatSp, Lookicon,
        scoreboardIcon, knifeTexture;

    // --- elements ---
    sf::Node* crosshairRoot = nullptr;
    std::array<sf::Image*, 4> crosshairSet{};  // 0 top, 1 bottom, 2 left, 3 right
    sf::Image* redScreen = nullptr;
    sf::Image* shopBuyT = nullptr;
    sf::Image* roundHow = nullptr;
    sf::Image* roundHowFFA = nullptr;
    sf::Image* roundBombIcon = nullptr;
    sf::Image* BombI = nullptr;
    sf::Image* BombBorderI = nullptr;
    sf::Image* HpI = nullptr;
    sf::Image* HpBack = nullptr;
    sf::Image* FlashImage = nullptr;
    sf::CanvasGroup* FlashCanvas = nullptr;
    std::array<sf::Image*, 4> hitDetectorSet{};  // 0 top, 1 bottom, 2 left, 3 right
    bool previousHitDetector = false;
    sf::Node* mainCanvas = nullptr;
    sf::Text *roundTimeText = nullptr, *roundCounterScoreText = nullptr,
             *roundTerorScoreText = nullptr, *cashText = nullptr, *KillText = nullptr,
             *addMoreCashText = nullptr, *weaponAndAmmoText = nullptr, *Gun1Ammo = nullptr,
             *Gun2Ammo = nullptr, *killedShowText = nullptr;
    sf::Outline* KilledOut = nullptr;
    // Their lengths bound the notice feed, the kill feed and the chat lines the overlay draws.
    std::vector<ActionReports> actionReports, actionWeaponsReports, chatMessages;
    ActionReports respawnTimeText, buyMenuText, shieldText;
    sf::Image* sniperScope = nullptr;
    float scopeTextureRatio = 0;
    std::shared_ptr<sf::Texture> scopeTextureTmp;

    // --- touch controls ---
    TouchMovements moveTouch, fpsLookTouch;
    ActionButton fireButton, reloadButton, aimButton, jumpButton, crouchButton, c4Button,
        DiffuseButton, GrenadeButton, FlashButton, Gun1Button, Gun2Button, Gun3Button, ChatButton,
        LookWeaponButton;
    // Touch devices have no Tab key: this one shows and hides the scoreboard.
    ActionButton scoreboardButton;
    sf::Vec2 initialTouchPos;
    float swipeTime = 0;
    float keepRotatingTime = 0;
    float previousTouchDirX = 0;
    // Off on keyboard-and-mouse play: the stick and the action buttons are hidden and touches
    // are left to the desktop controls.
    bool touchControls = false;

    // --- bomb flow ---
    // Plant and defuse progress, 0..1.
    float C4Create = 0;
    float DiffuseCreate = 0;
    // The defuse clip has played for this hold.
    bool diffuseSound = false;

    // --- siblings and settings ---
    sf::Ref<RoomController> rc;
    sf::Ref<MultiplayerChat> mpc;
    sf::Ref<sf::Component> xml;
    std::string languagesPrefsName = "SelectedLanguages";
    sf::Color aColor;
    float bombTime = 1;
    bool pip1 = false;
    bool colorC4 = false, colorDiffuse = false;

    void ResetBombProgress() override {
        C4Create = 0;
        DiffuseCreate = 0;
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Builds the element tree under one canvas; once.
    void InitializeGUI();
    // Places every element and touch square for a screen of W x H pixels.
    void Layout(int W, int H);
    int layoutWidth() const { return layoutW_; }
    int layoutHeight() const { return layoutH_; }

    // The bomb button: a carrier (or a team-B player who picked the bomb up) in a bomb site
    // starts planting; outside a site the press only takes the bomb out. False when the
    // button is not offered. The finger holds the button until it lifts.
    bool PressBomb(int touchID = kKeyFinger);
    void ReleaseBomb();
    // The defuse button: a team-A player in reach of the planted bomb starts defusing.
    bool PressDefuse(int touchID = kKeyFinger);
    void ReleaseDefuse();

    // --- touch controls (RoomUITouch.cpp) ---
    // A finger went down at (x, y), top-left origin.
    void MobileButtonsCheck(float touchPos_x, float touchPos_y, int touchID);
    // A finger lifted.
    void MobileButtonStop(int touchID);
    // The touch square of a button in top-left coordinates on this screen.
    sf::Rect PressArea(const ActionButton& button) const;
    bool InArea(const ActionButton& button, float x, float yTopLeft) const;

    // --- blink sequences (RoomUIUpdate.cpp) ---
    sf::Routine C4Color();
    sf::Routine DiffuseColor();
    sf::Routine OnOff40();
    sf::Routine OnOff20();
    sf::Routine OnOff10();
    sf::Routine OnOff05();
    sf::Routine OnOff0();

    // Finger id of the desktop Use key, which no touch uses.
    static constexpr int kKeyFinger = -100;

private:
    // --- per-frame refresh (RoomUIUpdate.cpp) ---
    void UpdateHud(RoomController& rc);
    void UpdateAlive(RoomController& rc, PlayerNetwork& pn);
    void HideDead();
    void UpdateSlots(PlayerNetwork& pn);
    void UpdateCrosshair(RoomController& rc, PlayerNetwork& pn);
    void UpdateScope();
    void UpdateDamage(const RoomController& rc);
    void UpdateTexts(RoomController& rc, PlayerNetwork* pn);
    void UpdateBombIndicators(RoomController& rc, PlayerNetwork* pn);
    void UpdateNotices(RoomController& rc, PlayerNetwork* pn);
    sf::Routine Blink(sf::Image* image, sf::Color first, float firstWait, sf::Color second,
                      float secondWait, bool RoomUI::*flag);
    // --- touches (RoomUITouch.cpp) ---
    void ReadTouches();
    void UpdateJoystick();
    void UpdateLook();
    // --- shared helpers ---
    RoomController* Room() const;
    // The local player, alive; nullptr otherwise.
    PlayerNetwork* LivePlayer(const RoomController& rc) const;
    std::string Text(const std::string& key) const;
    std::shared_ptr<sf::Texture> Picture(const std::string& name);
    std::shared_ptr<sf::Texture> WeaponPicture(const std::string& weaponName);
    void LoadPictures();
    void ResetBar();
    // Screen size the canvas draws on.
    void ScreenSize(int& W, int& H) const;

    sf::Ref<sf::Node> root_;
    int layoutW_ = 0, layoutH_ = 0;
    // The bomb press set the held fire: its release takes it back.
    bool bombSetFiring_ = false;
    // Pictures by file name (misses kept as empty, so a missing one is read once).
    std::unordered_map<std::string, std::shared_ptr<sf::Texture>> pictures_;
    // What the texts show now, so a frame where nothing changed builds no strings.
    std::string primaryName_, secondaryName_;
    int shownCash_ = -1, shownScoreA_ = -1, shownScoreB_ = -1, shownRespawn_ = -2,
        shownPurchase_ = -2, shownShield_ = -2;
    int shownPrimaryAmmo_[2] = {-1, -1}, shownSecondaryAmmo_[2] = {-1, -1};
    bool noticesShown_ = false, shieldPlayer_ = false, buyPlayer_ = false;
    // The stick and the buttons only touch play shows.
    std::vector<sf::Image*> touchOnly_;
    bool touchShown_ = false;
    // Shows a touch-only element when asked and touch play is on.
    void ShowTouch(sf::Image* image, bool on) const;
};
