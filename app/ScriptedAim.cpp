// Scripted aim (see ScriptedAim.h).
#include "app/ScriptedAim.h"

#include <cmath>

#include "app/KeptComponent.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/PlayerWeapons.h"

namespace {
// Turns the local player toward the nearest living opponent by writing yaw to the body's look
// component and pitch to the camera's. Update chooses both the player and the target afresh and
// keeps nothing between frames, so the aim moves over as soon as another opponent is nearer.
// Without a player in a team, a camera or a target, the angles stay as they were.
constexpr float kDegreesPerRadian = 57.2957795f;
// Chest height above a player's feet.
constexpr float kAimHeight = 1.2f;
}  // namespace

void AddScriptedAim(sf::Context& context) {
    sf::app::AddKeptComponent<ScriptedAim>(context, "ScriptedAim");
}

void ScriptedAim::Update() {
    PlayerNetwork* me = nullptr;
    const auto& players = context().world.Components<PlayerNetwork>();
    for (PlayerNetwork* pn : players)
        if (pn->isLocal() && !pn->playerKilled && pn->teamWhoSelect) me = pn;
    if (!me || !me->playerWeapons || !me->playerWeapons->playerCamera) return;
    const bool everyone = GameSettings::Get().currentGameMode == net::ModeFfa;
    sf::Vec3 eye = me->playerWeapons->playerCamera->position();
    PlayerNetwork* target = nullptr;
    float best = 0;
    for (PlayerNetwork* pn : players) {
        if (pn == me || pn->isLocal() || pn->playerKilled || !pn->teamWhoSelect) continue;
        if (!everyone && pn->playerTeam == me->playerTeam) continue;
        float d = sf::Vec3::Distance(pn->node()->position(), eye);
        // The first candidate is taken whatever its distance, since best starts at 0.
        if (!target || d < best) target = pn, best = d;
    }
    if (!target) return;
    sf::Vec3 to = target->node()->position() + sf::Vec3(0, kAimHeight, 0) - eye;
    float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // Yaw is 0 along +z and 90 along +x, hence x before z.
    float yaw = std::atan2(to.x, to.z) * kDegreesPerRadian;
    float pitch = std::atan2(to.y, flat) * kDegreesPerRadian;
    if (FPSMouseLook* body = me->localMouseLook.Get())
        body->rotationX = yaw - body->originalRotation.eulerAngles().y;
    if (FPSMouseLook* camera = me->cameraMouseLook.Get()) camera->rotationY = pitch;
}
