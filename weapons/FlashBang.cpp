// The thrown flashbang's fuse and blind test (see FlashBang.h).
#include "weapons/FlashBang.h"

#include <set>

#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/PlayerNetwork.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/GrenadeTemplates.h"
#include "weapons/PlayerWeapons.h"

namespace {
// Height of the eye over a player's feet when the player has no camera.
constexpr float kEyeHeight = 1.6f;

// Climbs the parents, so `root` itself counts as under it. A null on either side gives false, and
// a missing viewer therefore excuses no collider.
bool IsUnder(const sf::Node* node, const sf::Node* root) {
    for (; node && root; node = node->parent())
        if (node == root) return true;
    return false;
}

// Whether anything but the viewer's and the flashbang's own colliders lies between.
bool LineClear(sf::Vec3 from, sf::Vec3 to, const sf::Node* viewer, const sf::Node* flashNode) {
    sf::Vec3 along = to - from;
    float length = along.magnitude();
    if (!(length > 0)) return true;
    // All hits are needed, not just the nearest: an ignored collider of the viewer or the
    // flashbang may lie in front of a wall that does block.
    for (const sf::RaycastHit& hit : sf::Physics::RaycastAll(
             from, along, length, sf::Layers::kDefaultRaycast, sf::TriggerQuery::Ignore)) {
        const sf::Node* n = hit.collider ? hit.collider->node() : hit.node;
        if (IsUnder(n, viewer) || IsUnder(n, flashNode)) continue;
        return false;
    }
    return true;
}
}  // namespace

FlashBang::FlashBang() {
    // Registers the name that Awake passes to Invoke.
    Method("FlashFalse", &FlashBang::FlashFalse);
}

void FlashBang::Awake() {
    if (!rb) rb = node()->GetComponent<sf::Rigidbody>();
    if (sf::MeshRenderer* mesh = FlashTP.Get()) mesh->node()->SetActive(true);
    if (sf::MeshRenderer* mesh = FlashDw.Get()) mesh->node()->SetActive(true);
    Invoke("FlashFalse", kMarkerSeconds);
}

void FlashBang::FlashFalse() {
    if (sf::MeshRenderer* mesh = FlashTP.Get()) mesh->node()->SetActive(false);
    if (sf::MeshRenderer* mesh = FlashDw.Get()) mesh->node()->SetActive(false);
}

void FlashBang::Update() {
    sf::Physics::IgnoreLayerCollision(kFlashLayer, kThrownLayer);
    timeLeft -= time().deltaTime();
    if (timeLeft <= 0) GoOff();
}

void FlashBang::GoOff() {
    // The node outlives the burst by kRemoveAfter and keeps updating, so the flag stops a second
    // burst. The timer reset below, 2.25 seconds against 1.1, also outlasts the node.
    if (!exploded_) {
        exploded_ = true;
        sf::Vec3 at = node()->position();
        if (sf::Node* effect =
                context().templates.Instantiate(particleEffect, at, sf::Quat::identity()))
            context().world.Destroy(effect, kEffectSeconds);
        if (sf::Rigidbody* body = rb.Get()) body->Stop();
        Arround.clear();
        // A player with several colliders in the sphere appears several times; the set lets only
        // the first one run the blind test.
        std::set<const PlayerNetwork*> done;
        for (sf::Collider* c : sf::Physics::OverlapSphere(at, kRadius)) {
            Arround.push_back(c);
            PlayerNetwork* player = c->node()->GetComponentInParent<PlayerNetwork>();
            if (player && done.insert(player).second) AreaOfEffectLongDamage(*player);
        }
        // Removed whether or not anything was near, so that it goes off only once.
        context().world.Destroy(node(), kRemoveAfter);
    }
    timeLeft = kAfterFlash;
}

// The offsets follow the world's axes and ignore how the flashbang has tumbled. The three side
// points sit half a unit higher, so a low obstacle that hides the flash itself may still leave one
// line open.
void FlashBang::LineStarts(sf::Vec3 g, sf::Vec3 out[4]) {
    out[0] = g;
    out[1] = g + sf::Vec3(0.75f, 0.5f, 0);
    out[2] = g + sf::Vec3(-0.75f, 0.5f, 0);
    out[3] = g + sf::Vec3(0, 0.5f, -0.75f);
}

bool FlashBang::Sees(sf::Vec3 flash, sf::Vec3 eye, sf::Vec3 forward, const sf::Node* viewer,
                     const sf::Node* flashNode) {
    // The angle lies between the view direction and the direction to the flash: 90 degrees,
    // straight to the side, passes, while exactly 110 fails. This cheap test comes first and
    // spares the raycasts.
    if (!(sf::Vec3::Angle(forward, flash - eye) < kBlindAngle)) return false;
    sf::Vec3 starts[4];
    LineStarts(flash, starts);
    for (const sf::Vec3& from : starts)
        if (LineClear(from, eye, viewer, flashNode)) return true;
    return false;
}

void FlashBang::AreaOfEffectLongDamage(PlayerNetwork& player) {
    // A player whose `fbes` is empty or of another type is skipped.
    auto* effect = dynamic_cast<FlashbangEffectScript*>(player.fbes.Get());
    if (!effect) return;
    sf::Node* body = player.node();
    // The eye and the way it looks: the first-person camera's, as the player sees.
    sf::Vec3 eye = body->position() + sf::Vec3(0, kEyeHeight, 0);
    sf::Vec3 forward = body->forward();
    if (PlayerWeapons* weapons = player.playerWeapons.Get())
        if (sf::Node* camera = weapons->playerCamera.Get()) {
            eye = camera->position();
            forward = camera->forward();
        }
    // This only ever sets the flag; a failed test leaves an earlier blinding untouched. Passing
    // `body` as the viewer keeps the player's own colliders from blocking the line.
    if (Sees(node()->position(), eye, forward, body, node())) effect->isBlinded = true;
}
