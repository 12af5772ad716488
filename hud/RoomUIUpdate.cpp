// The HUD's per-frame refresh from the match state, and its blink sequences (see RoomUI.h).
// Texts are written only when what they show changed, so a quiet frame builds no strings.
#include <algorithm>
#include <array>
#include <string>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "hud/RoomUI.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "player/PlayerNetwork.h"
#include "weapons/CrosshairState.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace {

constexpr sf::Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kWhite{1, 1, 1, 1};
constexpr sf::Color kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
// A bar ends when its progress passes this, not at 1.
constexpr float kBarFull = 0.99f;

// Switches the whole node, so whatever hangs below the component's node goes with it. The state is
// compared first, which lets callers ask for the same thing frame after frame without a SetActive
// call. Null is skipped.
void Show(sf::Component* c, bool on) {
    if (c && c->node()->activeSelf() != on) c->node()->SetActive(on);
}
void Show(sf::Node* n, bool on) {
    if (n && n->activeSelf() != on) n->SetActive(on);
}
// Switches the component alone and leaves its node active. UpdateSlots uses this to blank an icon
// whose node UpdateAlive keeps shown.
void Draw(sf::Component* c, bool on) {
    if (c && c->enabled() != on) c->SetEnabled(on);
}
// Skips the write when the text already reads s. The caller has still built s by then, which is
// why ammo, cash and scores also remember the numbers they last showed.
void SetText(sf::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}
void SetText(const ActionReports& r, const std::string& s) {
    SetText(r.mainText, s);
    SetText(r.textShadow, s);
}
// A null component is skipped, but one that is passed in must have a RectTransform on its node,
// since the result is used at once.
void SetSize(sf::Component* c, sf::Vec2 size) {
    if (!c) return;
    auto* rt = c->node()->GetComponent<sf::RectTransform>();
    if (rt->sizeDelta != size) rt->sizeDelta = size;
}
void Tint(sf::Graphic* g, sf::Color c) {
    if (g && g->color != c) g->color = c;
}
void ShowButton(const ActionButton& b, bool on) {
    Show(b.background, on);
    Show(b.icon, on);
}
std::string AmmoText(int clip, int reserve) {
    return std::to_string(clip) + " / " + std::to_string(reserve);
}
// An empty C4Who means nobody carries the bomb; without that test a player whose MeName is empty
// would match. A matching name counts on team 2 only.
bool IsCarrier(const PlayerNetwork& pn, const GameSettings& gs) {
    return !gs.C4Who.empty() && pn.MeName == gs.C4Who && pn.playerTeam == 2;
}

}  // namespace

// Order matters here: UpdateAlive or HideDead first settles whether the scope picture is on, and
// UpdateTexts then reads that from the scope's node. The later steps take pn as a pointer because
// there may be no player yet.
void RoomUI::UpdateHud(RoomController& room) {
    // 1: the crosshair turns red on an enemy.
    aColor = CrosshairState::Of(context()).onEnemy ? kRed : kYellow;
    for (sf::Image* line : crosshairSet)
        Tint(line, aColor);
    PlayerNetwork* pn = room.ourPlayer.Get();
    // While the room is being left neither branch runs, so buttons, bars and crosshair keep their
    // last state. The four updates further down still run.
    if (!room.leavingRoom) {
        // UpdateAlive and its helpers dereference playerWeapons without a test, so a player who
        // has none yet is handled like a dead one.
        if (pn && !pn->playerKilled && pn->playerWeapons.Get())
            UpdateAlive(room, *pn);
        else
            HideDead();
    }
    UpdateDamage(room);
    UpdateTexts(room, pn);
    UpdateBombIndicators(room, pn);
    UpdateNotices(room, pn);
}

void RoomUI::UpdateAlive(RoomController& room, PlayerNetwork& pn) {
    GameSettings& gs = GameSettings::Get();
    const bool normal = room.currentGameMode == net::ModeNormal;
    // Health: 3.04 pixels a point; a player not yet given health draws no bar.
    Show(HpI, true);
    Show(HpBack, true);
    // The clamp keeps the bar between 0 and 304 pixels: 50 health gives 152, and 130 health still
    // gives 304.
    const float hp = static_cast<float>(std::clamp(room.currentHP, 0, 100));
    SetSize(HpI, {3.04f * hp, 13});
    // The colour goes by the unclamped value: 25 is red, 26 is white.
    const sf::Color hpColor = room.currentHP < 26 ? kRed : kWhite;
    Tint(HpI, hpColor);
    Tint(HpBack, hpColor);

    for (const ActionButton* b : {&jumpButton, &aimButton, &reloadButton, &fireButton}) {
        ShowTouch(b->icon, true);
        ShowTouch(b->background, true);
    }
    // Turns the nodes back on after HideDead. Whether a slot's picture is really drawn is decided
    // later by UpdateSlots, through the icon component.
    for (const ActionButton* b : {&Gun1Button, &Gun2Button, &Gun3Button}) {
        Show(b->icon, true);
        Show(b->background, true);
    }
    ShowTouch(moveTouch.backgroundCircle, true);
    ShowTouch(moveTouch.mainButton, true);
    ShowTouch(ChatButton.icon, true);
    ShowTouch(ChatButton.background, true);
    ShowTouch(LookWeaponButton.icon, true);
    ShowTouch(LookWeaponButton.background, true);
    ShowTouch(scoreboardButton.icon, true);
    ShowTouch(scoreboardButton.background, true);
    Show(cashText, true);
    Show(shopBuyT, true);
    Show(buyMenuText.textShadow, true);

    // Bomb icon: blinks green while the carrier stands in a bomb site.
    const bool carrier = IsCarrier(pn, gs);
    // colorC4 marks a blink under way. It is set before the routine starts, so the following
    // frames do not start another, and the routine clears it when done, so the next frame in the
    // site begins a new one. Outside the site the icon goes back to white and the flag is dropped.
    auto bombBlink = [&](bool who) {
        if (who && !gs.C4on && room.C4Tag && !colorC4 && normal) {
            colorC4 = true;
            StartRoutine("C4Color", C4Color());
        } else if (who && !gs.C4on && !room.C4Tag && normal) {
            Tint(c4Button.icon, kWhite);
            colorC4 = false;
        }
    };
    bombBlink(carrier);
    // With C4XTag set, being on team 2 is enough and no carrier is needed. For a carrier the
    // second call starts nothing more, because the first has already set colorC4.
    if (room.C4XTag) bombBlink(pn.playerTeam == 2);
    // Defuse icon: blinks green in reach of the planted bomb.
    if (pn.playerTeam == 1 && gs.C4on && room.DiffuseTag && !colorDiffuse && normal) {
        colorDiffuse = true;
        StartRoutine("DiffuseColor", DiffuseColor());
    } else if (pn.playerTeam == 1 && gs.C4on && !room.DiffuseTag && normal) {
        Tint(DiffuseButton.icon, kWhite);
        colorDiffuse = false;
    }

    const float dt = time().deltaTime();
    // Progress grows by the frame time over kPlantSeconds, so it does not depend on the frame
    // rate. The bar is progress times 282.5 wide: 0.5 gives 141.25. On completion C4CreateUI is
    // cleared, which keeps this block from running again and raising C4Fire twice.
    if (gs.C4CreateUI && !gs.C4on && room.C4Tag) {
        Show(BombI, true);
        Show(BombBorderI, true);
        C4Create += dt / kPlantSeconds;
        SetSize(BombI, {C4Create * 282.5f, 7.5f});
        if (C4Create > kBarFull) {
            gs.C4Fire = true;
            gs.C4CreateUI = false;
            gs.C4idle = false;
            Show(BombI, false);
            Show(BombBorderI, false);
        }
    }
    // Defusing draws on the same bar as planting. The two cannot run in the same frame, since
    // planting needs C4on false and defusing needs it true.
    if (room.DiffuseCreateUI && !gs.Diffuse && gs.C4on && room.DiffuseTag && !gs.C4Diffuse) {
        Show(BombI, true);
        Show(BombBorderI, true);
        DiffuseCreate += dt / kDefuseSeconds;
        SetSize(BombI, {DiffuseCreate * 282.5f, 7.5f});
        if (DiffuseCreate > kBarFull) {
            if (PlayerNetwork* own = room.ourPlayer.Get()) own->DiffuseC4();
            // Cleared at completion so that DiffuseC4 is not called again in the next frame.
            room.DiffuseCreateUI = false;
            Show(BombI, false);
            Show(BombBorderI, false);
        }
    }

    UpdateSlots(pn);
    UpdateCrosshair(room, pn);
    UpdateScope();
    PlayerWeapons& loadout = *pn.playerWeapons.Get();
    const bool grenade = loadout.selectedGrenade == 1, flash = loadout.selectedFlash == 2;
    ShowTouch(GrenadeButton.icon, grenade);
    ShowTouch(GrenadeButton.background, grenade);
    ShowTouch(FlashButton.icon, flash);
    ShowTouch(FlashButton.background, flash);
}

// Each slot pairs a picture with an ammo count, and both are redone only when the weapon name or
// the numbers differ from those last shown. The primary weapon uses Gun2Button and Gun2Ammo; the
// secondary uses Gun3Button for its picture but Gun1Ammo for its count.
void RoomUI::UpdateSlots(PlayerNetwork& pn) {
    PlayerWeapons& loadout = *pn.playerWeapons.Get();
    // The live entries: the weapons count their rounds there while playing.
    const WeaponSet* primary = loadout.Live(loadout.primaryWeapons, loadout.selectedPrimary);
    FPSWeapon* primaryGun = primary ? primary->firstPersonWeapon.Get() : nullptr;
    // A selectedPrimary of 0 or 1 counts as an empty slot, even when a gun is found there.
    if (primaryGun && loadout.selectedPrimary > 1) {
        Draw(Gun2Button.icon, true);
        // The picture is looked up by name, so the lookup is kept to the frame in which the name
        // changes.
        if (primaryGun->weaponName != primaryName_) {
            primaryName_ = primaryGun->weaponName;
            Gun5 = WeaponPicture(primaryName_);
            Gun2Button.icon->sprite.texture = Gun5;
        }
        if (shownPrimaryAmmo_[0] != primary->bulletsPerClip ||
            shownPrimaryAmmo_[1] != primary->reserveBullets) {
            shownPrimaryAmmo_[0] = primary->bulletsPerClip;
            shownPrimaryAmmo_[1] = primary->reserveBullets;
            SetText(Gun2Ammo, AmmoText(primary->bulletsPerClip, primary->reserveBullets));
        }
    } else {
        SetText(Gun2Ammo, {});
        // No real clip count is -1, so the next primary weapon is sure to have its text written,
        // even with the same numbers as the one before. Resetting the first number is enough, as
        // either difference triggers the write.
        shownPrimaryAmmo_[0] = -1;
        Draw(Gun2Button.icon, false);
    }

    // The secondary slot falls back to the first secondary weapon's picture; with no entry at
    // all it stays empty.
    const WeaponSet* secondary = loadout.Live(loadout.secondaryWeapons, loadout.selectedSecondary);
    FPSWeapon* secondaryGun = secondary ? secondary->firstPersonWeapon.Get() : nullptr;
    // The conditional yields a temporary string in both cases. Binding it to a const reference
    // keeps it alive to the end of the function.
    const std::string& name = secondaryGun ? secondaryGun->weaponName : std::string();
    // Without a gun the name is empty and may equal the remembered one. The second test makes the
    // fallback lookup below run anyway, in each frame without a gun.
    if (name != secondaryName_ || !secondaryGun) {
        secondaryName_ = name;
        Gun4 = WeaponPicture(name);
        if (!Gun4) {
            const WeaponSet* first = loadout.Live(loadout.secondaryWeapons, 0);
            if (FPSWeapon* gun = first ? first->firstPersonWeapon.Get() : nullptr)
                Gun4 = WeaponPicture(gun->weaponName);
        }
        Gun3Button.icon->sprite.texture = Gun4;
    }
    Draw(Gun3Button.icon, Gun4 != nullptr);
    // The count depends on the entry, not on its gun, so an entry whose firstPersonWeapon is null
    // still shows its rounds.
    if (secondary) {
        if (shownSecondaryAmmo_[0] != secondary->bulletsPerClip ||
            shownSecondaryAmmo_[1] != secondary->reserveBullets) {
            shownSecondaryAmmo_[0] = secondary->bulletsPerClip;
            shownSecondaryAmmo_[1] = secondary->reserveBullets;
            SetText(Gun1Ammo, AmmoText(secondary->bulletsPerClip, secondary->reserveBullets));
        }
    } else {
        shownSecondaryAmmo_[0] = -1;
        SetText(Gun1Ammo, {});
    }
}

// Hides the crosshair while zoomed and for weapons that have none, and otherwise places its four
// lines around the centre by the current spread.
void RoomUI::UpdateCrosshair(RoomController& /*room*/, PlayerNetwork& pn) {
    GameSettings& gs = GameSettings::Get();
    if (gs.currentFOV != gs.defaultFOV) {
        Show(crosshairRoot, false);
        return;
    }
    PlayerWeapons& loadout = *pn.playerWeapons.Get();
    // CurrentFireType is asked only with a weapon in hand; otherwise the optional stays empty and
    // the function returns below.
    std::optional<FireType> type =
        loadout.currentSelectedWeapon.Get() ? loadout.CurrentFireType() : std::nullopt;
    // No weapon in hand: the crosshair stays as it was.
    if (!type) return;
    if (*type == FireType::SniperRifle || *type == FireType::SniperRifleAuto ||
        *type == FireType::C4) {
        Show(crosshairRoot, false);
        return;
    }
    Show(crosshairRoot, true);
    const float d = CrosshairState::Of(context()).distance;
    const float cx = static_cast<float>(layoutW_) / 2, cy = static_cast<float>(layoutH_) / 2;
    FPSController* controller = pn.fpsController.Get();
    SoldierAnimation* body = pn.soldierAnimation.Get();
    // Either source is enough to count as moving, and either may be null.
    const bool moving = (controller && controller->isMoving) || (body && body->isMoving);
    // The order is up, down, left, right and must match crosshairSet. Moving puts the lines d from
    // the centre, standing puts them 2 closer: with d at 10 the first line sits at +10 or +8 and
    // the second at -10 or -8.
    const std::array<sf::Vec2, 4> at =
        moving ? std::array<sf::Vec2, 4>{sf::Vec2(cx, cy + 0 + d), sf::Vec2(cx, cy - d),
                                         sf::Vec2(cx - d, cy), sf::Vec2(cx + 0 + d, cy)}
               : std::array<sf::Vec2, 4>{sf::Vec2(cx, cy - 2 + d), sf::Vec2(cx, cy + 2 - d),
                                         sf::Vec2(cx + 2 - d, cy), sf::Vec2(cx - 2 + d, cy)};
    for (int i = 0; i < 4; ++i) {
        auto* rt = crosshairSet[i]->node()->GetComponent<sf::RectTransform>();
        // The lines hang from the screen's centre.
        sf::Vec2 offset(at[i].x - cx, at[i].y - cy);
        if (rt->anchoredPosition != offset) rt->anchoredPosition = offset;
    }
}

// scopeTextureTmp holds the texture handled last, so the work below is done once per change. A
// null texture, or one without height, hides the scope.
void RoomUI::UpdateScope() {
    GameSettings& gs = GameSettings::Get();
    if (gs.currentScopeTexture == scopeTextureTmp) return;
    scopeTextureTmp = gs.currentScopeTexture;
    if (scopeTextureTmp && scopeTextureTmp->height() > 0) {
        // The two factors of 0.01 cancel out, leaving width over height. A 1024 by 512 texture
        // gives 2, so on a layout 720 high the scope is 1440 by 720. The height test above keeps
        // the division from being by zero.
        scopeTextureRatio = (static_cast<float>(scopeTextureTmp->width()) * 0.01f) /
                            (static_cast<float>(scopeTextureTmp->height()) * 0.01f);
        sniperScope->sprite.texture = scopeTextureTmp;
        const float H = static_cast<float>(layoutH_);
        SetSize(sniperScope, {scopeTextureRatio * H, H});
        Show(sniperScope, true);
    } else {
        Show(sniperScope, false);
    }
}

// Also runs while there is no player, or one without weapons. It undoes what UpdateAlive shows, so
// an element added there generally needs its counterpart here.
void RoomUI::HideDead() {
    SetText(weaponAndAmmoText, {});
    SetText(Gun1Ammo, {});
    SetText(Gun2Ammo, {});
    // The texts were just emptied, so the remembered counts must go too; otherwise a player coming
    // back with the same ammo would see blank counts.
    shownPrimaryAmmo_[0] = shownSecondaryAmmo_[0] = -1;
    Show(sniperScope, false);
    for (const ActionButton* b :
         {&Gun1Button, &Gun2Button, &Gun3Button, &c4Button, &DiffuseButton, &GrenadeButton,
          &FlashButton, &ChatButton, &LookWeaponButton, &scoreboardButton})
        ShowButton(*b, false);
    // The round backgrounds of the main buttons stay, so the layout does not jump.
    for (const ActionButton* b : {&jumpButton, &aimButton, &reloadButton, &fireButton})
        Show(b->icon, false);
    // Must follow the loop above, which hides the scoreboard button along with the others.
    ShowTouch(scoreboardButton.background, true);
    ShowTouch(scoreboardButton.icon, true);
    Show(moveTouch.backgroundCircle, false);
    Show(moveTouch.mainButton, false);
    Show(BombI, false);
    Show(BombBorderI, false);
    Show(HpI, false);
    Show(HpBack, false);
    Show(cashText, false);
    Show(shopBuyT, false);
    Show(buyMenuText.textShadow, false);
    Show(crosshairRoot, false);
}

// While a hit is showing, the fades are copied from the controller each frame. previousHitDetector
// makes the clearing happen once, in the first frame after the effect ends.
void RoomUI::UpdateDamage(const RoomController& room) {
    if (room.doingHitDetector) {
        SetSize(redScreen, {static_cast<float>(layoutW_), static_cast<float>(layoutH_)});
        // A redScreenFade of 1 gives an alpha of about 0.14, so the picture stays visible through
        // the red.
        Tint(redScreen, {1, 0, 0, room.redScreenFade / 7});
        // Top, bottom, left, right: the same order as hitDetectorSet, since the two are paired by
        // index.
        const float fades[4] = {room.hitTopFade, room.hitBottomFade, room.hitLeftFade,
                                room.hitRightFade};
        for (int i = 0; i < 4; ++i)
            Tint(hitDetectorSet[i], {1, 1, 1, fades[i]});
        previousHitDetector = true;
    } else if (previousHitDetector) {
        previousHitDetector = false;
        Tint(redScreen, {1, 1, 1, 0});
        for (sf::Image* marker : hitDetectorSet)
            Tint(marker, {1, 1, 1, 0});
    }
}

void RoomUI::UpdateTexts(RoomController& room, PlayerNetwork* pn) {
    Tint(cashText, room.currentTotalCashColor);
    const bool scoped = sniperScope->node()->activeSelf();
    // SniperRifleAuto does not count here. With the scope up and another weapon in hand, neither
    // branch runs below and the cash and score texts stay as they are.
    const bool sniper = pn && pn->playerWeapons.Get() &&
                        pn->playerWeapons->currentSelectedWeapon.Get() &&
                        pn->playerWeapons->CurrentFireType() == FireType::SniperRifle;
    if (!scoped) {
        const int cash = room.GetCash();
        // The test for an empty text covers a label that holds nothing although the amount equals
        // the remembered one.
        if (cash != shownCash_ || cashText->text.empty()) {
            shownCash_ = cash;
            SetText(cashText, "$ " + std::to_string(cash));
        }
    } else if (sniper) {
        SetText(cashText, {});
        // Forgets the amount, so it is written again once the scope goes down.
        shownCash_ = -1;
    }
    Tint(addMoreCashText, room.currentAddingCashColor);
    SetText(addMoreCashText, room.scoreToAddTmp);
    Tint(killedShowText, room.currentKilledColor);
    SetText(killedShowText, room.KilledAddTmp);
    if (KilledOut->effectColor != room.currentKilledOutColor)
        KilledOut->effectColor = room.currentKilledOutColor;
    SetText(roundTimeText, room.roundTimeString);

    const bool tdm = room.currentGameMode == net::ModeTdm;
    if (tdm || room.currentGameMode == net::ModeNormal) {
        if (!scoped) {
            Show(roundHow, true);
            Show(roundCounterScoreText, true);
            Show(roundTerorScoreText, true);
            Show(roundHowFFA, false);
            // Both modes share the two score labels and differ only in which pair of scores feeds
            // them.
            const int a = tdm ? room.teamAScore : room.teamANormalScore;
            const int b = tdm ? room.teamBScore : room.teamBNormalScore;
            // The new score is remembered in the same expression that turns it into text.
            if (a != shownScoreA_) SetText(roundCounterScoreText, std::to_string(shownScoreA_ = a));
            if (b != shownScoreB_) SetText(roundTerorScoreText, std::to_string(shownScoreB_ = b));
        } else if (sniper) {
            Show(roundHow, false);
            Show(roundCounterScoreText, false);
            Show(roundTerorScoreText, false);
            Show(roundHowFFA, true);
        }
    } else {
        Show(roundHow, false);
        Show(roundCounterScoreText, false);
        Show(roundTerorScoreText, false);
        Show(roundHowFFA, true);
    }
}

// Shows the bomb and defuse buttons to a living player, swaps the round clock for the bomb icon
// once the bomb is planted, and paces that icon's blinking. For a dead player the buttons are left
// alone here, as HideDead has already hidden them.
void RoomUI::UpdateBombIndicators(RoomController& room, PlayerNetwork* pn) {
    GameSettings& gs = GameSettings::Get();
    const bool normal = room.currentGameMode == net::ModeNormal;
    if (pn && !pn->playerKilled) {
        bool bomb = IsCarrier(*pn, gs) && !gs.C4on && normal && !gs.TimeOff;
        // Replaces the carrier test instead of adding to it: with C4XTag set, team 2 gets the
        // button whoever carries the bomb.
        if (room.C4XTag) bomb = pn->playerTeam == 2 && !gs.C4on && normal && !gs.TimeOff;
        // The desktop plants and defuses with the Use key: these are touch buttons.
        ShowTouch(c4Button.background, bomb);
        ShowTouch(c4Button.icon, bomb);
        // The defuse button is there for team 1 throughout normal mode, planted or not. Its green
        // blink in UpdateAlive is what signals reach.
        ShowTouch(DiffuseButton.background, pn->playerTeam == 1 && normal);
        ShowTouch(DiffuseButton.icon, pn->playerTeam == 1 && normal);
    }
    if (gs.C4on && normal) {
        Show(roundTimeText, false);
        Show(roundBombIcon, true);
    } else {
        Show(roundTimeText, true);
        Show(roundBombIcon, false);
        bombTime = 1;
        pip1 = false;
    }
    if (gs.C4on) {
        // Runs from 1 down to 0 in 45 seconds: after 22.5 seconds it is 0.5, after 36 seconds 0.2.
        bombTime -= time().deltaTime() / 45;
        // pip1 allows one blink at a time; Blink clears it at the end, and the next frame picks
        // the speed anew. Neighbouring ranges overlap so that a value exactly on a border, such as
        // 0.55, still finds one, and in an overlap the earlier, slower one wins. At 0.5 OnOff20
        // runs, at 0.2 OnOff10, and at 0.01 or less no new blink starts.
        if (!pip1) {
            if (bombTime > 0.55f) {
                pip1 = true;
                StartRoutine("OnOff40", OnOff40());
            } else if (bombTime > 0.31f && bombTime < 0.56f) {
                pip1 = true;
                StartRoutine("OnOff20", OnOff20());
            } else if (bombTime > 0.17f && bombTime < 0.32f) {
                pip1 = true;
                StartRoutine("OnOff10", OnOff10());
            } else if (bombTime > 0.1f && bombTime < 0.18f) {
                pip1 = true;
                StartRoutine("OnOff05", OnOff05());
            } else if (bombTime > 0.01f && bombTime < 0.11f) {
                pip1 = true;
                StartRoutine("OnOff0", OnOff0());
            }
        }
    } else {
        bombTime = 1;
        pip1 = false;
    }
}

void RoomUI::UpdateNotices(RoomController& room, PlayerNetwork* pn) {
    // A negative respawn time empties the text, while 0 is still shown as a number.
    if (room.currentRespawnTime != shownRespawn_) {
        shownRespawn_ = room.currentRespawnTime;
        SetText(respawnTimeText, room.currentRespawnTime < 0
                                     ? std::string()
                                     : Text("button74") + std::to_string(room.currentRespawnTime) +
                                           Text("button75"));
    }
    // Without a player the buy notice stays up whatever the purchase time is.
    const bool player = pn != nullptr;
    if (player && room.timeToPurchase < 1) {
        Draw(shopBuyT, false);
        // noticesShown_ limits the clearing to the first frame after the buying time ends. The
        // shield text goes at the same moment.
        if (noticesShown_) {
            SetText(buyMenuText, {});
            SetText(shieldText, {});
            noticesShown_ = false;
        }
        shownPurchase_ = shownShield_ = -2;
        return;
    }
    Draw(shopBuyT, true);
    // Returns before any string is built. Whether there is a player is compared as well, because
    // the seconds appear only with one.
    if (noticesShown_ && shownPurchase_ == room.timeToPurchase && buyPlayer_ == player &&
        shownShield_ == room.timeToShield && shieldPlayer_ == player)
        return;
    noticesShown_ = true;
    shownPurchase_ = room.timeToPurchase;
    shownShield_ = room.timeToShield;
    buyPlayer_ = shieldPlayer_ = player;
    std::string buy = Text("button76") + "\n\n";
    if (room.timeToPurchase > 0 && player)
        buy += std::to_string(room.timeToPurchase) + Text("button77");
    SetText(buyMenuText, buy);
    SetText(shieldText,
            room.timeToShield > 0 && player
                ? Text("button86") + std::to_string(room.timeToShield) + Text("button77")
                : std::string());
}

// Shared body of the blink routines: first colour, wait, second colour, wait, then the given flag
// is cleared so that the per-frame code may start the next one. A sequence ends on its second
// colour, so the bomb and defuse icons finish white.
sf::Routine RoomUI::Blink(sf::Image* image, sf::Color first, float firstWait, sf::Color second,
                          float secondWait, bool RoomUI::*flag) {
    Tint(image, first);
    co_await sf::WaitForSeconds(firstWait);
    Tint(image, second);
    co_await sf::WaitForSeconds(secondWait);
    this->*flag = false;
}

sf::Routine RoomUI::C4Color() {
    return Blink(c4Button.icon, kGreen, 0.15f, kWhite, 0.15f, &RoomUI::colorC4);
}
sf::Routine RoomUI::DiffuseColor() {
    return Blink(DiffuseButton.icon, kGreen, 0.15f, kWhite, 0.15f, &RoomUI::colorDiffuse);
}
// The five OnOff routines differ only in pace. This one takes 2.15 seconds a round, and the later
// ones shorten as bombTime falls.
sf::Routine RoomUI::OnOff40() {
    return Blink(roundBombIcon, kWhite, 2, kRed, 0.15f, &RoomUI::pip1);
}
sf::Routine RoomUI::OnOff20() {
    return Blink(roundBombIcon, kWhite, 1, kRed, 0.15f, &RoomUI::pip1);
}
sf::Routine RoomUI::OnOff10() {
    return Blink(roundBombIcon, kWhite, 0.35f, kRed, 0.1f, &RoomUI::pip1);
}
sf::Routine RoomUI::OnOff05() {
    return Blink(roundBombIcon, kWhite, 0.225f, kRed, 0.1f, &RoomUI::pip1);
}
// The fastest: 0.07 seconds for each colour, 0.14 for the round.
sf::Routine RoomUI::OnOff0() {
    return Blink(roundBombIcon, kWhite, 0.07f, kRed, 0.07f, &RoomUI::pip1);
}
