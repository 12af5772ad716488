// The bomb flow's part of the HUD (see RoomUI.h).
#include "hud/RoomUI.h"

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "match/RoomController.h"
#include "platform/engine/Time.h"
#include "player/PlayerNetwork.h"
#include "weapons/PlayerWeapons.h"

namespace {
// A bar ends when its progress passes this, not at 1.
constexpr float kBarFull = 0.99f;
}  // namespace

RoomController* RoomUI::Room() const {
    return GameSettings::Get().rc.Get();
}

PlayerNetwork* RoomUI::LivePlayer(const RoomController& rc) const {
    PlayerNetwork* pn = rc.ourPlayer.Get();
    return pn && !pn->playerKilled ? pn : nullptr;
}

void RoomUI::Update() {
    RoomController* rc = Room();
    if (!rc) return;
    GameSettings& gs = GameSettings::Get();
    float dt = time().deltaTime();
    if (gs.C4CreateUI && !gs.C4on && rc->C4Tag) {
        C4Create += dt / kPlantSeconds;
        if (C4Create > kBarFull) {
            gs.C4Fire = true;
            gs.C4CreateUI = false;
            gs.C4idle = false;
        }
    }
    if (rc->DiffuseCreateUI && !gs.Diffuse && gs.C4on && rc->DiffuseTag && !gs.C4Diffuse) {
        DiffuseCreate += dt / kDefuseSeconds;
        if (DiffuseCreate > kBarFull) {
            if (PlayerNetwork* pn = rc->ourPlayer.Get()) pn->DiffuseC4();
            rc->DiffuseCreateUI = false;
        }
    }
}

bool RoomUI::PressBomb() {
    RoomController* rc = Room();
    PlayerNetwork* pn = rc ? LivePlayer(*rc) : nullptr;
    if (!pn) return false;
    GameSettings& gs = GameSettings::Get();
    bool may = pn->playerTeam == 2 && !gs.C4on && !gs.C4PlantedThisRound &&
               rc->currentGameMode == net::ModeNormal && !gs.TimeOff;
    bool carrier = may && !gs.C4Who.empty() && pn->MeName == gs.C4Who;
    bool pickedUp = may && rc->C4XTag;
    if (!carrier && !pickedUp) return false;
    if (rc->C4Tag) {
        if (!carrier) gs.AnimOn = false;
        gs.C4CreateUI = true;
        gs.C4idle = false;
        gs.mobileFiring = true;
        gs.mobileCrounch = true;
    } else {
        if (!gs.ShowMessageBombMe) gs.AB = true;
        gs.C4idle = false;
    }
    bombHeld_ = true;
    if (PlayerWeapons* weapons = pn->playerWeapons.Get()) weapons->SwitchWeaponC4();
    return true;
}

void RoomUI::ReleaseBomb() {
    if (!bombHeld_) return;
    bombHeld_ = false;
    C4Create = 0;
    RoomController* rc = Room();
    if (!rc || !rc->C4Tag) return;
    GameSettings& gs = GameSettings::Get();
    gs.C4idle = true;
    gs.C4CreateUI = false;
    gs.mobileFiring = false;
    gs.mobileCrounch = true;
    if (!gs.AnimOn) gs.AnimOn = true;
}

bool RoomUI::PressDefuse() {
    RoomController* rc = Room();
    PlayerNetwork* pn = rc ? LivePlayer(*rc) : nullptr;
    GameSettings& gs = GameSettings::Get();
    if (!pn || pn->playerTeam != 1 || !gs.C4on || !rc->DiffuseTag ||
        rc->currentGameMode != net::ModeNormal)
        return false;
    rc->DiffuseCreateUI = true;
    gs.mobileCrounch = true;
    if (!diffuseSound) {
        rc->PlayAnnouncer(rc->DiffuseTake);
        diffuseSound = true;
    }
    defuseHeld_ = true;
    return true;
}

void RoomUI::ReleaseDefuse() {
    if (!defuseHeld_) return;
    defuseHeld_ = false;
    DiffuseCreate = 0;
    RoomController* rc = Room();
    if (!rc || !rc->DiffuseTag) return;
    rc->DiffuseCreateUI = false;
    diffuseSound = false;
    GameSettings::Get().mobileCrounch = true;
}
