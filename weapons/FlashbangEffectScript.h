// The local player's flash blindness: a full-screen white overlay and a camera motion blur
// that fade out after a flashbang has blinded the player. Every player object carries one;
// only the local player's is switched on. Switching it off (the player died) clears the
// screen at once.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class AudioClip;
class AudioSource;
class Camera;
class CanvasGroup;
}  // namespace sf
class PlayerNetwork;

class FlashbangEffectScript : public sf::Component {
public:
    static constexpr float kFullBlur = 0.92f;

    bool isBlinded = false;
    bool routineStarted = false;
    sf::Ref<PlayerNetwork> pn;
    // Seconds until the player can be blinded again.
    float effectTimer = 10;
    // Overlay and blur fade per second.
    float alphaTransitionMultiplier = 0.15f;
    float imageAlphaValue = 0;
    float blurTransitionMultiplier = 0.05f;
    float motionBlurValue = 0;
    sf::Ref<sf::Camera> effectCamera;
    // The scene's "Vexmoor" source and "FlashBang" overlay (made when the scene has none).
    sf::Ref<sf::AudioSource> flashbangAudio;
    sf::Ref<sf::CanvasGroup> flashbangImage;
    // The ringing after a blinding flash.
    std::shared_ptr<sf::AudioClip> FlashBang;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    sf::Routine FlashbangEffect();

private:
    void TakeCamera();
    void Apply();
    // This copy has drawn the overlay since it was last switched on.
    bool showing_ = false;
};
