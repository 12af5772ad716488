// Player object set-up, per-frame team models and remote placement, the state stream and
// footsteps. The calls between copies live in PlayerRelays.cpp, hits in PlayerDamage.cpp and
// the death in PlayerDeath.cpp.
#include "player/PlayerNetwork.h"

#include <algorithm>
#include <cmath>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/LogThrottle.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "player/HitBox.h"
#include "player/PlayerRoster.h"
#include "weapons/FPSController.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

using sf::Vec3;

namespace {
// Ray casts skip this layer: shots reach a player through the hit boxes only.
constexpr int kIgnoreRaycastLayer = 2;
// Counted from a remote copy's set-up in WeaponsSelect. Until it runs out the copy's hit-box
// colliders stay disabled, so a freshly spawned player cannot be struck through them.
constexpr float kShieldSeconds = 4;
// Equal to the shield time but independent of it: this one holds the local player's movement, the
// other guards the copies of other players.
constexpr float kMoveHoldSeconds = 4;
constexpr float kLabelHeight = 2.6f;
// Canvas units: well outside the screen.
const sf::Vec2 kLabelOffScreen{-350, -350};

// One NaN in the aim would stay for good, because each frame's smoothed value is built from the
// one before.
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An unset or expired reference is skipped, so callers need no check for parts a player object
// lacks.
void Show(const sf::Ref<sf::Node>& node, bool on) {
    if (sf::Node* n = node.Get()) n->SetActive(on);
}

// The world to destroy in comes from the node itself, which lets this stay a free function.
void Drop(const sf::Ref<sf::Node>& node) {
    if (sf::Node* n = node.Get()) n->context().world.Destroy(n);
}

void Enable(sf::Component* component, bool on) {
    if (component) component->SetEnabled(on);
}
}  // namespace

// Binds names to handlers, so that timers and remote calls can find them by string. The footstep
// name has to match the one given to InvokeRepeating and CancelInvoke, and each net:: name the one
// the sender passes to Rpc, as ApplyDamage does with net::DamageRemote.
PlayerNetwork::PlayerNetwork() {
    Method("PlayWalkingSoundInvoke", &PlayerNetwork::PlayWalkingSoundInvoke);
    Method(net::FireRemoteRPC, &PlayerNetwork::FireRemoteRPC);
    Method(net::FireRemoteRPCC4Fire, &PlayerNetwork::FireRemoteRPCC4Fire);
    Method(net::FireRemoteRPCC4Idle, &PlayerNetwork::FireRemoteRPCC4Idle);
    Method(net::DoReloadRemote, &PlayerNetwork::DoReloadRemote);
    Method(net::WonCT, &PlayerNetwork::WonCT);
    Method(net::WonT, &PlayerNetwork::WonT);
    Method(net::DamageRemote, &PlayerNetwork::DamageRemote);
    Method(net::KillPlayer, &PlayerNetwork::KillPlayer);
    Method(net::BoxC4Fire, &PlayerNetwork::BoxC4Fire);
    Method(net::DiffuseC4Now, &PlayerNetwork::DiffuseC4Now);
}

PlayerNetwork::~PlayerNetwork() = default;

// False means "not set up yet": footsteps and the name label wait for it, and ChooseTeamModels
// uses it to run WeaponsSelect a single time.
void PlayerNetwork::Awake() {
    teamWhoSelect = false;
}

sf::NetworkIdentity* PlayerNetwork::Identity() const {
    return node()->GetComponent<sf::NetworkIdentity>();
}

sf::NetworkClient* PlayerNetwork::Client() const {
    return context().GetService<sf::NetworkClient>();
}

// Null without a client or identity, or when the client finds no player under the owner's number.
// Callers then fall back to TeamNone, an empty name or number 0, or do nothing.
const sf::NetPlayer* PlayerNetwork::Owner() const {
    sf::NetworkClient* client = Client();
    sf::NetworkIdentity* identity = Identity();
    if (!client || !identity) return nullptr;
    return client->FindPlayer(identity->ownerNumber());
}

// One player number can own two objects at a time, for example a dead body and its respawned
// successor. A living object wins at once; otherwise the first dead one is returned, so LoadoutFor
// can still find the weapons of a shooter who has just died.
PlayerNetwork* PlayerNetwork::OwnedBy(sf::Context& context, int number) {
    PlayerNetwork* found = nullptr;
    // The kept list: a search of the world would visit every weapon model of every player.
    for (PlayerNetwork* pn : context.world.Components<PlayerNetwork>()) {
        sf::NetworkIdentity* identity = pn->Identity();
        if (!identity || identity->ownerNumber() != number) continue;
        if (!pn->playerKilled) return pn;
        if (!found) found = pn;
    }
    return found;
}

// Without an identity the object counts as remote, so it gets no local input or first-person view.
bool PlayerNetwork::isLocal() const {
    sf::NetworkIdentity* identity = Identity();
    return identity && identity->isMine();
}

// --- every frame ---

void PlayerNetwork::Update() {
    if (playerKilled) {
        Enable(rs.Get(), false);
        Enable(fbes.Get(), false);
    }
    const sf::NetPlayer* owner = Owner();
    // Read afresh each frame from the owner's properties. While the team is still missing the
    // value is TeamNone and no models are chosen, so set-up simply waits for the property to
    // arrive.
    playerTeam = owner ? props::IntOr(owner->properties, net::Team, TeamNone) : TeamNone;
    if (playerTeam == TeamA || playerTeam == TeamB) ChooseTeamModels(playerTeam);

    int movementState = MoveWalking;
    if (isLocal()) {
        // The owner's client takes the state from its own controller; a remote copy takes it from
        // the body animation, where OnStreamRead stored it.
        if (fpsController) movementState = fpsController->movementState;
    } else {
        UpdateRemoteCopy();
        if (soldierAnimation) movementState = soldierAnimation->movementState;
    }
    // A copy that was never set up has no body to step with.
    if (teamWhoSelect) UpdateFootsteps(movementState);
}

// Runs every frame once the team is known. The two guarded blocks do their work until their
// component is found; the rest keeps the team markers and the bomb box in step with the player's
// state.
void PlayerNetwork::ChooseTeamModels(int team) {
    bool teamA = team == TeamA;
    const sf::Ref<sf::Node>& body = teamA ? PlayerC : PlayerT;
    const sf::Ref<sf::Node>& otherBody = teamA ? PlayerT : PlayerC;
    const sf::Ref<sf::Node>& weapons = teamA ? WeaponC : WeaponT;
    const sf::Ref<sf::Node>& otherWeapons = teamA ? WeaponT : WeaponC;
    // A player object keeps its team: a switch respawns it. The other team's body and
    // loadout go, so that moving the object does not carry their thousands of nodes along.
    if (!soldierAnimation) {
        Show(body, true);
        Drop(otherBody);
        if (body) soldierAnimation = body->GetComponent<SoldierAnimation>();
    }
    // Has to follow the body block: WeaponsSelect hands soldierAnimation to the loadout and, on
    // remote copies, sets the animation up.
    if (!playerWeapons) {
        Show(weapons, true);
        Drop(otherWeapons);
        if (weapons) playerWeapons = weapons->GetComponent<PlayerWeapons>();
        // Assigned before WeaponsSelect, which shows this node to the local player and hides it on
        // remote copies.
        firstPersonView = weapons;
        // A second run would clear playerKilled and restart the shield, hence the guard.
        // fpsController is also fetched in there, so the next line depends on this one.
        if (!teamWhoSelect) WeaponsSelect();
        if (fpsController && !fpsController->WhoTeam) fpsController->startWhoTeam();
    }
    GameSettings& gs = GameSettings::Get();
    if (teamA) {
        Show(Counter, true);
        Show(CounterBox, true);
        Show(C4Box, false);
        if (sf::Node* marker = Counter.Get()) {
            // For a dead player this reverses the Show above: the marker loses its team tag and
            // goes inactive.
            marker->tag = playerKilled ? "Null" : "CT";
            marker->SetActive(!playerKilled);
        }
    } else {
        Show(Teror, true);
        Show(CounterBox, false);
        if (sf::Node* marker = Teror.Get()) {
            marker->tag = playerKilled ? "Null" : "T";
            marker->SetActive(!playerKilled);
        }
        // The same carrier test as in DropBombBox, by nickname or by the controller's flag. Change
        // both together, or the box seen on the player and the box dropped at death will disagree.
        bool carries = MeName == gs.C4Who || (fpsController && fpsController->C4XTG);
        Show(C4Box, gs.currentGameMode == net::ModeNormal && !gs.C4on && !gs.TimeOff &&
                        !playerKilled && carries);
    }
}

void PlayerNetwork::UpdateRemoteCopy() {
    InterpolatePosition();
    // Closes a share of the remaining gap each frame. With a share of 0.2, a gap of 10 units
    // becomes 8, then 6.4, so aim updates from the stream do not show as jumps.
    smoothAimPos = Vec3::Lerp(smoothAimPos, aimPos, time().deltaTime() * positionSmoother);
    // An aim of exactly zero is taken as "no aim", and the copy keeps its present facing.
    if (!(aimPos == Vec3::zero())) {
        Vec3 own = node()->position();
        Vec3 flat{smoothAimPos.x, own.y, smoothAimPos.z};
        // Facing turns about the vertical axis only; an aim straight up or down keeps it.
        if ((flat - own).sqrMagnitude() > 1e-8f) node()->LookAt(flat);
        // The camera node follows the full aim, height included, while the body above only turns
        // sideways.
        if (playerWeapons && playerWeapons->playerCamera)
            playerWeapons->playerCamera->LookAt(smoothAimPos);
    }
    if (isFiringRemote && playerWeapons) playerWeapons->FireRemote();
    // Comparing with the previous index makes the switch happen once per change. If the loadout is
    // not there yet, the previous index stays as it is and the switch is made later.
    if (currentWeaponIndex != previousWeaponIndex && playerWeapons) {
        previousWeaponIndex = currentWeaponIndex;
        playerWeapons->globalWeaponIndex = currentWeaponIndex;
        playerWeapons->SwitchWeaponRemote();
    }
    PlaceNameLabel();
}

void PlayerNetwork::PlaceNameLabel() {
    sf::Node* label = nameLabelTransform.Get();
    if (!label) return;
    GameSettings& gs = GameSettings::Get();
    // Team-mates see each other's names except in free-for-all; a viewer without a team sees the
    // names of both teams.
    bool friendOrSpectator =
        (playerTeam == gs.ourTeam && gs.currentGameMode != net::ModeFfa) || gs.ourTeam == TeamNone;
    bool shown = teamWhoSelect && !playerKilled && friendOrSpectator;
    if (!shown) {
        label->SetActive(false);
        return;
    }
    label->SetActive(true);
    // The view the player looks through changes (overview, own first-person camera): a
    // camera that is switched off gives way to the engine's main camera of now.
    if (!mainCamera || !mainCamera->isActiveAndEnabled()) {
        mainCamera = sf::Camera::main();
        mainCameraT = mainCamera ? mainCamera->node() : nullptr;
    }
    sf::Camera* camera = mainCamera.Get();
    if (camera && camera->isActiveAndEnabled() && mainCameraT) {
        Vec3 own = node()->position();
        // Lifts the label further with distance, since the gap above the head shrinks on screen.
        // At 50 units the offset is 1 and the label sits 3.6 above the player's position; at 100
        // units it sits 4.6 above.
        offset = Vec3::Distance(mainCameraT->position(), own) / 50;
        screenPos = camera->WorldToViewportPoint(own + Vec3(0, kLabelHeight + offset, 0));
        // The label lives on a screen-space canvas: viewport fractions become canvas units.
        auto* rect = label->GetComponent<sf::RectTransform>();
        auto* canvas = label->GetComponentInParent<sf::UiCanvas>();
        if (rect && canvas) {
            sf::Vec2 size = canvas->size();
            // A viewport point of (0.5, 0.75) on a 1920 by 1080 canvas gives (960, 810). With z at
            // or below zero the player is behind the camera and would still project to some point,
            // so the label is parked outside the screen.
            rect->anchoredPosition = screenPos.z > 0
                                         ? sf::Vec2(screenPos.x * size.x, screenPos.y * size.y)
                                         : kLabelOffScreen;
        }
        label->SetLocalRotation(sf::Quat::identity());
    }
}

// --- set-up ---

void PlayerNetwork::WeaponsSelect() {
    teamWhoSelect = true;
    sf::NetworkIdentity* identity = Identity();
    // Each update carries the whole state, so a lost one is made good by the next and need not be
    // sent again.
    if (identity) identity->streamMode = sf::StreamMode::Unreliable;
    bool local = isLocal();

    localMouseLook = node()->GetComponent<FPSMouseLook>();
    fpsController = node()->GetComponent<FPSController>();
    if (fpsController) fpsController->pn = this;
    // The links are set before QuickSetup, so the loadout already has its player, body and
    // controller when it runs.
    if (PlayerWeapons* weapons = playerWeapons.Get()) {
        weapons->playerNetwork = this;
        weapons->soldierAnimation = soldierAnimation;
        weapons->fpsController = fpsController;
        weapons->QuickSetup(local);
    }

    const sf::NetPlayer* owner = Owner();
    MeName = owner ? owner->nickname : std::string();
    // The spectator camera and the bots find player objects by their owner's nickname.
    node()->name = MeName;
    // OnStreamWrite sends nothing while this is unset, so no state leaves an object before its
    // set-up.
    thisT = node();
    // Starts a new life: hits count again, and BoxC4Fire may drop one box for the coming death.
    playerKilled = false;
    KillSay = 1;
    bombBoxDropped = false;
    node()->layer = kIgnoreRaycastLayer;

    sf::Node* body = soldierAnimation ? soldierAnimation->node() : nullptr;
    // The local player sees the first-person view and not their own body. KillPlayer swaps the two
    // back at death.
    if (local) {
        Show(firstPersonView, true);
        Enable(rs.Get(), false);
        Enable(fbes.Get(), true);
        if (body) body->SetActive(false);
        if (playerWeapons && playerWeapons->playerCamera)
            cameraMouseLook = playerWeapons->playerCamera->GetComponent<FPSMouseLook>();
        Show(nameLabelTransform, false);
    } else {
        // Another player's copy is moved by the state stream, so the components that would drive
        // it on this client are switched off. Update still calls the loadout directly to show
        // remote shots and weapon changes.
        Enable(localMouseLook.Get(), false);
        Enable(fpsController.Get(), false);
        Enable(playerWeapons.Get(), false);
        Enable(rs.Get(), false);
        Enable(fbes.Get(), false);
        Show(firstPersonView, false);
        if (PlayerWeapons* weapons = playerWeapons.Get()) weapons->DropViewModels();
        if (body) body->SetActive(true);
        if (SoldierAnimation* animation = soldierAnimation.Get()) {
            // Both links go in before Setup runs.
            animation->playerWeapons = playerWeapons;
            animation->playerNetwork = this;
            animation->Setup();
        }
        // The spawn shield begins here with all three groups of boxes off; ShieldOnNow ends it.
        SetupShield(headHitBoxes);
        SetupShield(torsoHitBoxes);
        SetupShield(limbsHitBoxes);
        if (PlayerRoster* roster = context().InstanceSlot<PlayerRoster>())
            roster->AddOtherPlayer(this);
        // An earlier run that is still waiting would otherwise lift the new shield too soon.
        StopRoutine("ShieldOnNow");
        StartRoutine("ShieldOnNow", ShieldOnNow());
    }

    // The stick is held after the local player's own spawn; another player's spawn must not
    // freeze it.
    if (local) {
        // MoveON gives movement back after the hold. Stopping an earlier run first keeps it from
        // ending this hold early.
        GameSettings::Get().MoveOn = false;
        StopRoutine("MoveON");
        StartRoutine("MoveON", MoveON());
    }

    sf::NetworkClient* client = Client();
    // Only the master writes hit points. LowerHitPoints counts down from this value: a far grenade
    // hit of 33 leaves 67, the same figure BombDmgLong passes for a player whose property is
    // absent.
    if (client && owner && client->isMasterClient())
        client->SetPlayerProperties(owner->number, {{net::PlayerHP, sf::Value(int32_t(100))}});

    playerTeam = owner ? props::IntOr(owner->properties, net::Team, TeamNone) : TeamNone;
    // KillPlayer falls back on this number when the owner can no longer be found.
    playerID = owner ? owner->number : 0;
    // Comes after the name, team and number are filled in, so the roster is handed a complete
    // player.
    if (PlayerRoster* roster = context().InstanceSlot<PlayerRoster>()) roster->PlayerSetUp(this);

    GameSettings& gs = GameSettings::Get();
    if (playerTeam == TeamB) {
        TeamName = "T";
        Show(Counter, false);
        Show(CounterBox, false);
        Show(Teror, true);
        // When the call came from ChooseTeamModels, that method sets this box again right
        // afterwards with its fuller test.
        if (MeName == gs.C4Who && gs.currentGameMode == net::ModeNormal) Show(C4Box, true);
    } else if (playerTeam == TeamA) {
        TeamName = "CT";
        Show(Teror, false);
        Show(Counter, true);
        Show(CounterBox, true);
        Show(C4Box, false);
    } else {
        return;
    }

    if (!local) {
        sf::Color color = playerTeam == TeamA ? gs.teamAColor : gs.teamBColor;
        if (sf::Text* text = nameLabel.Get()) {
            text->text = node()->name;
            text->richText = false;  // nicknames are peer text
            text->color = color;
        }
        if (sf::Text* shadow = nameLabelShadow.Get()) {
            shadow->text = node()->name;
            shadow->richText = false;
        }
    }
}

void PlayerNetwork::SetupShield(const std::vector<sf::Ref<sf::Collider>>& boxes) {
    for (const auto& box : boxes)
        Enable(box.Get(), false);
}

// Undoes SetupShield and makes every box able to report hits for this player. An existing HitBox
// is reused, so a repeated call adds no second one; bodyPart takes the BodyPart values 0 to 2, the
// codes GetDMG chooses the damage by.
void PlayerNetwork::SetupBoxes(const std::vector<sf::Ref<sf::Collider>>& boxes, int bodyPart) {
    for (const auto& ref : boxes) {
        sf::Collider* box = ref.Get();
        if (!box) continue;
        box->SetEnabled(true);
        box->isTrigger = true;
        HitBox* hitBox = box->node()->GetComponent<HitBox>();
        if (!hitBox) hitBox = box->node()->AddComponent<HitBox>();
        hitBox->AssignVariables(this, static_cast<BodyPart>(bodyPart));
        box->node()->tag = "Body";
    }
}

// The references are resolved after the wait, and SetupBoxes skips any collider that has gone in
// the meantime.
sf::Routine PlayerNetwork::ShieldOnNow() {
    co_await sf::WaitForSeconds(kShieldSeconds);
    SetupBoxes(headHitBoxes, static_cast<int>(BodyPart::Head));
    SetupBoxes(torsoHitBoxes, static_cast<int>(BodyPart::Torso));
    SetupBoxes(limbsHitBoxes, static_cast<int>(BodyPart::Limbs));
}

sf::Routine PlayerNetwork::MoveON() {
    co_await sf::WaitForSeconds(kMoveHoldSeconds);
    GameSettings::Get().MoveOn = true;
}

// --- state stream ---

void PlayerNetwork::OnStreamWrite(sf::NetStream& stream) {
    // The values go out as position, aim, weapon index, firing flag, movement state. OnStreamRead
    // takes them in that order, so a change here needs the same change there.
    sf::Node* self = thisT.Get();
    if (!self) return;
    stream.Write(self->position());
    Vec3 aim;
    if (playerWeapons && playerWeapons->playerCamera) {
        sf::Node* camera = playerWeapons->playerCamera.Get();
        // The aim is sent as a point 100 units ahead of the camera, not as a direction: a camera
        // at (0, 1.6, 0) looking along +z sends (0, 1.6, 100). Receivers can then turn both body
        // and camera towards it.
        aim = camera->position() + camera->forward() * 100;
    }
    stream.Write(aim);
    // Without a loadout -1 is sent, which the reader's range check drops, keeping the weapon it
    // had.
    stream.Write(sf::Value(int32_t(playerWeapons ? playerWeapons->globalWeaponIndex : -1)));
    stream.Write(sf::Value(playerWeapons && playerWeapons->isFiring));
    stream.Write(sf::Value(int32_t(fpsController ? fpsController->movementState : 0)));
}

void PlayerNetwork::OnStreamRead(sf::NetStream& stream, const sf::StreamInfo& info) {
    sf::NetworkIdentity* identity = Identity();
    // Only the owner may move its object; a state from anyone else is dropped before a value is
    // read.
    if (!identity || info.sender != identity->ownerNumber()) {
        log().Warning("PlayerNetwork: state of object " +
                      std::to_string(identity ? identity->id() : 0) + " from player " +
                      std::to_string(info.sender) + ", not its owner; ignored");
        return;
    }
    Vec3 position = stream.NextVec3();
    Vec3 aim = stream.NextVec3();
    int weapon = stream.NextInt(-1);
    bool firing = stream.NextBool(false);
    // Checked before any field is assigned, so a refused update leaves the copy exactly as it was.
    if (!Finite(position) || !Finite(aim) || !std::isfinite(info.timestamp)) {
        log().Warning("PlayerNetwork: state with a non-finite number ignored");
        return;
    }
    playerPos = position;
    aimPos = aim;
    int weaponCount = playerWeapons ? static_cast<int>(playerWeapons->totalWeapons.size()) : 0;
    // The index must fit this copy's own loadout. Before the loadout exists the count is 0 and
    // every index is passed over.
    if (weapon >= 0 && weapon < weaponCount) currentWeaponIndex = weapon;
    isFiringRemote = firing;
    if (SoldierAnimation* animation = soldierAnimation.Get()) {
        // Last in the stream, so leaving it unread when there is no body shifts no other value. A
        // state outside the walking-to-ladder range is ignored.
        int state = stream.NextInt(animation->movementState);
        if (state >= MoveWalking && state <= MoveLadder) animation->movementState = state;
    }

    // Shifts from the far end down, so each entry is copied before it is overwritten. The oldest
    // drops out and slot 0 is free for the new state.
    for (int k = kBufferedStates - 1; k > 0; --k)
        m_BufferedState[static_cast<size_t>(k)] = m_BufferedState[static_cast<size_t>(k - 1)];
    m_BufferedState[0] = State{info.timestamp, playerPos};
    m_TimestampCount = std::min(m_TimestampCount + 1, kBufferedStates);
    // Times should fall from slot 0 onwards. A state that arrives out of order is only logged here
    // and keeps its place.
    for (int k = 0; k + 1 < m_TimestampCount; ++k)
        if (m_BufferedState[static_cast<size_t>(k)].timestamp <
            m_BufferedState[static_cast<size_t>(k + 1)].timestamp)
            log().Info("State inconsistent");
}

void PlayerNetwork::InterpolatePosition() {
    // Until the first state arrives the copy stays where it was created.
    if (m_TimestampCount == 0) return;
    // The copy is shown slightly in the past, at server time less interpolationBackTime, so that
    // there are usually two received states to move between.
    const State& newest = m_BufferedState[0];
    // Measured before the copy is moved. While the player runs, the copy trails the newest state
    // and the gap stays open; once it closes to 0.1 or less, the walking flag and the footsteps
    // that depend on it stop.
    d = Vec3::Distance(node()->position(), newest.pos);
    if (soldierAnimation) soldierAnimation->isMoving = d > 0.1f;

    sf::NetworkClient* client = Client();
    double renderTime = (client ? client->serverTime() : 0) - interpolationBackTime;
    if (newest.timestamp > renderTime) {
        // Finds the first state, from newest to oldest, that is not later than the render time.
        // The entry just before it is the later end of the pair.
        int i = 0;
        while (i < m_TimestampCount &&
               m_BufferedState[static_cast<size_t>(i)].timestamp > renderTime)
            ++i;
        // Every kept state is later than the render time, so the oldest one has to serve.
        if (i == m_TimestampCount) i = m_TimestampCount - 1;
        const State& older = m_BufferedState[static_cast<size_t>(i)];
        const State& newer = m_BufferedState[static_cast<size_t>(std::max(i - 1, 0))];
        double span = newer.timestamp - older.timestamp;
        // With states at 10.0 and 10.1 and a render time of 10.025, t is 0.25, a quarter of the
        // way from older to newer. With a single state both ends are the same and the span is 0;
        // the threshold avoids that division and gives t = 0.
        float t = span > 0.0001 ? static_cast<float>((renderTime - older.timestamp) / span) : 0.0f;
        node()->SetPosition(Vec3::Lerp(older.pos, newer.pos, t));
    } else {
        // No extrapolation past the newest state.
        node()->SetPosition(newest.pos);
    }
}

// --- footsteps ---

void PlayerNetwork::UpdateFootsteps(int movementState) {
    receivedMovementState = movementState;
    // The repeating step timer is not cancelled at death and may start the sound again, so it is
    // silenced on every frame.
    if (playerKilled) {
        sf::AudioSource* source = FootstepSource();
        if (source && source->isPlaying()) source->Stop();
        return;
    }
    // The timer restarts only on a change of state. Restarting it each frame would keep pushing
    // the first step 0.09 seconds ahead, and none would sound.
    if (movementState != movementStateLocal) {
        movementStateLocal = movementState;
        PlayWalkingSound();
    }
}

// Seconds between steps, as stride length over speed: 3.5 units on the ground, 2.5 on a ladder. A
// walking speed of 7 gives a step every 0.5 seconds. Zero means no steps, as for any other
// movement state or without a controller.
float PlayerNetwork::FootstepInterval(int movementState) const {
    if (!fpsController) return 0;
    float speed = movementState == MoveWalking      ? fpsController->walkSpeed
                  : movementState == MoveSlowSprint ? fpsController->runSpeed
                  : movementState == MoveLadder     ? fpsController->ladderSpeed
                                                    : 0.0f;
    // Written as a negation so that a NaN speed is turned away along with zero and negative ones.
    if (!(speed > 0)) return 0;
    return (movementState == MoveLadder ? 2.5f : 3.5f) / speed;
}

void PlayerNetwork::PlayWalkingSound() {
    // Cancelled first, so that the old rhythm does not run on beside the new one, and so that an
    // interval of 0 leaves silence.
    CancelInvoke("PlayWalkingSoundInvoke");
    stepLength = FootstepInterval(movementStateLocal);
    if (stepLength > 0) InvokeRepeating("PlayWalkingSoundInvoke", 0.09f, stepLength);
}

sf::AudioSource* PlayerNetwork::FootstepSource() const {
    return walkingAudio ? walkingAudio->GetComponent<sf::AudioSource>() : nullptr;
}

std::shared_ptr<sf::AudioClip> PlayerNetwork::RandomClip(
    const std::vector<std::shared_ptr<sf::AudioClip>>& clips) {
    // An empty list gives a null clip and keeps the index below from reaching into nothing.
    if (clips.empty()) return nullptr;
    int index = random().Range(0, static_cast<int>(clips.size()));
    return clips[static_cast<size_t>(index)];
}

void PlayerNetwork::PlayWalkingSoundInvoke() {
    sf::AudioSource* source = FootstepSource();
    if (!source) return;
    source->Stop();
    // The controller's flag speaks for the local player, the animation's for remote copies, where
    // InterpolatePosition sets it. Standing still only skips the sound; the timer runs on, so
    // steps resume without a new start.
    bool moving = (fpsController && fpsController->isMoving) ||
                  (soldierAnimation && soldierAnimation->isMoving);
    if (!moving) return;
    if (movementStateLocal == MoveLadder) {
        source->clip = RandomClip(ladderSounds);
    } else if (movementStateLocal == MoveWalking &&
               !(fpsController && fpsController->isCrouching)) {
        source->clip = RandomClip(walkingSounds);
    }
    // In other states the clip loaded last plays again.
    source->Play();
}
