// The autopilot's steering and aim (see AutoPilot.h).
#include "bots/AutoPilot.h"

#include <algorithm>
#include <cmath>

#include "bots/BotAi.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/Navigation.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Physics.h"
#include "player/PlayerNetwork.h"
#include "weapons/FPSController.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/PlayerWeapons.h"

using sf::Node;
using sf::Vec2;
using sf::Vec3;

namespace {

constexpr float kEyeHeight = 1.6f;
constexpr float kChestHeight = 1.3f;
// Degrees off the enemy within which it pulls the trigger.
constexpr float kFireCone = 4;
// A corner this near counts as passed.
constexpr float kCornerReached = 0.8f;
constexpr float kWaypointReached = 2.5f;
// Less than this far in kStuckSeconds: jump, and try another waypoint.
constexpr float kStuckDistance = 0.5f;
constexpr float kStuckSeconds = 2;
// Standing where it can plant or defuse: it presses Use after this long, and lets go to try
// again when nothing came of a hold this long (a plant takes 3.1 s, a defuse 6 s).
constexpr float kSettleSeconds = 0.1f, kGiveUpSeconds = 8;

float Yaw(Vec3 v) {
    return std::atan2(v.x, v.z) * sf::Mathf::Rad2Deg;
}

float Pitch(Vec3 v) {
    float flat = std::sqrt(v.x * v.x + v.z * v.z);
    return std::atan2(v.y, flat) * sf::Mathf::Rad2Deg;
}

}  // namespace

Vec2 AutoPilot::AimError(Vec3 from, Vec3 forward, Vec3 at) {
    Vec3 to = at - from;
    return {sf::Mathf::DeltaAngle(Yaw(forward), Yaw(to)), Pitch(to) - Pitch(forward)};
}

bool AutoPilot::FindBody() {
    if (body && view) return true;
    for (PlayerNetwork* player : context().world.Components<PlayerNetwork>()) {
        auto* identity = player->node()->GetComponent<sf::NetworkIdentity>();
        if (!identity || !identity->isMine()) continue;
        body = player->node();
        for (FPSMouseLook* look : player->node()->GetComponentsInChildren<FPSMouseLook>())
            if (look->axes == RotationAxes::MouseY) view = look->node();
        if (!view) view = body;
        hasLast_ = false;
        return true;
    }
    return false;
}

void AutoPilot::PickWaypoint() {
    if (ways_.empty())
        if (Node* root = context().world.Find("AiBotWaY"))
            for (Node* child : root->children())
                ways_.push_back(child);
    way_ = ways_.empty() ? -1 : random_.Range(0, static_cast<int>(ways_.size()));
    corners_.clear();
    repathIn_ = 0;
}

Node* AutoPilot::NearestEnemy(Vec3 eye) const {
    int ours = team;
    if (!ours)
        if (auto* me = body ? body->GetComponent<PlayerNetwork>() : nullptr) ours = me->playerTeam;
    Node* best = nullptr;
    float bestDistance = sightRange;
    auto consider = [&](Node* n) {
        Vec3 chest = n->position() + Vec3{0, kChestHeight, 0};
        float d = Vec3::Distance(eye, chest);
        if (d >= bestDistance) return;
        sf::RaycastHit hit;
        // In view: nothing solid between, or the first thing is the enemy itself.
        if (sf::Physics::Linecast(eye, chest, hit, sf::Layers::kDefaultRaycast,
                                  sf::TriggerQuery::Ignore) &&
            hit.node != n && !hit.node->IsChildOf(n) && hit.node != body.Get() &&
            !hit.node->IsChildOf(body.Get()))
            return;
        best = n;
        bestDistance = d;
    };
    for (BotAi* bot : context().world.Components<BotAi>())
        if (bot->alive() && bot->team != ours) consider(bot->node());
    // In a free-for-all everybody plays in team 1, and everybody else is an enemy.
    const bool everyone = GameSettings::Get().currentGameMode == net::ModeFfa;
    for (PlayerNetwork* player : context().world.Components<PlayerNetwork>())
        if (player->node() != body.Get() && !player->playerKilled && player->playerTeam != 0 &&
            (everyone || player->playerTeam != ours))
            consider(player->node());
    return best;
}

void AutoPilot::Steer(Vec2 error, float speed) {
    GameSettings& gs = GameSettings::Get();
    // The look applies the sensitivity (and the zoom); ask for a share of the error a frame.
    float zoom = gs.defaultFOV != 0 ? gs.currentFOV / gs.defaultFOV : 1.0f;
    float perUnit = std::max(0.01f, gs.mouseSensitivity * zoom);
    gs.lookDirection = {std::clamp(error.x * speed, -20.0f, 20.0f) / perUnit,
                        std::clamp(error.y * speed, -20.0f, 20.0f) / perUnit};
}

void AutoPilot::Walk(float dt) {
    GameSettings& gs = GameSettings::Get();
    Node* me = body.Get();
    Vec3 at = me->position();
    if (way_ < 0 || way_ >= static_cast<int>(ways_.size()) || !ways_[static_cast<size_t>(way_)])
        PickWaypoint();
    if (way_ < 0) {
        gs.moveDirection = {};
        return;
    }
    Vec3 goal = ways_[static_cast<size_t>(way_)]->position();
    if (Vec3::Distance(Vec3{at.x, 0, at.z}, Vec3{goal.x, 0, goal.z}) < kWaypointReached) {
        ++waypointsReached;
        PickWaypoint();
        return;
    }
    WalkTo(dt, goal);
}

void AutoPilot::WalkTo(float dt, Vec3 goal) {
    GameSettings& gs = GameSettings::Get();
    Node* me = body.Get();
    Vec3 at = me->position();
    if (Vec3::Distance(goal, walkGoal_) > kCornerReached) {
        // A new goal: plan the path again at once.
        walkGoal_ = goal;
        repathIn_ = 0;
    }
    repathIn_ -= dt;
    const sf::NavMesh* mesh = sf::Navigation::Of(context()).mesh();
    if (repathIn_ <= 0 || corner_ >= corners_.size()) {
        repathIn_ = 1;
        corner_ = 0;
        if (!mesh || !mesh->FindPath(at, goal, corners_)) corners_.assign(1, goal);
    }
    while (corner_ + 1 < corners_.size() &&
           Vec3::Distance(Vec3{at.x, 0, at.z}, Vec3{corners_[corner_].x, 0, corners_[corner_].z}) <
               kCornerReached)
        ++corner_;
    Vec3 toward = corners_[std::min(corner_, corners_.size() - 1)];
    Vec2 error = AimError(at, me->forward(), Vec3{toward.x, at.y, toward.z});
    // Level the view while walking.
    Node* eye = view.Get();
    error.y = eye ? -Pitch(eye->forward()) : 0;
    Steer(error, 0.25f);
    gs.moveDirection = {0, std::fabs(error.x) < 45 ? 1.0f : 0.2f};

    stuckTime_ += dt;
    if (stuckTime_ >= kStuckSeconds) {
        if (Vec3::Distance(at, stuckFrom_) < kStuckDistance) {
            gs.mobileJumping = true;
            PickWaypoint();
        }
        stuckFrom_ = at;
        stuckTime_ = 0;
    }
}

void AutoPilot::Update() {
    GameSettings& gs = GameSettings::Get();
    if (body && !body->alive()) body = nullptr, view = nullptr;
    auto* player = body ? body->GetComponent<PlayerNetwork>() : nullptr;
    if (!FindBody() || gs.menuOpened || (player && player->playerKilled)) {
        gs.mobileFiring = false;
        gs.useHeld = false;
        gs.moveDirection = {};
        gs.lookDirection = {};
        return;
    }
    Node* me = body.Get();
    const float dt = time().deltaTime();
    if (hasLast_) walked += Vec3::Distance(me->position(), last_);
    last_ = me->position();
    hasLast_ = true;

    // The shots leave from the weapons' camera along its forward, so aim from there.
    Node* eye = view ? view.Get() : me;
    if (auto* weapons = player ? player->playerWeapons.Get() : nullptr)
        if (Node* camera = weapons->playerCamera.Get()) eye = camera;
    Vec3 eyeAt = eye != me ? eye->position() : me->position() + Vec3{0, kEyeHeight, 0};
    if (Node* enemy = NearestEnemy(eyeAt)) {
        gs.useHeld = false;
        Vec2 error = AimError(eyeAt, eye->forward(), enemy->position() + Vec3{0, kChestHeight, 0});
        // The body turns left and right, the view up and down.
        error.x = AimError(eyeAt, me->forward(), enemy->position()).x;
        Steer(error, 0.35f);
        gs.moveDirection = {};
        // A new enemy in view takes a moment to react to, as it would a person.
        if (enemy != sighted_.Get()) sighted_ = enemy, sightedFor_ = 0;
        sightedFor_ += dt;
        gs.mobileFiring = !holdFire && sightedFor_ >= reactionSeconds &&
                          std::fabs(error.x) < kFireCone && std::fabs(error.y) < kFireCone;
        if (gs.mobileFiring) ++framesFiring;
        return;
    }
    sighted_ = nullptr;
    Vec3 goal;
    bool there = false;
    // The bomb button's press holds the fire request through the plant; leave it to it.
    if (!gs.useHeld) gs.mobileFiring = false;
    if (BombGoal(goal, there)) {
        thereFor_ = there ? thereFor_ + dt : 0;
        if (there) {
            // Stand still and hold Use until the plant or the defuse is done. The press waits
            // until the match has seen us in place too, and a hold that gets nowhere is let go
            // for a moment and tried again.
            gs.moveDirection = {};
            gs.lookDirection = {};
            gs.useHeld = thereFor_ > kSettleSeconds && thereFor_ < kGiveUpSeconds;
            if (thereFor_ > kGiveUpSeconds + kSettleSeconds) thereFor_ = 0;
            if (gs.useHeld) ++framesUsing;
            return;
        }
        gs.useHeld = false;
        WalkTo(dt, goal);
        return;
    }
    thereFor_ = 0;
    gs.useHeld = false;
    Walk(dt);
}

bool AutoPilot::BombGoal(Vec3& goal, bool& there) const {
    const GameSettings& gs = GameSettings::Get();
    if (gs.currentGameMode != net::ModeNormal || gs.TimeOff) return false;
    auto* player = body->GetComponent<PlayerNetwork>();
    auto* movement = body->GetComponent<FPSController>();
    if (!player || !movement) return false;
    const Vec3 at = body->position();
    if (player->playerTeam == 2 && !gs.C4on && !gs.C4PlantedThisRound &&
        (movement->C4XTG || (!gs.C4Who.empty() && gs.C4Who == player->MeName))) {
        float best = sf::Mathf::Infinity;
        for (const char* site : {"A", "B"})
            for (Node* zone : context().world.FindAllWithTag(site)) {
                float d = Vec3::Distance(zone->position(), at);
                if (d < best) best = d, goal = zone->position();
            }
        there = movement->C4tg;
        return best < sf::Mathf::Infinity;
    }
    if (player->playerTeam == 1 && gs.C4on)
        if (Node* bomb = context().world.FindWithTag("C4")) {
            goal = bomb->position();
            there = movement->Diffusetg;
            return true;
        }
    return false;
}

void AutoPilot::OnDestroy() {
    log().Info("AutoPilot: walked " + std::to_string(static_cast<int>(walked)) +
               " units, reached " + std::to_string(waypointsReached) + " waypoints, fired in " +
               std::to_string(framesFiring) + " frames, held Use in " +
               std::to_string(framesUsing));
}

AutoPilot* AddAutoPilot(sf::Context& context, uint64_t seed) {
    Node* node = context.world.CreateNode("AutoPilot");
    node->DontDestroyOnLoad();
    auto* pilot = node->AddComponent<AutoPilot>();
    pilot->Seed(seed);
    return pilot;
}
