// Body set-up entry point for remote copies, and the fire and reload clips of the held weapon.
#include "weapons/SoldierAnimation.h"

#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "weapons/PlayerWeapons.h"

void SoldierAnimation::Setup() {
    doneSetup = true;
}

const char* SoldierAnimation::WeaponSetOf(FireType type) {
    switch (type) {
        case FireType::Pistol:
            return "pistol";
        case FireType::Shotgun:
            return "ShotGun";
        case FireType::Knife:
            return "knife";
        case FireType::GRENADE_LAUNCHER:
        case FireType::FlashBang:
            return "bomb";
        case FireType::Dual:
            return "elite";
        case FireType::m246:
            return "m246";
        case FireType::C4:
            return "C4";
        default:
            return "normal";
    }
}

void SoldierAnimation::PlayWeaponClip(const char* kind, float seconds) {
    sf::ClipPlayer* clips = animationController.Get();
    PlayerWeapons* weapons = playerWeapons.Get();
    if (!clips || !weapons) return;
    std::optional<FireType> type = weapons->CurrentFireType();
    if (!type) return;
    std::string clip = std::string(WeaponSetOf(*type)) + kind;
    sf::AnimationState* state = clips->GetState(clip);
    if (!state) return;
    if (seconds > 0) state->speed = state->length() / seconds;
    clips->Rewind(clip);
    clips->Play(clip);
}

void SoldierAnimation::PlayFireAnimation() {
    PlayWeaponClip("_fire", 0);
}

void SoldierAnimation::PlayReloadAnimation(float seconds) {
    PlayWeaponClip("_reload", seconds);
}
