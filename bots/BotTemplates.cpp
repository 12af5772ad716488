// Builders of the bot templates (see BotTemplates.h): capsule, navigation agent and BotAi on
// the root; the soldier body with its clips, the team's rifle in the hand with its muzzle flash,
// the spectator anchor and the sound sources below it. The tuning numbers come from the content's
// template tuning.
#include "bots/BotTemplates.h"

#include "bots/BotAi.h"
#include "bots/BotClips.h"
#include "content/src/TemplateTuning.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/nav/NavAgent.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Meshes.h"
#include "platform/render/Models.h"
#include "platform/render/WeaponModels.h"
#include "weapons/TemplateParts.h"

using sf::Node;
using sf::Vec3;
using template_parts::Child;
using template_parts::Part;
using template_parts::SharedMaterial;
using template_parts::SpatialSource;

namespace {

struct TeamLook {
    const char* name;
    const char* tag;
    const char* uniform;
    sf::Color uniformColor;
    const char* shot;
    const char* weapon;  // the weapon table's name of the rifle the bot holds
};

// Team A in navy, team B in desert tan: the two read apart at a glance.
const TeamLook kLooks[2] = {
    {kBotTemplateA, "Ai", "Bot/UniformA", {0.2f, 0.27f, 0.42f, 1}, "sounds/shot_m4a1.wav", "M4A1"},
    {kBotTemplateB, "AiTr", "Bot/UniformB", {0.6f, 0.5f, 0.32f, 1}, "sounds/shot_ak47.wav", "AK47"},
};

}  // namespace

Node* BuildBot(sf::Context& ctx, int team) {
    const TeamLook& look = kLooks[team == 2 ? 1 : 0];
    const sf::content::BotTuning& tuning = sf::content::GameTemplateTuning(ctx.log).bot;
    Node* root = ctx.world.CreateNode(look.name);
    root->tag = look.tag;
    root->AddComponent<sf::NetworkIdentity>();
    auto* capsule = root->AddComponent<sf::CapsuleCollider>();
    capsule->height = tuning.capsuleHeight;
    capsule->radius = tuning.capsuleRadius;
    capsule->center = {0, tuning.capsuleHeight / 2, 0};
    auto* agent = root->AddComponent<sf::NavAgent>();
    agent->speed = tuning.walkSpeed;
    agent->angularSpeed = tuning.angularSpeed;
    auto* bot = root->AddComponent<BotAi>();
    bot->nma = agent;
    agent->acceleration = bot->acceleration;

    Node* body =
        sf::Models::BuildSoldier(ctx, "Body", SharedMaterial(ctx, look.uniform, look.uniformColor),
                                 SharedMaterial(ctx, "Bot/Skin", {0.8f, 0.62f, 0.5f, 1}));
    body->SetParent(root, false);
    auto* clips = body->AddComponent<sf::ClipPlayer>();
    const BotClipSet& set = BotClips(ctx.log);
    bot->idle = clips->AddClip(set.idle)->name();
    bot->Walk = clips->AddClip(set.walk)->name();
    bot->crounc = clips->AddClip(set.crouch)->name();
    for (const auto& death : set.deaths)
        bot->die.push_back(clips->AddClip(death)->name());
    bot->animationController = clips;

    // The same third-person rifle the players' bodies hold.
    const sf::WeaponModels::WeaponLook* rifleLook = sf::WeaponModels::FindLook(look.weapon);
    Node* rifle = rifleLook ? sf::WeaponModels::BuildWeapon(ctx, *rifleLook, "Weapon", true)
                            : ctx.world.CreateNode("Weapon");
    sf::WeaponModels::HoldInHand(body, rifle);
    Node* muzzle = rifle->FindDescendant("Muzzle");
    if (!muzzle) muzzle = rifle;
    auto* flash = Part(ctx, muzzle, "MuzzleFlash", sf::Meshes::Quad(),
                       SharedMaterial(ctx, "Bot/MuzzleFlash", {1, 0.85f, 0.4f, 0.9f}, true),
                       {0, 0, 0.05f}, {0.18f, 0.18f, 0.18f});
    flash->visible = false;
    bot->muzzleFlash = flash;
    bot->muzzleFlashTransform = flash->node();
    bot->ShootAudio = SpatialSource(rifle, tuning.shootSoundMinDistance);
    bot->ShootSounds = look.shot;

    bot->walkingAudio =
        SpatialSource(Child(ctx, root, "WalkingAudio"), tuning.stepSoundMinDistance);
    bot->walkingSounds = "sounds/step1.wav";
    bot->DieAi = "sounds/death.wav";
    bot->CameraFollow = Child(ctx, root, "CameraFollow", tuning.cameraFollow);
    return root;
}

void RegisterBotTemplates() {
    sf::Templates::RegisterGlobal(kBotTemplateA, [](sf::Context& c) { return BuildBot(c, 1); });
    sf::Templates::RegisterGlobal(kBotTemplateB, [](sf::Context& c) { return BuildBot(c, 2); });
}
