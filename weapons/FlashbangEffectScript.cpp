// The flash blindness of the local player (see FlashbangEffectScript.h).
#include "weapons/FlashbangEffectScript.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "player/PlayerNetwork.h"
#include "weapons/FlashOverlay.h"
#include "weapons/PlayerWeapons.h"

void FlashbangEffectScript::Awake() {
    pn = node()->GetComponent<PlayerNetwork>();
    // The scene's own overlay and source when it has them; the local player's copy makes
    // them when first needed.
    flashbangImage = FlashOverlay(context(), false);
    flashbangAudio = FlashAudio(context(), false);
    TakeCamera();
    // The overlay is shared by every player object on this client: a new copy leaves it be.
    imageAlphaValue = motionBlurValue = 0;
}

void FlashbangEffectScript::TakeCamera() {
    if (effectCamera) return;
    PlayerNetwork* player = pn.Get();
    PlayerWeapons* weapons = player ? player->playerWeapons.Get() : nullptr;
    sf::Node* camera = weapons ? weapons->playerCamera.Get() : nullptr;
    if (camera) effectCamera = camera->GetComponent<sf::Camera>();
}

void FlashbangEffectScript::Apply() {
    if (sf::Camera* camera = effectCamera.Get()) camera->motionBlur = motionBlurValue;
    if (sf::CanvasGroup* group = flashbangImage.Get()) group->alpha = imageAlphaValue;
}

void FlashbangEffectScript::Update() {
    PlayerNetwork* player = pn.Get();
    // Only the local player's screen shows the flash.
    if (!player || !player->isLocal()) return;
    if (player->playerKilled) {
        SetEnabled(false);  // OnDisable clears the screen
        return;
    }
    // The team's camera is known once the player object chose its models.
    TakeCamera();
    if (!flashbangImage) flashbangImage = FlashOverlay(context());
    showing_ = true;
    Apply();
    float dt = time().deltaTime();
    motionBlurValue = std::max(0.0f, motionBlurValue - dt * blurTransitionMultiplier);
    imageAlphaValue = std::max(0.0f, imageAlphaValue - dt * alphaTransitionMultiplier);
    if (isBlinded && !routineStarted) {
        routineStarted = true;
        StartRoutine("FlashbangEffect", FlashbangEffect());
    }
}

void FlashbangEffectScript::OnDisable() {
    // A dead player (or a copy switched off) keeps no white screen and no blur.
    StopRoutine("FlashbangEffect");
    isBlinded = routineStarted = false;
    imageAlphaValue = motionBlurValue = 0;
    // Only the copy that drew the overlay clears it; another player's copy never showed it.
    if (showing_) Apply();
    showing_ = false;
}

sf::Routine FlashbangEffectScript::FlashbangEffect() {
    if (!flashbangAudio) flashbangAudio = FlashAudio(context());
    if (sf::AudioSource* source = flashbangAudio.Get()) {
        source->clip = FlashBang;
        if (FlashBang) source->Play();
    }
    motionBlurValue = kFullBlur;
    imageAlphaValue = 1;
    co_await sf::WaitForSeconds(effectTimer);
    isBlinded = false;
    routineStarted = false;
}
