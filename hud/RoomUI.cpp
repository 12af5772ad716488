// The HUD's start, its pictures and the bomb and defuse buttons, whose press and release the
// touch controls and the desktop Use key share (see RoomUI.h).
#include "hud/RoomUI.h"

#include <algorithm>
#include <cctype>

#include "content/src/ContentFiles.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/TextTable.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Ui.h"
#include "player/PlayerNetwork.h"
#include "weapons/PlayerWeapons.h"

// Sets up the HUD, drives its frame and turns presses of the bomb and defuse buttons into shared
// requests. Start resolves the room and the text table before it builds the elements; Update then
// lays out, refreshes and, in touch play, reads the fingers, in that order. Each press checks who
// may act before it changes anything and marks its button active. The matching release relies on
// that mark, so a press that returned false needs no release.
void RoomUI::Start() {
    aColor = {1, 235 / 255.0f, 4 / 255.0f, 1};
    diffuseSound = false;
    GameSettings& gs = GameSettings::Get();
    RoomController* room = node()->GetComponent<RoomController>();
    if (!room) room = gs.rc.Get();
    rc = room;
    // The text table comes from the room, so without a room `xml` keeps what it had, and Text()
    // returns empty strings if that is no table.
    if (room) xml = room->xml;
    if (auto* texts = dynamic_cast<TextTable*>(xml.Get()))
        texts->SelectLanguage(context().prefs.GetInt(languagesPrefsName, 0));
    mpc = node()->GetComponent<MultiplayerChat>();
    // A negative limit counts as zero; cast straight to size_t it would become a huge length.
    actionReports.assign(static_cast<size_t>(std::max(0, gs.actionReportsLimit)), {});
    actionWeaponsReports.assign(static_cast<size_t>(std::max(0, gs.actionWeaponReportsLimit)), {});
    chatMessages.assign(static_cast<size_t>(std::max(0, gs.chatMessagesLimit)), {});
    InitializeGUI();
}

void RoomUI::OnDestroy() {
    if (sf::Node* canvas = root_.Get()) context().world.Destroy(canvas);
}

void RoomUI::Update() {
    // Without a canvas the whole frame is skipped, touches included.
    if (!root_.Get()) return;
    int W = 0, H = 0;
    ScreenSize(W, H);
    // A resizable window: the layout follows the new size.
    if (W != layoutW_ || H != layoutH_) Layout(W, H);
    // Runs only on the frame where the mode changes; `touchShown_` holds the mode applied last.
    if (touchShown_ != touchControls) {
        touchShown_ = touchControls;
        for (sf::Image* im : touchOnly_)
            im->node()->SetActive(touchControls);
        if (!touchControls) {
            // Fingers held when touch play stops must not keep walking or firing.
            for (const int finger : {moveTouch.touchID, fpsLookTouch.touchID, fireButton.touchID,
                                     c4Button.touchID, DiffuseButton.touchID})
                MobileButtonStop(finger);
            // The joystick and look updates below no longer run once touch play is off, so their
            // last values would stay in force if not cleared here.
            GameSettings::Get().moveDirection = {};
            GameSettings::Get().lookDirection = {};
        }
    }
    if (RoomController* room = Room()) UpdateHud(*room);
    if (touchControls) {
        ReadTouches();
        UpdateJoystick();
        UpdateLook();
    }
}

// Touch play being off overrides `on`, and SetActive is called only when the state really changes.
void RoomUI::ShowTouch(sf::Image* image, bool on) const {
    if (!image) return;
    bool want = on && touchControls;
    if (image->node()->activeSelf() != want) image->node()->SetActive(want);
}

// Prefers the canvas size, then the screen's; with neither service it falls back to 1000 x 562 so
// that the layout still has a size to work with.
void RoomUI::ScreenSize(int& W, int& H) const {
    if (sf::Ui* ui = context().GetService<sf::Ui>()) {
        sf::Vec2 size = ui->canvas().size();
        W = static_cast<int>(size.x);
        H = static_cast<int>(size.y);
    } else if (sf::Screen* screen = context().GetService<sf::Screen>()) {
        W = screen->width();
        H = screen->height();
    } else {
        W = 1000;
        H = 562;
    }
}

// Asks the shared settings when the HUD's own reference is empty, which also covers a room that
// was not there yet at Start.
RoomController* RoomUI::Room() const {
    if (RoomController* own = rc.Get()) return own;
    return GameSettings::Get().rc.Get();
}

PlayerNetwork* RoomUI::LivePlayer(const RoomController& room) const {
    PlayerNetwork* pn = room.ourPlayer.Get();
    return pn && !pn->playerKilled ? pn : nullptr;
}

std::string RoomUI::Text(const std::string& key) const {
    auto* texts = dynamic_cast<TextTable*>(xml.Get());
    return texts ? texts->Text(key) : std::string();
}

// A file that cannot be read gives an empty texture silently, one that cannot be decoded also logs
// a warning. Both results are cached, so the warning appears once per name.
std::shared_ptr<sf::Texture> RoomUI::Picture(const std::string& name) {
    auto found = pictures_.find(name);
    if (found != pictures_.end()) return found->second;
    std::shared_ptr<sf::Texture> texture;
    const std::string file = "pictures/" + name + ".png";
    if (auto bytes = sf::content::ReadContentFile(file)) {
        std::string error;
        texture = sf::DecodePng(name, *bytes, &error);
        if (!texture) log().Warning("HUD: " + file + " not usable: " + error);
    }
    pictures_.emplace(name, texture);
    return texture;
}

std::shared_ptr<sf::Texture> RoomUI::WeaponPicture(const std::string& weaponName) {
    if (weaponName.empty()) return nullptr;
    std::string name = "weapon_" + weaponName;
    // File names are lower case: "Knife" becomes "weapon_knife". The unsigned char parameter
    // matters because tolower is undefined for negative char values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Picture(name);
}

void RoomUI::LoadPictures() {
    struct Slot {
        std::shared_ptr<sf::Texture>* field;
        const char* name;
    };
    // Two fields may name the same picture, as `bombTexture` and `C4Icon` do; the cache then hands
    // both the same texture.
    const Slot slots[] = {
        {&whiteTexture, "hud_white"},
        {&hitDetectorTexture, "hud_hit_marker"},
        {&hpTexture, "hud_health"},
        {&buyTexture, "hud_cash"},
        {&bombTexture, "hud_bomb"},
        {&timeTexture, "hud_time"},
        {&shieldTexture, "hud_shield"},
        {&roundTexture, "hud_round_banner"},
        {&roundFFATexture, "hud_round_ffa"},
        {&roundBombTexture, "hud_round_bomb"},
        {&Bomb, "hud_bar_fill"},
        {&BombBorder, "hud_bar_frame"},
        {&navigationCircle, "stick_base"},
        {&navigationButton, "hud_button_round"},
        {&navigationSke, "stick_knob"},
        {&gunFireIcon, "button_fire"},
        {&gunReloadIcon, "button_reload"},
        {&gunAimIcon, "button_aim"},
        {&jumpIcon, "button_jump"},
        {&crouchIcon, "button_crouch"},
        {&switchWeaponIcon, "button_weapon"},
        {&C4Icon, "hud_bomb"},
        {&C4IconBack, "hud_button_bomb_back"},
        {&DiffuseIcon, "hud_defuse"},
        {&GrenadeIcon, "button_grenade"},
        {&FlashIcon, "button_flash"},
        {&Gun1, "hud_slot_1"},
        {&Gun2, "hud_slot_2"},
        {&Gun3, "hud_slot_3"},
        {&ChatSp, "button_chat"},
        {&Lookicon, "icon_look"},
        {&scoreboardIcon, "button_scoreboard"},
        {&knifeTexture, "weapon_knife"},
    };
    // A field that already holds a texture is left alone, so pictures set beforehand win.
    for (const Slot& slot : slots)
        if (!*slot.field) *slot.field = Picture(slot.name);
    if (Ammo.empty()) Ammo = "HUD Ammo";
}

// Planting and defusing share this bar, so both releases put it back to 4 by 7.5 and hide it with
// its frame.
void RoomUI::ResetBar() {
    if (!BombI) return;
    if (auto* rt = BombI->node()->GetComponent<sf::RectTransform>()) rt->sizeDelta = {4, 7.5f};
    BombI->node()->SetActive(false);
    if (BombBorderI) BombBorderI->node()->SetActive(false);
}

bool RoomUI::PressBomb(int touchID) {
    RoomController* room = Room();
    PlayerNetwork* pn = room ? LivePlayer(*room) : nullptr;
    if (!pn) return false;
    GameSettings& gs = GameSettings::Get();
    bool may = pn->playerTeam == 2 && !gs.C4on && !gs.C4PlantedThisRound &&
               room->currentGameMode == net::ModeNormal && !gs.TimeOff;
    // An empty `C4Who` must not count as a match, or a player with an empty name would pass as the
    // carrier.
    bool carrier = may && !gs.C4Who.empty() && pn->MeName == gs.C4Who;
    bool pickedUp = may && room->C4XTag;
    if (!carrier && !pickedUp) return false;
    c4Button.isActive = true;
    // With `C4Tag` set the press starts the plant; otherwise it only takes the bomb out and raises
    // no fire request.
    if (room->C4Tag) {
        if (!carrier) gs.AnimOn = false;
        gs.C4CreateUI = true;
        gs.C4idle = false;
        gs.mobileFiring = true;
        // Remembered so that ReleaseBomb withdraws only a fire request made here, not one from the
        // fire button.
        bombSetFiring_ = true;
        gs.mobileCrounch = true;
    } else {
        if (!gs.ShowMessageBombMe) gs.AB = true;
        gs.C4idle = false;
    }
    c4Button.touchID = touchID;
    if (PlayerWeapons* weapons = pn->playerWeapons.Get()) weapons->SwitchWeaponC4();
    return true;
}

// Does nothing unless a press was accepted, so a second release is harmless. The plant and its
// fire request are cancelled before the room is looked up, because the early return below must not
// leave them running.
void RoomUI::ReleaseBomb() {
    if (!c4Button.isActive) return;
    c4Button.isActive = false;
    C4Create = 0;
    ResetBar();
    GameSettings& gs = GameSettings::Get();
    // Whatever the player walked out of, a lifted finger never keeps planting or firing.
    gs.C4CreateUI = false;
    if (bombSetFiring_) gs.mobileFiring = false;
    bombSetFiring_ = false;
    RoomController* room = Room();
    if (!room || !room->C4Tag) return;
    gs.C4idle = true;
    gs.mobileCrounch = true;
    if (!gs.AnimOn) gs.AnimOn = true;
}

// Every condition is tested before any state changes, so a refused press leaves no trace. An
// accepted one sets `DiffuseCreateUI` on the room, and it stays set until ReleaseDefuse clears it.
bool RoomUI::PressDefuse(int touchID) {
    RoomController* room = Room();
    PlayerNetwork* pn = room ? LivePlayer(*room) : nullptr;
    GameSettings& gs = GameSettings::Get();
    if (!pn || pn->playerTeam != 1 || !gs.C4on || !room->DiffuseTag ||
        room->currentGameMode != net::ModeNormal)
        return false;
    room->DiffuseCreateUI = true;
    gs.mobileCrounch = true;
    // A repeated press within the same hold does not start the clip again.
    if (!diffuseSound) {
        room->PlayAnnouncer(room->DiffuseTake);
        diffuseSound = true;
    }
    DiffuseButton.isActive = true;
    DiffuseButton.touchID = touchID;
    return true;
}

// The button, progress, bar and clip flag are reset even when the room is gone; only the room's
// own flag and the crouch request need it.
void RoomUI::ReleaseDefuse() {
    if (!DiffuseButton.isActive) return;
    DiffuseButton.isActive = false;
    DiffuseCreate = 0;
    ResetBar();
    // Out of reach or not, the hold is over: the next press plays the clip again.
    diffuseSound = false;
    RoomController* room = Room();
    if (!room) return;
    room->DiffuseCreateUI = false;
    // The crouch request is raised again only while `DiffuseTag` still holds; after leaving reach,
    // the release makes none.
    if (room->DiffuseTag) GameSettings::Get().mobileCrounch = true;
}
