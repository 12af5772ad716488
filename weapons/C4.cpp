// The planted bomb's set-up, countdown, beeps, explosion and defuse (see C4.h).
#include "weapons/C4.h"

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "player/PlayerNetwork.h"
#include "weapons/ExplosionZone.h"
#include "weapons/WeaponSounds.h"

namespace {
// The effect's life and the delays before a finished bomb goes.
constexpr float kEffectSeconds = 1.5f;
// The explosion clip plays through the bomb's own source, so the node stays this long after going
// off; Update returns at once meanwhile.
constexpr float kRemoveAfterExplosion = 2;
constexpr float kRemoveAfterDefuse = 0.25f;
// How late (as a share of the fuse) the master's copy may go off before the role moves on.
constexpr float kHandOverLate = -0.05f;
// The bot's damage in the inner and outer zone; it also has no weapon name.
constexpr int kBotNearDamage = 120, kBotFarDamage = 60;

bool IsBot(const sf::Node& node) {
    // Only the collider's own node is tested, so a tag on its parent does not count.
    return node.tag == "Ai" || node.tag == "AiTr";
}
}  // namespace

C4::C4() {
    // Update sends these names to all copies, and the master's copy too changes state only inside
    // the handlers.
    Method(net::Explode, &C4::Explode);
    Method(net::Difuse2, &C4::Difuse2);
}

void C4::Awake() {
    KeepYawOnly();
    if (auto* identity = node()->GetComponent<sf::NetworkIdentity>())
        identity->SetFixedId(net::PlantedBombViewId);
    GameSettings& gs = GameSettings::Get();
    gs.C4on = true;
    gs.C4Who.clear();
    // Nobody carries the bomb again before the next round, whatever the room still names.
    gs.C4PlantedThisRound = true;
    if (sf::Node* light = node()->FindDescendant("C4Point")) {
        fadeLight = light;
        c4point = light->GetComponent<sf::Light>();
        // The template builds this node inactive with range 0, so switching it on shows nothing
        // until a beep cycle raises the range.
        light->SetActive(true);
    }
    PlayOnce(bombpl);
    log().Info("C4: the bomb is planted");
    if (sf::Node* marker = C4Tp.Get()) marker->SetActive(true);
    // Lets the first Update start a beep cycle.
    pip1 = true;
    diffuse = false;
}

void C4::Update() {
    if (exploded_) return;
    // The fraction loses 1/45 a second: 0.55 is reached after 0.45 * 45 = 20.25 s.
    bombTime -= time().deltaTime() / kFuseSeconds;
    if (pip1) {
        // Neighbouring bands overlap by 0.01 and the first match wins, so 0.555 still beeps slowly
        // while exactly 0.55 falls to the next band instead of between two. From 0.01 down, the
        // last 0.45 s, no new cycle starts.
        if (bombTime > 0.55f)
            OnOff40();
        else if (bombTime > 0.31f && bombTime < 0.56f)
            OnOff20();
        else if (bombTime > 0.17f && bombTime < 0.32f)
            OnOff10();
        else if (bombTime > 0.1f && bombTime < 0.18f)
            OnOff05();
        else if (bombTime > 0.01f && bombTime < 0.11f)
            OnOff0();
    }
    sf::NetworkClient* net = context().GetService<sf::NetworkClient>();
    // The role is asked for each frame, so a client that becomes master mid-fuse takes over with
    // its own count and its own unsent flags.
    if (net && Controls() && !diffuse) {
        if (bombTime < 0 && !explodeSent_) {
            // The fraction stays below 0 until the call arrives and sets exploded_; without this
            // flag each frame until then would send another.
            explodeSent_ = true;
            net->Rpc(net::PlantedBombViewId, net::Explode, sf::RpcTarget::All);
        }
        // -0.05 of 45 s is 2.25 s past zero. A copy that has exploded returned at the top, so
        // getting here means the call has not taken effect.
        if (bombTime < kHandOverLate && !handedOver_) HandMasterOver(*net);
        // A defuse that completes after the fuse ran out changes nothing.
        if (GameSettings::Get().C4Diffuse && bombTime >= 0 && !defuseSent_) {
            defuseSent_ = true;
            net->Rpc(net::PlantedBombViewId, net::Difuse2, sf::RpcTarget::All);
        }
    }
    if (diffuse && !removing_) {
        // Update keeps running during the 0.25 s delay; the flag schedules the removal once.
        removing_ = true;
        context().world.Destroy(node(), kRemoveAfterDefuse);
    }
    KeepYawOnly();
}

// --- beeps ---

void C4::OnOff40() {
    StartCycle("OnOff40", 2, 0.15f);
}
void C4::OnOff20() {
    StartCycle("OnOff20", 1, 0.15f);
}
void C4::OnOff10() {
    StartCycle("OnOff10", 0.35f, 0.1f);
}
void C4::OnOff05() {
    StartCycle("OnOff05", 0.225f, 0.1f);
}
void C4::OnOff0() {
    StartCycle("OnOff0", 0.07f, 0.07f);
}

void C4::StartCycle(const char* name, float darkSeconds, float litSeconds) {
    // Stays false until the cycle's last step, so cycles never overlap, and a change of band shows
    // only when the running cycle has ended.
    pip1 = false;
    StartRoutine(name, BeepCycle(darkSeconds, litSeconds));
}

sf::Routine C4::BeepCycle(float darkSeconds, float litSeconds) {
    SetLightRange(0);
    co_await sf::WaitForSeconds(darkSeconds);
    PlayOnce(pip);
    SetLightRange(kLitRange);
    co_await sf::WaitForSeconds(litSeconds);
    pip1 = true;
}

void C4::SetLightRange(float range) {
    if (sf::Light* light = c4point.Get()) light->range = range;
}

void C4::PlayOnce(const std::string& file) {
    auto* source = node()->GetComponent<sf::AudioSource>();
    if (!source) return;
    if (auto clip = WeaponSound(context(), file)) source->PlayOneShot(clip);
}

// --- the end of the bomb ---

bool C4::Controls() const {
    auto* net = context().GetService<sf::NetworkClient>();
    return net && net->isMasterClient();
}

bool C4::FromMaster(const sf::CallInfo& call, const char* method) {
    auto* net = context().GetService<sf::NetworkClient>();
    // The sender is compared with the master at arrival, so a call from a player who has since
    // lost the role is dropped. Without a network client only sender 0 passes.
    if (call.sender == 0 || (net && call.sender == net->masterClientNumber())) return true;
    log().Warning(std::string("C4: ") + method + " from player " + std::to_string(call.sender) +
                  ", not the master; ignored");
    return false;
}

void C4::HandMasterOver(sf::NetworkClient& net) {
    // Set before the search, so this copy tries once even if nobody else is in the room.
    handedOver_ = true;
    // The next player after this one, by number, round the room.
    int self = net.localNumber(), next = 0, lowest = 0;
    // Zero means none found yet. With players 1, 3 and 5, player 3 hands over to 5; player 5 finds
    // no higher number and wraps to the lowest, 1.
    for (const sf::NetPlayer* p : net.players()) {
        if (p->number == self) continue;
        if (!lowest || p->number < lowest) lowest = p->number;
        if (p->number > self && (!next || p->number < next)) next = p->number;
    }
    if (!next) next = lowest;
    if (next) {
        log().Info("C4: the bomb did not go off in time; player " + std::to_string(next) +
                   " becomes the master");
        net.SetMasterClient(next);
    }
}

void C4::Disarm() {
    // Both endings share this; the node itself stays until its delayed removal.
    if (sf::Node* marker = C4Tp.Get()) marker->SetActive(false);
    if (sf::Node* light = fadeLight.Get()) light->SetActive(false);
    GameSettings::Get().C4on = false;
}

void C4::Explode(const sf::CallInfo& call) {
    // The first ending to arrive wins: a repeated explosion, or one after a defuse, changes
    // nothing.
    if (!FromMaster(call, net::Explode) || exploded_ || diffuse) return;
    exploded_ = true;
    log().Info("C4: the bomb went off");
    // Ends a beep cycle caught midway, which could otherwise still beep while the node waits for
    // removal.
    StopAllRoutines();
    PlayOnce(explode);
    sf::Vec3 at = node()->position();
    if (sf::Node* effect = context().templates.Instantiate(particleEffect, at, node()->rotation()))
        context().world.Destroy(effect, kEffectSeconds);

    // Both lists are taken before any damage is dealt. The far sphere contains the near one, so a
    // victim within 15 units is hit by both passes: a bot there takes 120 + 60 = 180, one at 20
    // units only 60.
    ArroundNear = CollidersWithin(at, kNearRadius);
    Arround = CollidersWithin(at, kFarRadius);
    ForEachVictim(
        ArroundNear, IsBot, [&](PlayerNetwork& p) { AreaOfEffectDamage(p); },
        [&](sf::Node& bot) { AreaOfEffectDamageAI(bot); });
    ForEachVictim(
        Arround, IsBot, [&](PlayerNetwork& p) { AreaOfEffectLongDamage(p); },
        [&](sf::Node& bot) { AreaOfEffectLongDamageAI(bot); });
    // Gone in any case, so that the next round's bomb is the only one with its id.
    context().world.Destroy(node(), kRemoveAfterExplosion);

    GameSettings::Get().WinTeam = "Terorist";
    Disarm();
}

void C4::Difuse2(const sf::CallInfo& call) {
    if (!FromMaster(call, net::Difuse2) || exploded_ || diffuse) return;
    GameSettings& gs = GameSettings::Get();
    log().Info("C4: the bomb is defused");
    gs.WinTeam = "Counter";
    Disarm();
    gs.Diffuse = true;
    // Spends the defuse request, so it cannot carry over to the next bomb.
    gs.C4Diffuse = false;
    // The next Update sees this and schedules the removal.
    diffuse = true;
}

// --- damage ---

void C4::AreaOfEffectDamage(PlayerNetwork& player) {
    player.C4Dmg();
}

void C4::AreaOfEffectLongDamage(PlayerNetwork& player) {
    player.C4DmgLong();
}

// The first component that has the damage method takes the hit and the search stops, so a bot is
// hurt once per zone; without such a component nothing happens.
void C4::AreaOfEffectDamageAI(sf::Node& bot) {
    for (sf::Component* c : bot.components())
        if (c->HasMethod(net::AiDamage)) {
            c->CallMethod(net::AiDamage, {{kBotNearDamage, std::string()}});
            return;
        }
}

void C4::AreaOfEffectLongDamageAI(sf::Node& bot) {
    for (sf::Component* c : bot.components())
        if (c->HasMethod(net::AiDamage)) {
            c->CallMethod(net::AiDamage, {{kBotFarDamage, std::string()}});
            return;
        }
}

void C4::KeepYawOnly() {
    // Drops pitch and roll, so the bomb stays upright whatever tilted it since the last frame.
    sf::Vec3 e = node()->rotation().eulerAngles();
    node()->SetRotation(sf::Quat::Euler(0, e.y, 0));
}
