// Builder of the player object: a capsule with its feet at the node, the first-person view at
// eye height, a 1.8-unit soldier model per team and hit boxes around it. Its tuning numbers
// (capsule, eye height, throw, sounds, hit boxes) come from the content's template tuning.
#include "player/PlayerTemplate.h"

#include <memory>
#include <string>
#include <vector>

#include "content/src/ContentFiles.h"
#include "content/src/TemplateTuning.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Meshes.h"
#include "platform/render/Models.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCanvas.h"
#include "player/PlayerNetwork.h"
#include "weapons/C4TerroristOn.h"
#include "weapons/FPSController.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/FlashbangEffectScript.h"
#include "weapons/LoadoutTemplate.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"
#include "weapons/SoldierDeath.h"
#include "weapons/TemplateParts.h"

using sf::Node;
using sf::Vec3;
using template_parts::Child;
using template_parts::Part;
using template_parts::SharedMaterial;
using template_parts::SpatialSource;

namespace {

// One team's first-person set: the loadout, its camera with the pitch look, and the weapon
// holder with the team's view models; the third-person models go into the body's hand.
Node* FirstPersonSet(sf::Context& ctx, Node* root, const char* name, const char* cameraName,
                     const sf::content::PlayerTuning& tuning, Node* body, int team) {
    // The set's origin is the eye point above the feet, so the camera and everything under it take
    // their height from this one offset.
    Node* set = Child(ctx, root, name, {0, tuning.eyeHeight, 0}, false);
    auto* weapons = set->AddComponent<PlayerWeapons>();
    Node* camera = Child(ctx, set, cameraName);
    // Both teams' cameras carry this tag, so the tag alone does not tell the two sets apart.
    camera->tag = "MainCamera";
    // The view models hang about 0.35 ahead of the camera, so a near plane at or beyond that
    // distance would cut them away.
    camera->AddComponent<sf::Camera>()->nearClipPlane = tuning.cameraNearClip;
    // This look takes only the vertical mouse axis; the one BuildPlayer puts on the root takes the
    // horizontal one. Pitch therefore tilts the camera and the weapon, while the capsule and the
    // hit boxes under the root stay upright.
    camera->AddComponent<FPSMouseLook>()->axes = RotationAxes::MouseY;
    Node* holder = Child(ctx, camera, "WeaponHolder", {0.22f, -0.25f, 0.35f});
    weapons->firstPersonAudioSource = holder->AddComponent<sf::AudioSource>();
    // This source hangs on the third-person body at 1.4 above the feet, not under the camera, so
    // shots heard by others come from the soldier they see.
    weapons->thirdPersonAudioSource =
        SpatialSource(Child(ctx, body, "WeaponAudio", {0, 1.4f, 0.3f}), tuning.soundMinDistance);
    weapons->thirdPersonAudioSource->maxDistance = tuning.soundMaxDistance;
    weapons->playerCamera = camera;
    // The lookup relies on the node name that ThirdPersonBody gives the model, so the two strings
    // must change together and the body must be built before this call.
    BuildLoadout(ctx, *weapons, holder, body->FindDescendant("Soldier"), team);
    return set;
}

// One team's third-person body: the soldier model in the team's uniform.
Node* ThirdPersonBody(sf::Context& ctx, Node* root, const char* name, const char* uniform,
                      sf::Color color) {
    Node* body = Child(ctx, root, name, {}, false);
    auto* animation = body->AddComponent<SoldierAnimation>();
    Node* soldier =
        sf::Models::BuildSoldier(ctx, "Soldier", SharedMaterial(ctx, uniform, color),
                                 SharedMaterial(ctx, "Player/Skin", {0.8f, 0.62f, 0.5f, 1}));
    // BuildSoldier is given no parent, so the model is hung under the body here, which is also
    // what lets FirstPersonSet find it as a descendant.
    soldier->SetParent(body, false);
    AddSoldierBodyClips(ctx, soldier, *animation);
    AddSoldierFireClips(ctx, soldier, *animation);
    AddSoldierDeathClips(ctx, soldier);
    return body;
}

// A small box worn on the back (the defuse kit, the bomb).
Node* WornBox(sf::Context& ctx, Node* root, const char* name, const char* material,
              sf::Color color) {
    // The offset is measured from the player's feet: 1.15 up and 0.22 behind. BuildPlayer
    // afterwards moves the box onto a spine.
    Node* n = Child(ctx, root, name, {0, 1.15f, -0.22f}, false);
    Part(ctx, n, "Mesh", sf::Meshes::Box(), SharedMaterial(ctx, material, color), {},
         {0.3f, 0.22f, 0.1f});
    return n;
}

// The faint red light on the bomb a carrier wears.
void CarriedBombLight(sf::Context& ctx, Node* box) {
    Node* point = Child(ctx, box, "C4Point", {0.08f, 0.12f, -0.05f}, false);
    auto* light = point->AddComponent<sf::Light>();
    light->type = sf::LightType::Point;
    light->color = {1, 0.1f, 0.05f, 1};
    light->intensity = 2;
    // A range of 0 lights nothing whatever the intensity; the node is handed to C4TerroristOn
    // below as its fadeLight.
    light->range = 0;
    box->AddComponent<C4TerroristOn>()->fadeLight = point;
}

// The player's clips, decoded once per device from the content's sounds folder.
struct PlayerSounds {
    // Means that loading has been tried, not that each clip was found.
    bool loaded = false;
    std::shared_ptr<sf::AudioClip> hit;
    // These lists hold only clips that decoded, so they have no null entries but may be short or
    // empty; hit and flashbang may be null.
    std::vector<std::shared_ptr<sf::AudioClip>> steps, ladder;
    std::shared_ptr<sf::AudioClip> flashbang;
};

// Returns null, with a warning in the log, when the file is absent or cannot be decoded. An absent
// file skips the decoder, so the warning then ends after the clip's name with no error text.
std::shared_ptr<sf::AudioClip> LoadClip(sf::Context& ctx, const std::string& name) {
    auto bytes = sf::content::ReadContentFile("sounds/" + name + ".wav");
    std::string error;
    auto clip = bytes ? sf::AudioClip::Decode(name, *bytes, &error) : nullptr;
    if (!clip) ctx.log.Warning("Player template: no sound " + name + " " + error);
    return clip;
}

// The name label over a remote copy: a text with its shadow on a screen-space canvas of the
// object's own, placed each frame in canvas units above the head (PlayerNetwork).
void NameLabel(sf::Context& ctx, Node* root, PlayerNetwork& pn) {
    Node* canvas = Child(ctx, root, "NameLabelCanvas");
    canvas->AddComponent<sf::UiCanvas>();
    Node* label = Child(ctx, canvas, "NameLabel", {}, false);
    auto* rect = label->AddComponent<sf::RectTransform>();
    // Equal anchors keep the label at its fixed size and make its position count from one corner
    // of the canvas.
    rect->anchorMin = rect->anchorMax = {0, 0};
    // The pivot is the middle of the lower edge, so the label stands centred on the point it is
    // placed at: at (400, 300) it covers x from 280 to 520 and y from 300 to 322.
    rect->pivot = {0.5f, 0};
    rect->sizeDelta = {240, 22};
    // Makes one text that fills the label: the anchors stretch it over the parent, the zero
    // sizeDelta adds no margin, and the shift moves the whole rectangle without resizing it.
    auto text = [&](const char* name, sf::Vec2 shift, sf::Color color) {
        Node* n = Child(ctx, label, name);
        auto* r = n->AddComponent<sf::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        r->anchoredPosition = shift;
        auto* t = n->AddComponent<sf::Text>();
        t->fontSize = 15;
        t->fontStyle = sf::FontStyle::Bold;
        t->alignment = sf::TextAnchor::MiddleCenter;
        t->wordWrap = false;
        // With rich text off, a player name that contains markup is shown as typed and cannot
        // restyle the label.
        t->richText = false;
        t->color = color;
        return t;
    };
    // The shadow is a separate text one unit aside and down, so a new name has to be written to
    // both. It is created first, which puts it before the main text among the label's children.
    pn.nameLabelShadow = text("Shadow", {1, -1}, {0, 0, 0, 0.85f});
    pn.nameLabel = text("Text", {0, 0}, {1, 1, 1, 1});
    pn.nameLabelTransform = label;
}

// The clips live in the context's record, so later players built in the same context reuse them.
// The flag is set before loading, so a missing file is warned about once and not tried again for
// each player.
const PlayerSounds& Sounds(sf::Context& ctx) {
    PlayerSounds& sounds = ctx.Record<PlayerSounds>();
    if (sounds.loaded) return sounds;
    sounds.loaded = true;
    sounds.hit = LoadClip(ctx, "hit");
    // A clip that fails to load is left out: with step2 missing, the list has three entries and
    // index 1 is step3.
    for (const char* name : {"step1", "step2", "step3", "step4"})
        if (auto clip = LoadClip(ctx, name)) sounds.steps.push_back(clip);
    for (const char* name : {"ladder1", "ladder2"})
        if (auto clip = LoadClip(ctx, name)) sounds.ladder.push_back(clip);
    sounds.flashbang = LoadClip(ctx, "flashbang");
    return sounds;
}

sf::AudioSource* SoundSource(sf::Context& ctx, Node* root, const char* name, Vec3 local,
                             const sf::content::PlayerTuning& tuning) {
    // The minimum distance is passed to SpatialSource and the maximum is set afterwards, as for
    // the third-person weapon source, so both kinds of sound fade over the same tuned distances.
    auto* source = SpatialSource(Child(ctx, root, name, local), tuning.soundMinDistance);
    source->maxDistance = tuning.soundMaxDistance;
    return source;
}

template <typename C>
C* HitBoxCollider(sf::Context& ctx, Node* parent, const char* name, Vec3 local) {
    Node* n = Child(ctx, parent, name, local);
    auto* c = n->AddComponent<C>();
    // A trigger does not block movement, so boxes that overlap the player's own capsule do not
    // push against it.
    c->isTrigger = true;
    // Off until the spawn protection of a remote copy ends; never on for the local copy.
    c->SetEnabled(false);
    // The collider is returned because its size is still unset: the caller gives a sphere its
    // radius and a box its size.
    return c;
}

}  // namespace

// Builds the whole object and fills PlayerNetwork's references as it goes. The order matters where
// one part looks inside another: bodies before first-person sets, sets before the camera lookups,
// and worn boxes before they move to the spines.
Node* BuildPlayer(sf::Context& ctx) {
    const sf::content::PlayerTuning& tuning = sf::content::GameTemplateTuning(ctx.log).player;
    Node* root = ctx.world.CreateNode(kPlayerTemplateName);
    auto* capsule = root->AddComponent<sf::CharacterController>();
    capsule->height = tuning.capsuleHeight;
    capsule->radius = tuning.capsuleRadius;
    // Raising the centre by half the height puts the capsule's bottom at the node: a height of 1.8
    // gives a centre at 0.9 and a span from 0 to 1.8.
    capsule->center = {0, tuning.capsuleHeight / 2, 0};
    capsule->slopeLimit = tuning.slopeLimit;
    capsule->stepOffset = tuning.stepOffset;
    capsule->skinWidth = tuning.skinWidth;
    root->AddComponent<sf::NetworkIdentity>();
    auto* pn = root->AddComponent<PlayerNetwork>();
    auto* movement = root->AddComponent<FPSController>();
    root->AddComponent<FPSMouseLook>()->axes = RotationAxes::MouseX;

    pn->PlayerC =
        ThirdPersonBody(ctx, root, "PlayerC", "Player/CounterUniform", {0.25f, 0.36f, 0.52f, 1});
    pn->PlayerT =
        ThirdPersonBody(ctx, root, "PlayerT", "Player/TerorUniform", {0.55f, 0.45f, 0.3f, 1});
    // The last argument is the team number, 1 for the C set and 2 for the T set, and each set must
    // get the body of its own team.
    pn->WeaponC = FirstPersonSet(ctx, root, "WeaponC", "CameraC", tuning, pn->PlayerC.Get(), 1);
    pn->WeaponT = FirstPersonSet(ctx, root, "WeaponT", "CameraT", tuning, pn->PlayerT.Get(), 2);
    // The names must match those passed to FirstPersonSet above, where each camera is made a
    // direct child of its set.
    movement->playerCamCounter = pn->WeaponC->FindChild("CameraC");
    movement->playerCamTerror = pn->WeaponT->FindChild("CameraT");

    pn->Counter = Child(ctx, root, "Counter", {}, false);
    pn->Teror = Child(ctx, root, "Teror", {}, false);
    pn->CounterBox = WornBox(ctx, root, "CounterBox", "Player/DefuseKit", {0.2f, 0.3f, 0.2f, 1});
    pn->C4Box = WornBox(ctx, root, "C4Box", "Player/Bomb", {0.6f, 0.15f, 0.1f, 1});
    CarriedBombLight(ctx, pn->C4Box.Get());
    // Worn on the team's body, so that they fall with it.
    if (Node* spine = pn->PlayerC->FindDescendant("Spine2")) pn->CounterBox->SetParent(spine);
    // If the model has no node of this name, the box stays on the root where WornBox made it, and
    // the C4Box field remains valid either way.
    if (Node* spine = pn->PlayerT->FindDescendant("Spine2")) pn->C4Box->SetParent(spine);
    // This is the name of a template to throw, not a reference to the worn box above, although
    // that node has the same name.
    pn->C4Box4 = "C4Box";
    pn->ThrowPoint = Child(ctx, root, "ThrowPoint", tuning.throwPoint);
    pn->ForwardThrowForce = tuning.forwardThrowForce;
    pn->UpwardThrowForce = tuning.upwardThrowForce;
    pn->CameraFollow = Child(ctx, root, "CameraFollow", tuning.cameraFollow);

    NameLabel(ctx, root, *pn);

    // PlayerNetwork keeps the nodes rather than the sources, so code that plays a sound has to
    // fetch the source from the node. Hits sound from head height, footsteps from the feet.
    pn->playerAudio = SoundSource(ctx, root, "PlayerAudio", {0, 1.6f, 0}, tuning)->node();
    pn->walkingAudio = SoundSource(ctx, root, "WalkingAudio", {}, tuning)->node();
    const PlayerSounds& sounds = Sounds(ctx);
    // Only shared pointers are copied here, so all players of this context play the same decoded
    // clips.
    pn->hitSound = sounds.hit;
    pn->walkingSounds = sounds.steps;
    pn->ladderSounds = sounds.ladder;
    auto* flash = root->AddComponent<FlashbangEffectScript>();
    flash->FlashBang = sounds.flashbang;
    pn->fbes = flash;

    // The boxes hang under the root and not under the soldier's bones, so they follow the player's
    // position and turn but not the animated pose.
    Node* boxes = Child(ctx, root, "HitBoxes");
    auto* head = HitBoxCollider<sf::SphereCollider>(ctx, boxes, "Head", tuning.headPosition);
    head->radius = tuning.headRadius;
    auto* torso = HitBoxCollider<sf::BoxCollider>(ctx, boxes, "Torso", tuning.torsoPosition);
    torso->size = tuning.torsoSize;
    auto* legs = HitBoxCollider<sf::BoxCollider>(ctx, boxes, "Legs", tuning.legsPosition);
    legs->size = tuning.legsSize;
    auto* leftArm = HitBoxCollider<sf::BoxCollider>(ctx, boxes, "LeftArm", tuning.leftArmPosition);
    leftArm->size = tuning.leftArmSize;
    auto* rightArm =
        HitBoxCollider<sf::BoxCollider>(ctx, boxes, "RightArm", tuning.rightArmPosition);
    rightArm->size = tuning.rightArmSize;
    // The list a collider is in decides which body part a hit on it can be set up as; the legs and
    // both arms share the limbs list. A new hit box must join one of these lists to be reached
    // through them.
    pn->headHitBoxes = {head};
    pn->torsoHitBoxes = {torso};
    pn->limbsHitBoxes = {legs, leftArm, rightArm};
    return root;
}

// Registers the builder function without building a player. The static flag makes repeated calls
// harmless, since the registration is global and not tied to one context.
void RegisterPlayerTemplate() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    sf::Templates::RegisterGlobal(kPlayerTemplateName, BuildPlayer);
}
