// The bot's decisions, destination calls, shots and damage (see BotAi.h).
#include "bots/BotAi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "content/src/ContentFiles.h"
#include "content/src/MapFacts.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "core/TextTable.h"
#include "platform/anim/AnimationState.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "player/HitBox.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerRoster.h"
#include "weapons/C4.h"

using sf::Node;
using sf::Vec3;

namespace {

// Seconds a bot stands still after each start before it decides anything.
constexpr float kStartDelay = 5;
// A chased target that moved this far gets a new destination.
constexpr float kRepathDistance = 1;
// A counter-terrorist defuses from this close, in this many seconds.
constexpr float kDefuseReach = 2.5f, kDefuseSeconds = 7;
// Height of the chest above the feet: where the bot aims from and at.
constexpr float kChestHeight = 1.3f;

// Looks the clip up by path and decodes it on the first request, so the caller gets null when the
// file can't be read or decoded.
std::shared_ptr<sf::AudioClip> SoundClip(const std::string& path, sf::Log& log) {
    // Decoded once per process; every bot shares the clip.
    static std::map<std::string, std::shared_ptr<sf::AudioClip>> cache;
    auto it = cache.find(path);
    if (it != cache.end()) return it->second;
    auto bytes = sf::content::ReadContentFile(path);
    std::string error;
    auto clip = bytes ? sf::AudioClip::Decode(path, *bytes, &error) : nullptr;
    if (!clip) log.Warning("BotAi: no sound " + path + " " + error);
    // A failed load is stored as null as well, so a missing sound is read and warned about once
    // per path and not on every shot or step.
    return cache[path] = clip;
}

// Does nothing for a null source, an empty clip name or a sound that failed to load, so callers
// need no checks of their own.
void Play(sf::AudioSource* source, const std::string& clip, sf::Log& log) {
    if (!source || clip.empty()) return;
    if (auto c = SoundClip(clip, log)) source->PlayOneShot(c);
}

// Bot names are "Bot" and one to three digits.
bool IsBotName(const std::string& name) {
    // The length limits leave one to three characters after "Bot": "Bot7" and "Bot042" pass, "Bot"
    // and "Bot1000" fail.
    if (name.size() < 4 || name.size() > 6 || name.rfind("Bot", 0) != 0) return false;
    return std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Finds the room's component by the method it registers and not by its class. Null when there is
// no room or no component has the method; SetUp then posts nothing.
sf::Component* RoomComponentWith(sf::Context& ctx, const char* method) {
    Node* room = ctx.world.Find("_RoomController(Clone)");
    if (!room) return nullptr;
    for (sf::Component* c : room->GetComponents<sf::Component>())
        if (c->HasMethod(method)) return c;
    return nullptr;
}

const TextTable* Texts(sf::Context& ctx) {
    Node* room = ctx.world.Find("_RoomController(Clone)");
    if (!room) return nullptr;
    for (sf::Component* c : room->GetComponents<sf::Component>())
        if (auto* t = dynamic_cast<const TextTable*>(c)) return t;
    return nullptr;
}

// The room's players in join order, without making a list (this runs every frame).
template <typename F>
void ForEachPlayer(const sf::NetworkClient& net, F&& visit) {
    // Each step asks for the player after the last number and goes on only while the numbers rise.
    // With players 2 and 5, an answer of 2 after 5 ends the loop, so wrapping round can't run
    // forever. The visitor has no way to stop early and must skip the rest itself, as SearchTarget
    // does.
    int last = 0;
    for (const sf::NetPlayer* p = net.NextPlayer(0); p && p->number > last;
         p = net.NextPlayer(last)) {
        last = p->number;
        visit(*p);
    }
}

// Counts the room's players whose team property is 1 or 2. One without the property reads as 0 and
// is left out, so somebody who has not joined a team does not send the bots away through this
// count.
int HumansInTeams(const sf::NetworkClient& net) {
    int humans = 0;
    ForEachPlayer(net, [&](const sf::NetPlayer& p) {
        int t = props::IntOr(p.properties, net::Team, 0);
        if (t == 1 || t == 2) ++humans;
    });
    return humans;
}

}  // namespace

// Registers the methods that Rpc and CallMethod reach by name. A name here must match the one used
// by the sender, such as "AiBotDamage" in DoMuzzleFlash, or the call finds nothing.
BotAi::BotAi() {
    Method(net::setTarget, &BotAi::setTarget);
    Method(net::setTargetPlayers, &BotAi::setTargetPlayers);
    Method(net::setTargetC4, &BotAi::setTargetC4);
    Method(net::AiDamage, &BotAi::AiDamage);
    Method("AiBotDamage", &BotAi::AiBotDamage);
    Method("SetBotName", &BotAi::SetBotName);
    Method("PlayerAITargetRadar", &BotAi::PlayerAITargetRadar);
    Method("PlayerAITargetRadarAI", &BotAi::PlayerAITargetRadarAI);
}

sf::NetworkClient* BotAi::Net() const {
    return context().GetService<sf::NetworkClient>();
}

void BotAi::Awake() {
    // Only the creator is told the team; every copy reads it from the template's tag.
    if (team != 1 && team != 2) team = node()->tag == "AiTr" ? 2 : 1;
    if (Node* ways = context().world.Find("AiBotWaY")) {
        BotWayGameObject = ways;
        // The children's order gives each waypoint its index, and setTarget sends only that index,
        // so the order has to be the same on every client.
        WayObjects.clear();
        for (Node* child : ways->children())
            WayObjects.push_back(child);
    }
}

void BotAi::Start() {
    SetUp();
}

// Puts the bot in its starting state: flags, collider and clip modes first, then the name, the
// activity lines, the first waypoint and the search radius.
void BotAi::SetUp() {
    if (sf::MeshRenderer* flash = muzzleFlash.Get()) flash->visible = false;
    // shootOn and walkOn are gates: Decide closes one when it starts the shot or step routine, and
    // the routine opens it again at its end. walkOnThis tells whether the bot is walking now.
    shootOn = true;
    walkOn = true;
    walkOnThis = false;
    ShotSuccessful = false;
    stepLength = 3.5f;
    if (auto* capsule = node()->GetComponent<sf::CapsuleCollider>()) {
        capsule->isTrigger = false;
        capsule->SetEnabled(true);
    }
    if (sf::ClipPlayer* clips = animationController.Get()) {
        if (auto* s = clips->GetState(idle)) s->wrapMode = sf::WrapMode::Once;
        if (auto* s = clips->GetState(Walk)) s->wrapMode = sf::WrapMode::Loop, s->speed = 1.25f;
        if (auto* s = clips->GetState(crounc)) s->wrapMode = sf::WrapMode::Once;
        for (const std::string& d : die)
            if (auto* s = clips->GetState(d)) s->wrapMode = sf::WrapMode::Once;
    }

    // The creator names the bot once, with a name no other bot here bears, and tells the
    // copies (buffered with the creation, so a joiner's copy gets it too).
    sf::NetworkClient* net = Net();
    auto* identity = node()->GetComponent<sf::NetworkIdentity>();
    // named_ is set by SetBotName when the call arrives, so a bot that already has its name keeps
    // it if SetUp runs again.
    if (isMine && !named_ && net && identity) {
        std::vector<bool> taken(999, false);
        for (BotAi* other : context().world.Components<BotAi>())
            if (other != this && IsBotName(other->node()->name))
                taken[static_cast<size_t>(std::stoi(other->node()->name.substr(3)))] = true;
        int pick = random().Range(0, 999);
        // Tries the next number until a free one turns up, going from 998 back to 0. If all are
        // taken, the loop ends after one full round on the number it started from.
        for (int i = 0; i < 999 && taken[static_cast<size_t>(pick)]; ++i)
            pick = (pick + 1) % 999;
        net->Rpc(identity->id(), "SetBotName", sf::RpcTarget::AllBuffered,
                 {sf::Value("Bot" + std::to_string(pick))});
    }

    GameSettings& gs = GameSettings::Get();
    // This part is not limited to the creator, so the SetUp of each copy posts the two lines to
    // its own room object. Without a text table the keys themselves are shown.
    if (sf::Component* room = RoomComponentWith(context(), net::PostActivityRemote)) {
        const TextTable* texts = Texts(context());
        auto text = [&](const char* key) { return texts ? texts->Text(key) : std::string(key); };
        const std::string teamName = team == 2 ? gs.teamBName : gs.teamAName;
        // Padded like a player's nickname: the texts follow the name without a space.
        const std::string padded = " " + node()->name + " ";
        room->CallMethod(net::PostActivityRemote,
                         {{sf::Value(padded + text("button65")), sf::Value(""), sf::Value(""),
                           sf::Value(int32_t(team)), sf::Value(int32_t(team))}});
        room->CallMethod(net::PostActivityRemote,
                         {{sf::Value(padded + text("button73") + " " + teamName), sf::Value(""),
                           sf::Value(""), sf::Value(int32_t(team)), sf::Value(int32_t(team))}});
    }

    PickWaypoint();
    WeaponName = team == 2 ? "[AK47]" : "[M4A1]";
    // 20 is the radius for a map without MapFacts; otherwise the map's own value replaces it
    // below.
    playerDistance = 20;
    if (net) MapName = props::StringOr(net->roomProperties(), net::MapName, "");
    // Each map file gives its bots' radius; the loaded map is the room's.
    if (auto* facts = context().world.FindComponent<sf::content::MapFacts>())
        playerDistance = facts->botRadius;
}

// An empty list gives 0, which is no valid index then; ChaseOrPatrol checks for an empty list
// before it uses howWay.
void BotAi::PickWaypoint() {
    howWay = WayObjects.empty() ? 0 : random().Range(0, static_cast<int>(WayObjects.size()));
}

// Brings the bot back to life where it stands, undoing what Die left behind: the disabled trigger
// capsule, the closed gates and the spent health.
void BotAi::RestartBot() {
    sf::NavAgent* agent = nma.Get();
    if (agent) agent->Stop();
    targets.clear();
    ShotSuccessful = false;
    // Die may have stopped DoMuzzleFlash before it opened this gate again; left closed, the
    // revived bot would never fire.
    shootOn = true;
    // Counting from zero makes the bot stand still for the start delay again, unless the caller
    // moves the timer on as Decide does.
    timeVayne = 0;
    PlayBody(idle);
    StopRoutine("PlayWalkingSound");
    walkOn = true;
    walkOnThis = false;
    if (auto* capsule = node()->GetComponent<sf::CapsuleCollider>()) {
        capsule->isTrigger = false;
        capsule->SetEnabled(true);
    }
    // Full health is what makes a revived bot count as alive for the round rules.
    health = 100;
    // Forgets the last call sent, so the next SendDestination goes out even if goal and waypoint
    // are the same as before the restart.
    sentGoal_ = Goal::None;
    PickWaypoint();
}

// --- per frame ---

void BotAi::Update() {
    const float dt = time().deltaTime();
    // The timer only has to pass kStartDelay, so it stops growing once it reaches 6.
    if (timeVayne < 6) timeVayne += dt;
    sf::NetworkClient* net = Net();
    // Copies on other clients stop here: they make no decisions and move by the destination calls
    // the owner sends.
    if (!isMine || timeVayne <= kStartDelay || !nma || removed_) return;
    if (net && HumansInTeams(*net) > 1) return;
    Decide(dt);
}

// One frame of thinking on the owner's client. The order matters: bomb and target are settled
// first, then the move, which also tests the line of fire, and last the step sound and the shot
// that depend on the move's results.
void BotAi::Decide(float dt) {
    sf::NavAgent* agent = nma.Get();
    // DefuseStep and death both stop the agent, so it is released every frame and stopped again
    // further down if it still has to stand.
    agent->Resume();
    if (alive()) {
        if (team == 1) targetC4 = LiveBomb();
        SearchTarget(team == 1 ? 2 : 1);
        // Runs after the search, so when a target has just died the bot spends this frame without
        // one, and SearchTarget looks for the next on the following frame.
        DropDeadTarget();
        // An enemy comes before the bomb: with a target the bot fights and leaves the defuse.
        // DefuseStep relies on this check for a bomb that is not null.
        if (team == 1 && targetC4 && !Target())
            DefuseStep(dt);
        else
            ChaseOrPatrol();
        if (walkOn && walkOnThis) {
            walkOn = false;
            StartRoutine("PlayWalkingSound", PlayWalkingSound());
        }
        // ShotSuccessful was renewed by RotateTowards in this same frame if there is a target;
        // shootOn holds back the next shot until the pause after the last one is over.
        if (ShotSuccessful && shootOn) {
            shootOn = false;
            StartRoutine("DoMuzzleFlash", DoMuzzleFlash());
        }
        return;
    }
    // Reached only when dead. In team deathmatch the bot revives itself below; in other modes it
    // stays down until RestartBot is called from elsewhere.
    agent->Stop();
    if (GameSettings::Get().currentGameMode == net::ModeTdm ||
        (Net() && props::StringOr(Net()->roomProperties(), net::GameMode, "") == net::ModeTdm)) {
        timeVayneTeam += dt;
        // The limit is rolled anew every frame, so the wait is not spread evenly from 5 to 10
        // seconds. From just past 5 seconds on, any frame that rolls a 5 ends it, which usually
        // takes only a few frames.
        if (timeVayneTeam > static_cast<float>(random().Range(5, 10))) {
            RestartBot();
            // 6 is already past kStartDelay, so this undoes the zero set by RestartBot and the bot
            // moves on the next frame.
            timeVayne = 6;
            timeVayneTeam = 0;
        }
    }
}

sf::Node* BotAi::PlayerObject(int number) const {
    if (number <= 0) return nullptr;
    // The loop does not stop at the first match: if one player owns several objects, the last in
    // the list is returned.
    Node* found = nullptr;
    for (PlayerNetwork* p : context().world.Components<PlayerNetwork>()) {
        auto* identity = p->node()->GetComponent<sf::NetworkIdentity>();
        if (identity && identity->ownerNumber() == number) found = p->node();
    }
    return found;
}

// Keeps the current target for as long as it exists, even beyond the radius. Otherwise it takes
// the first living enemy within playerDistance, players before bots. That is not always the
// nearest one, and walls are not considered; RotateTowards tests the line of fire later.
void BotAi::SearchTarget(int enemyTeam) {
    if (Target()) return;
    // A target whose node is gone still has its empty handle in the list, which has to go before
    // the checks for an empty list below.
    targets.clear();
    const Vec3 at = node()->position();
    if (sf::NetworkClient* net = Net())
        ForEachPlayer(*net, [&](const sf::NetPlayer& p) {
            // ForEachPlayer visits everyone, so once a target is found the remaining players are
            // skipped here.
            if (!targets.empty() || props::IntOr(p.properties, net::Team, 0) != enemyTeam) return;
            if (props::IntOr(p.properties, net::PlayerHP, 0) <= 0) return;
            Node* body = PlayerObject(p.number);
            if (body && Vec3::Distance(body->position(), at) <= playerDistance)
                targets.push_back(body);
        });
    if (!targets.empty()) return;
    for (BotAi* other : context().world.Components<BotAi>()) {
        if (other == this || other->team != enemyTeam || !other->alive()) continue;
        if (Vec3::Distance(other->node()->position(), at) <= playerDistance) {
            targets.push_back(other->node());
            return;
        }
    }
}

bool BotAi::IsHumanTarget(const Node* target) const {
    return target && target->GetComponent<PlayerNetwork>() != nullptr;
}

// A bot answers from its own health; a player is judged by the health property of the object's
// owner. Without an identity, a connection or an owner in the room, the target counts as dead.
bool BotAi::TargetAlive(Node* target) const {
    if (!target) return false;
    if (BotAi* bot = target->GetComponent<BotAi>()) return bot->alive();
    auto* identity = target->GetComponent<sf::NetworkIdentity>();
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* owner =
        identity && net ? net->FindPlayer(identity->ownerNumber()) : nullptr;
    // An absent "PlayerHP" counts as dead.
    return owner && props::IntOr(owner->properties, net::PlayerHP, 0) >= 1;
}

void BotAi::DropDeadTarget() {
    Node* target = Target();
    // A list with only an empty handle gives a null target, which TargetAlive calls dead, so it is
    // cleared here too.
    if (targets.empty() || TargetAlive(target)) return;
    targets.clear();
    // The next target may be shot at without waiting out the pause from the last shot.
    shootOn = true;
}

sf::Node* BotAi::Target() const {
    return targets.empty() ? nullptr : targets.front().Get();
}

// Chooses between standing to shoot, chasing and patrolling, and sets the stopping distance to
// suit. ShotSuccessful is still last frame's answer when it is read here, because RotateTowards
// renews it only at the end.
void BotAi::ChaseOrPatrol() {
    sf::NavAgent* agent = nma.Get();
    if (Node* target = Target()) {
        distance = Vec3::Distance(target->position(), node()->position());
        if (ShotSuccessful) {
            // Any path with less than 75 left counts as arrived, so the bot stands while it has a
            // clear shot. The path itself is kept, and the return to 3 lets it walk on.
            agent->stoppingDistance = 75;
            PlayBody(idle);
            SetWalking(false);
        } else {
            agent->stoppingDistance = 3;
            PlayBody(Walk);
            SetWalking(true);
            SendDestination(Goal::Target, -1);
        }
        RotateTowards(target);
        return;
    }
    agent->stoppingDistance = 2;
    // Clears the answer left from the last target, so a patrolling bot does not start a shot.
    ShotSuccessful = false;
    if (WayObjects.empty()) {
        // Nowhere to patrol: stand.
        PlayBody(idle);
        SetWalking(false);
        return;
    }
    howWay = std::clamp(howWay, 0, static_cast<int>(WayObjects.size()) - 1);
    Node* way = WayObjects[static_cast<size_t>(howWay)].Get();
    distance = way ? Vec3::Distance(way->position(), node()->position()) : 0;
    // The agent stops 2 from the waypoint, so this distance of 3 is passed before it halts. A
    // waypoint that is gone counts as reached as well. If the random pick gives the same point
    // again, the next frame simply picks once more.
    if (!way || distance < 3) {
        PlayBody(idle);
        PickWaypoint();
        SetWalking(false);
        return;
    }
    PlayBody(Walk);
    SetWalking(true);
    SendDestination(Goal::Waypoint, howWay);
}

// Returns a planted bomb that can still be defused: active, not exploded and not yet defused. Null
// while C4on is off.
sf::Node* BotAi::LiveBomb() const {
    if (!GameSettings::Get().C4on) return nullptr;
    for (C4* bomb : context().world.Components<C4>())
        if (bomb->isActiveAndEnabled() && !bomb->exploded() && !bomb->diffuse) return bomb->node();
    return nullptr;
}

// Walks to the bomb and, once in reach, crouches and counts the time until the defuse is done.
// Decide calls it each frame while no enemy is targeted.
void BotAi::DefuseStep(float dt) {
    sf::NavAgent* agent = nma.Get();
    Node* bomb = targetC4.Get();
    // Must stay below kDefuseReach: stopping at 2 puts the bot inside the 2.5 it needs, while a
    // larger value could leave it standing just out of reach.
    agent->stoppingDistance = 2;
    ShotSuccessful = false;
    SendDestination(Goal::Bomb, -1);
    distance = Vec3::Distance(bomb->position(), node()->position());
    if (distance > kDefuseReach) {
        PlayBody(Walk);
        SetWalking(true);
        return;
    }
    PlayBody(crounc);
    SetWalking(false);
    agent->Stop();
    // Time spent is kept when an enemy interrupts; the defuse goes on from there.
    diffuse += dt;
    if (diffuse <= kDefuseSeconds) return;
    // Set back before the call goes out, so if the bomb still reads as live for some frames,
    // another seven seconds must pass before a second call.
    diffuse = 0;
    PlayBody(idle);
    // Through the room, as the master's bomb would: every client's copy is defused.
    sf::NetworkClient* net = Net();
    // In a room the call goes to the bomb's fixed view id and reaches all clients; outside one the
    // bomb is called directly.
    if (net && net->inRoom())
        net->Rpc(net::PlantedBombViewId, net::Difuse2, sf::RpcTarget::All);
    else if (C4* c4 = bomb->GetComponent<C4>())
        c4->Difuse2({});
}

void BotAi::SetWalking(bool on) {
    // The stopped routine can't reach its last line, which opens walkOn, so that is done here;
    // otherwise the footsteps would stay silent from then on.
    if (!on) StopRoutine("PlayWalkingSound"), walkOn = true;
    walkOnThis = on;
}

void BotAi::PlayBody(const std::string& clip) {
    sf::ClipPlayer* clips = animationController.Get();
    if (!clips || clip.empty()) return;
    // The idle clip plays once and is started again when it ends; the walk loops.
    if (clips->IsPlaying(clip)) return;
    clips->Play(clip);
}

// Decides whether a destination is news and sends it if so, as it is asked every frame. For
// Goal::Target the caller must have a target, because its position is read without a check.
void BotAi::SendDestination(Goal goal, int waypoint) {
    Node* target = Target();
    bool same = goal == sentGoal_;
    if (same && goal == Goal::Waypoint) same = waypoint == sentWaypoint_;
    // The distance is measured from the position last sent, not from last frame's, so slow
    // movement adds up. A target moving 0.4 per frame is at 0.4, 0.8 and then 1.2, and the third
    // frame sends.
    if (same && goal == Goal::Target)
        same = target == sentTarget_.Get() &&
               Vec3::Distance(target->position(), sentTargetAt_) < kRepathDistance;
    if (same) return;
    sentGoal_ = goal;
    sentWaypoint_ = waypoint;
    sentTarget_ = target;
    if (target) sentTargetAt_ = target->position();
    sf::NetworkClient* net = Net();
    auto* identity = node()->GetComponent<sf::NetworkIdentity>();
    sf::CallInfo local;
    // Sender 0 marks a call made on this client, which FromOwner accepts.
    local.sender = 0;
    // To all, not buffered: a joiner's copy has no use for old destinations.
    if (goal == Goal::Waypoint) {
        if (net && net->inRoom() && identity)
            net->Rpc(identity->id(), net::setTarget, sf::RpcTarget::All,
                     {sf::Value(int32_t(waypoint))});
        else
            setTarget(waypoint, local);
    } else if (goal == Goal::Bomb) {
        if (net && net->inRoom() && identity)
            net->Rpc(identity->id(), net::setTargetC4, sf::RpcTarget::All);
        else
            setTargetC4(local);
    } else {
        // The call carries no target: each copy heads for its own Target(), and one that has none
        // ignores it.
        if (net && net->inRoom() && identity)
            net->Rpc(identity->id(), net::setTargetPlayers, sf::RpcTarget::All);
        else
            setTargetPlayers(local);
    }
}

// Turns the body toward the target and then works out ShotSuccessful. The ray goes straight to the
// target's chest and not along the body's facing, so a shot can be allowed before the turn is
// finished.
void BotAi::RotateTowards(Node* target) {
    if (!target) return;
    Vec3 d = target->position() - node()->position();
    // The height difference is dropped so the body turns without tilting. With the target right
    // above or below nothing is left to turn toward, and the rotation is kept.
    Vec3 flat{d.x, 0, d.z};
    if (flat.sqrMagnitude() > 1e-6f) {
        sf::Quat look = sf::Quat::LookRotation(flat.normalized());
        node()->SetRotation(
            sf::Quat::Slerp(node()->rotation(), look, time().deltaTime() * rotationSpeed));
    }
    Vec3 from = Chest(node());
    Vec3 ray = Chest(target) - from;
    if (ray.sqrMagnitude() < 1e-6f) return;
    Vec3 dir = ray.normalized();
    // Out of the bot's own capsule first; zones and other triggers are not in the way.
    float skin = 0.05f;
    if (auto* capsule = node()->GetComponent<sf::CapsuleCollider>()) skin += capsule->radius;
    from = from + dir * skin;
    // Shortened by the same skin, so the reach still counts from the chest. With a capsule radius
    // of 0.5 the ray starts 0.55 out and is 0.55 shorter than kShotRange.
    const float range = kShotRange - skin;
    sf::RaycastHit hit;
    bool solid = sf::Physics::Raycast(from, dir, hit, range, sf::Layers::kDefaultRaycast,
                                      sf::TriggerQuery::Ignore);
    // A player's body is only hit boxes (triggers): a human target is hit when the ray reaches
    // it before anything solid.
    const float toTarget = ray.magnitude() - skin;
    // With a skin of 0.55, a player 10 away is reached at 9.45. A wall hit at 6 comes first, so
    // the test fails and HitIsEnemy judges the wall instead.
    if (IsHumanTarget(target) && toTarget <= range && (!solid || hit.distance > toTarget)) {
        const auto* player = target->GetComponent<PlayerNetwork>();
        ShotSuccessful = player->playerTeam != team && player->playerTeam != 0;
        return;
    }
    if (solid) ShotSuccessful = HitIsEnemy(hit);
    // Nothing within range: the last answer stands.
}

sf::Vec3 BotAi::Chest(const Node* n) const {
    return n->position() + Vec3{0, kChestHeight, 0};
}

// Tells from the first solid thing hit whether to fire. "AiTr" marks team 2, as in Awake, so it is
// an enemy for team 1 only, and "Ai" the reverse; "PlayerAI" counts as an enemy for both.
bool BotAi::HitIsEnemy(const sf::RaycastHit& hit) const {
    const Node* n = hit.node;
    if (!n) return false;
    if (n->tag == "PlayerAI") return true;
    if (n->tag == "AiTr") return team == 1;
    if (n->tag == "Ai") return team == 2;
    // A player's hit box or body: an enemy when that player plays the other team.
    const PlayerNetwork* player = nullptr;
    if (const HitBox* box = n->GetComponent<HitBox>()) player = box->playerNetwork.Get();
    if (!player) player = n->GetComponentInParent<PlayerNetwork>();
    return player && player->playerTeam != 0 && player->playerTeam != team;
}

// The two rolls are made left to right, as braces guarantee, so the same random state gives the
// same record.
BotAi::ShotRecord BotAi::MakeShotRecord(sf::Random& random) {
    return {-random.Range(20, 60), -random.Range(20, 60), -1};
}

// One shot: flash, a short wait, the damage, the sound and the pause before the next. Each way out
// opens shootOn again, without which Decide would never start another shot; Die stops the routine
// early and leaves that to RestartBot.
sf::Routine BotAi::DoMuzzleFlash() {
    Node* target = Target();
    if (!target) {
        shootOn = true;
        co_return;
    }
    sf::MeshRenderer* flash = muzzleFlash.Get();
    if (flash) flash->visible = true;
    if (Node* t = muzzleFlashTransform.Get())
        t->SetLocalRotation(
            t->localRotation() *
            sf::Quat::AngleAxis(static_cast<float>(random().Range(-360, 360)), Vec3::up()));
    if (sf::AudioSource* shot = ShootAudio.Get()) shot->Stop();
    co_await sf::WaitForSeconds(0.1);
    // Handles are read again after each wait, because the flash, the target or the audio source
    // may have been destroyed meanwhile.
    if ((flash = muzzleFlash.Get())) flash->visible = false;
    // The target may have gone during the flash.
    target = Target();
    BotAi* bot = target ? target->GetComponent<BotAi>() : nullptr;
    // A target that is neither a bot nor a player can't take damage, so the shot ends without a
    // hit or a sound.
    if (!target || (!bot && !IsHumanTarget(target))) {
        shootOn = true;
        co_return;
    }
    lastShot.target = target;
    ++lastShot.shots;
    if (bot) {
        int damage = random().Range(20, 60);
        lastShot.botDamage = damage;
        lastShot.record = {};
        sf::NetworkClient* net = Net();
        auto* identity = target->GetComponent<sf::NetworkIdentity>();
        std::vector<sf::Value> args = {sf::Value(int32_t(damage)), sf::Value(node()->name),
                                       sf::Value(WeaponName), sf::Value(int32_t(team))};
        // Every copy of the target takes the hit, so its death shows everywhere.
        if (net && net->inRoom() && identity)
            net->Rpc(identity->id(), "AiBotDamage", sf::RpcTarget::All, args);
        else
            bot->CallMethod("AiBotDamage", {args});
        // Tells the victim who fired so that it can turn on the shooter. This is a plain local
        // call and reaches only this client's copy.
        bot->PlayerAITargetRadarAI(node()->name);
    } else {
        lastShot.record = MakeShotRecord(random());
        lastShot.botDamage = 0;
        if (auto* victim = target->GetComponent<PlayerNetwork>())
            victim->DamageRemoteBot(lastShot.record, node()->name, team, WeaponName);
    }
    Play(ShootAudio.Get(), ShootSounds, log());
    // The whole number rolled is 1 or 2, so with the flash shots come about 1.1 or 2.1 seconds
    // apart.
    co_await sf::WaitForSeconds(random().Range(1, 3));
    shootOn = true;
}

// Plays one step in the middle of a 0.7 second beat and opens walkOn at the end, after which
// Decide starts the next one if the bot still walks.
sf::Routine BotAi::PlayWalkingSound() {
    sf::AudioSource* source = walkingAudio.Get();
    if (source) source->Stop();
    co_await sf::WaitForSeconds(0.2);
    Play(walkingAudio.Get(), walkingSounds, log());
    co_await sf::WaitForSeconds(0.5);
    walkOn = true;
}

// --- destination calls ---

bool BotAi::FromOwner(const sf::CallInfo& call, const char* method) {
    auto* identity = node()->GetComponent<sf::NetworkIdentity>();
    // Passes calls from this client and from the bot's owner. Without an identity only local calls
    // get through.
    if (call.sender == 0 || (identity && call.sender == identity->ownerNumber())) return true;
    log().Warning(std::string("BotAi: ") + method + " from player " + std::to_string(call.sender) +
                  ", not the bot's owner; ignored");
    return false;
}

void BotAi::setTarget(int32_t waypoint, const sf::CallInfo& call) {
    if (!FromOwner(call, net::setTarget)) return;
    // The index comes over the network and this client's list may be shorter, so it is checked
    // before use; the test for negative values must come before the cast to an unsigned type.
    if (waypoint < 0 || static_cast<size_t>(waypoint) >= WayObjects.size()) {
        log().Warning("BotAi: setTarget to waypoint " + std::to_string(waypoint) + " of " +
                      std::to_string(WayObjects.size()) + "; ignored");
        return;
    }
    Node* way = WayObjects[static_cast<size_t>(waypoint)].Get();
    if (way && nma) nma->SetDestination(way->position());
}

void BotAi::setTargetPlayers(const sf::CallInfo& call) {
    if (!FromOwner(call, net::setTargetPlayers)) return;
    // A copy without a target has nowhere to go.
    if (Node* target = Target(); target && nma) nma->SetDestination(target->position());
}

void BotAi::setTargetC4(const sf::CallInfo& call) {
    if (!FromOwner(call, net::setTargetC4)) return;
    // Looked up by tag and not taken from targetC4, which Decide sets only on the owner's client.
    Node* bomb = context().world.FindWithTag("C4");
    if (!bomb || !nma) return;
    // Copies never run DefuseStep, so they get its stopping distance here and halt at the same
    // place.
    nma->stoppingDistance = 2;
    nma->SetDestination(bomb->position());
}

void BotAi::SetBotName(std::string name, const sf::CallInfo& call) {
    if (!FromOwner(call, "SetBotName")) return;
    if (!IsBotName(name)) {
        log().Warning("BotAi: a bot name that is not \"Bot\" and digits; ignored");
        return;
    }
    node()->name = name;
    named_ = true;
}

// --- damage ---

void BotAi::AiDamage(int32_t damage, std::string weapon, const sf::CallInfo& call) {
    // A dead bot takes no more hits, so two shots arriving close together can't count its death
    // twice.
    if (!alive()) return;
    sf::NetworkClient* net = Net();
    if (call.sender != 0) {
        // From a player's shot: what a weapon can deal, from a player of the other team.
        if (!((damage >= 1 && damage <= 49) || damage == 101)) {
            log().Warning("BotAi: AiDamage of " + std::to_string(damage) + "; ignored");
            return;
        }
        const sf::NetPlayer* shooter = net ? net->FindPlayer(call.sender) : nullptr;
        int shooterTeam = shooter ? props::IntOr(shooter->properties, net::Team, 0) : 0;
        if (!shooter || shooterTeam == 0 || shooterTeam == team) {
            log().Warning("BotAi: AiDamage from player " + std::to_string(call.sender) +
                          ", who is no enemy; ignored");
            return;
        }
        if (weapon.size() > kMaxWeaponName) weapon.resize(kMaxWeaponName);
        // Kept on hits that don't kill as well, because PlayerAITargetRadar below uses the number
        // to find the attacker.
        killerNumber_ = call.sender;
        const std::string& nick = shooter->nickname;
        killedPlayerName = nick;
        killedPlayerTeam = shooterTeam;
    } else if (damage <= 0) {
        return;  // nothing heals a bot
    }
    health -= damage;
    if (health > 0) {
        // Only a player's hit draws the bot's attention; a local call such as the bomb's has no
        // attacker to turn to.
        if (call.sender != 0) PlayerAITargetRadar();
        return;
    }
    if (call.sender == 0) {
        // The bomb: nobody earns the kill.
        Die("", "", 0);
        return;
    }
    Die(" " + killedPlayerName, "             [" + weapon + "]", killedPlayerTeam);
    PlayerRoster* roster = PlayerRoster::Registered();
    // The kill money goes to the killer's own client.
    if (roster && net && call.sender == net->localNumber()) roster->AddKillCash(1);
    // This runs on every client that gets the call, so the kill is counted on the bot creator's
    // client alone and goes up once.
    if (isMine) {
        if (sf::Node* killer = PlayerObject(killerNumber_))
            if (auto* pn = killer->GetComponent<PlayerNetwork>()) pn->AddKill();
    }
}

void BotAi::AiBotDamage(int32_t damage, std::string killer, std::string weapon, int32_t killerTeam,
                        const sf::CallInfo& call) {
    if (!alive() || damage <= 0) return;
    // Bots fight on their creator's client; the creator of this bot sends it.
    if (!FromOwner(call, "AiBotDamage")) return;
    if (weapon.size() > kMaxWeaponName) weapon.resize(kMaxWeaponName);
    // One hit is capped at 100, which still kills a bot at full health.
    health -= std::min(damage, 100);
    if (health > 0) return;
    // The killer is known only by name, so the first bot bearing it gets the kill and may fire
    // again at once.
    for (BotAi* other : context().world.Components<BotAi>())
        if (other->node()->name == killer && IsBotName(killer)) {
            ++other->KillAll;
            other->shootOn = true;
            break;
        }
    Die(" " + killer, "          " + weapon, killerTeam);
}

// Puts the body out of play. The callers have already brought health to zero or below, which is
// what makes alive() false; an empty killer means no kill line is posted.
void BotAi::Die(const std::string& killer, const std::string& weaponText, int killerTeam) {
    targets.clear();
    StopRoutine("DoMuzzleFlash");
    StopRoutine("PlayWalkingSound");
    // The routine may have been stopped in the middle of a flash, which would then stay visible on
    // the body.
    if (sf::MeshRenderer* flash = muzzleFlash.Get()) flash->visible = false;
    Play(ShootAudio.Get(), DieAi, log());
    ++DieAll;
    walkOnThis = false;
    if (auto* capsule = node()->GetComponent<sf::CapsuleCollider>()) {
        // A dead body must not block walkers or shots; RestartBot turns the capsule solid again.
        capsule->isTrigger = true;
        capsule->SetEnabled(false);
    }
    if (sf::ClipPlayer* clips = animationController.Get(); clips && !die.empty()) {
        // The last clip only when it is the only one.
        int last = std::max(1, static_cast<int>(die.size()) - 1);
        clips->Play(die[static_cast<size_t>(random().Range(0, last))]);
    }
    if (!killer.empty()) PostKillLine(killer, weaponText, killerTeam);
}

void BotAi::PostKillLine(const std::string& left, const std::string& middle, int leftTeam) {
    if (PlayerRoster* roster = PlayerRoster::Registered())
        roster->PostActivityRemoteWeapons(left, middle, node()->name, leftTeam, team);
}

// Turns the bot on the player who hit it last. A target it already has a clear shot at is kept;
// one it can't hit right now gives way to the attacker.
void BotAi::PlayerAITargetRadar() {
    Node* attacker = PlayerObject(killerNumber_);
    if (!attacker) return;
    if (targets.empty() || !Target())
        targets.assign(1, attacker);
    else if (!ShotSuccessful)
        targets.front() = attacker;
}

// The same rule for a bot attacker, found by name. The bot itself is left out, so it can't become
// its own target.
void BotAi::PlayerAITargetRadarAI(std::string name) {
    Node* attacker = nullptr;
    for (BotAi* other : context().world.Components<BotAi>())
        if (other->node()->name == name && other != this) attacker = other->node();
    if (!attacker) return;
    if (targets.empty() || !Target())
        targets.assign(1, attacker);
    else if (!ShotSuccessful)
        targets.front() = attacker;
}

// --- removal ---

void BotAi::FixedUpdate() {
    // Runs on every copy and not just the owner's, so each client can take the bot away by itself.
    RemoveWhenOthersPlay();
    sf::NavAgent* agent = nma.Get();
    // Within the stopping distance the agent uses the braking value, and further out the one for
    // speeding up. This follows the distance ChaseOrPatrol or DefuseStep set last.
    if (agent && agent->hasPath())
        agent->acceleration =
            agent->remainingDistance() < agent->stoppingDistance ? deceleration : acceleration;
}

// Removes the bot once a second human plays, judged by the team properties or by a player object
// that is not the creator's. Outside a room nothing happens, so offline bots stay.
void BotAi::RemoveWhenOthersPlay() {
    sf::NetworkClient* net = Net();
    if (!net || !net->inRoom() || removed_) return;
    bool others = HumansInTeams(*net) > 1;
    // Another human plays when a player object of anyone but the bot's creator exists (on a
    // spectator's client the creator's own object is no reason to go).
    auto* own = node()->GetComponent<sf::NetworkIdentity>();
    const int creator = own ? own->ownerNumber() : net->localNumber();
    if (!others)
        for (PlayerNetwork* p : context().world.Components<PlayerNetwork>()) {
            auto* identity = p->node()->GetComponent<sf::NetworkIdentity>();
            if (identity && identity->ownerNumber() != creator) {
                others = true;
                break;
            }
        }
    if (!others) return;
    // Set before the node is destroyed, so that neither another physics step nor Update acts on a
    // bot that is already leaving.
    removed_ = true;
    StopAllRoutines();
    // The match's lists hold handles, which read empty from here on.
    if (own && own->isMine())
        net->NetworkDestroy(node());
    else
        context().world.Destroy(node());
}

const std::string& BotAi::BotName() const {
    return node()->name;
}

void BotAi::KilledPlayer() {
    ++KillAll;
    // Opens the fire gate at once, as AiBotDamage does for a bot that killed another bot.
    shootOn = true;
}
