// The planted bomb. Every client makes its own copy when the plant completes; each copy takes
// the fixed network id 166, counts its 45 s fuse with a blinking light and beeps that speed up,
// and the master's copy decides the explosion and the defuse for everybody.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class AudioClip;
class Node;
class Collider;
class Light;
class NetworkClient;
}  // namespace sf

class PlayerNetwork;

class C4 : public sf::Component {
public:
    static constexpr float kFuseSeconds = 45;
    static constexpr float kNearRadius = 15, kFarRadius = 30;
    // Light range while a beep shows.
    static constexpr float kLitRange = 0.35f;

    C4();

    // Colliders within 15 and within 30 units at the explosion.
    std::vector<sf::Ref<sf::Collider>> ArroundNear;
    std::vector<sf::Ref<sf::Collider>> Arround;
    // Template name of the explosion effect.
    std::string particleEffect;
    // Clips (content paths): beep, explosion, the planted announcement; the last two are
    // carried but not played by the bomb.
    std::string pip, explode, bombpl, c4armed, c4_plant;
    // Remaining fuse as a fraction: 1 when planted, 0 at the explosion.
    float bombTime = 1;
    // The blinking light's node (found by its name "C4Point") and its light.
    sf::Ref<sf::Node> fadeLight;
    sf::Ref<sf::Light> c4point;
    // Marker shown while the bomb is armed.
    sf::Ref<sf::Node> C4Tp;
    bool diffuse = false;
    // No beep cycle is running.
    bool pip1 = false;

    void Awake() override;
    void Update() override;

    // One blink-and-beep cycle each, from the slowest to the fastest.
    void OnOff40();
    void OnOff20();
    void OnOff10();
    void OnOff05();
    void OnOff0();

    // Remote calls from the master's copy to every copy.
    void Explode(const sf::CallInfo& call);
    void Difuse2(const sf::CallInfo& call);

    // The explosion's damage to a player object and to a bot in the inner and outer zone.
    void AreaOfEffectDamage(PlayerNetwork& player);
    void AreaOfEffectLongDamage(PlayerNetwork& player);
    void AreaOfEffectDamageAI(sf::Node& bot);
    void AreaOfEffectLongDamageAI(sf::Node& bot);

    // Whether this copy has gone off (its countdown has stopped).
    bool exploded() const { return exploded_; }

private:
    sf::Routine BeepCycle(float darkSeconds, float litSeconds);
    void StartCycle(const char* name, float darkSeconds, float litSeconds);
    void SetLightRange(float range);
    void PlayOnce(const std::string& file);
    void Disarm();
    void KeepYawOnly();
    // This client runs the bomb's decisions: the master's copy.
    bool Controls() const;
    // The explosion and the defuse count only from the master (or from this client itself).
    bool FromMaster(const sf::CallInfo& call, const char* method);
    void HandMasterOver(sf::NetworkClient& net);

    bool exploded_ = false;
    bool explodeSent_ = false, defuseSent_ = false, handedOver_ = false, removing_ = false;
};
