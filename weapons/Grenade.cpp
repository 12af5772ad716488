// The thrown grenade's fuse, explosion and zones (see Grenade.h).
#include "weapons/Grenade.h"

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "player/PlayerNetwork.h"
#include "weapons/ExplosionZone.h"
#include "weapons/GrenadeTemplates.h"

namespace {
// Bots are tagged by team: "Ai" team 1, "AiTr" team 2.
int BotTeam(const sf::Node& node) {
    if (node.tag == "Ai") return 1;
    if (node.tag == "AiTr") return 2;
    // Zero doubles as "not a bot": Explode uses it to tell bots from other nodes.
    return 0;
}
}  // namespace

Grenade::Grenade() {
    // Awake schedules BombFalse by its name, so the name registered here and the one passed to
    // Invoke must stay the same.
    Method("BombFalse", &Grenade::BombFalse);
}

void Grenade::Awake() {
    if (sf::Image* mark = GrenadeUI.Get()) mark->node()->SetActive(true);
    if (sf::MeshRenderer* mesh = GrenadeTp.Get()) mesh->node()->SetActive(true);
    if (!rb) rb = node()->GetComponent<sf::Rigidbody>();
    Invoke("BombFalse", kMarkerSeconds);
}

void Grenade::BombFalse() {
    if (sf::Image* mark = GrenadeUI.Get()) mark->node()->SetActive(false);
    if (sf::MeshRenderer* mesh = GrenadeTp.Get()) mesh->node()->SetActive(false);
}

void Grenade::Update() {
    sf::Physics::IgnoreLayerCollision(kGrenadeLayer, kThrownLayer);
    timeLeft -= time().deltaTime();
    if (timeLeft <= 0) Explode();
}

// The team is read from the copy's exact name, so renaming a template or its copies changes who is
// hurt. In "TDM", "Grenade2(Clone)" gives false for team 2 and true for team 1; a plain
// "Grenade(Clone)" matches neither name and hurts both.
bool Grenade::Hurts(const std::string& grenadeName, const std::string& mode, int team) {
    if (mode != net::ModeTdm && mode != net::ModeNormal) return true;
    if (grenadeName == GrenadeTemplateFor(1) + "(Clone)") return team != 1;
    if (grenadeName == GrenadeTemplateFor(2) + "(Clone)") return team != 2;
    return true;
}

bool Grenade::HurtsTeam(int team) const {
    return Hurts(node()->name, GameSettings::Get().currentGameMode, team);
}

// Runs when the fuse reaches zero. The flag lets the effect, the damage and the removal happen
// once, while the node itself lives on for another 1.68 seconds.
void Grenade::Explode() {
    sf::Vec3 at = node()->position();
    if (!exploded_) {
        exploded_ = true;
        if (sf::Node* effect =
                context().templates.Instantiate(particleEffect, at, sf::Quat::identity()))
            context().world.Destroy(effect, kEffectSeconds);
        if (sf::Rigidbody* body = rb.Get()) body->Stop();

        ArroundNear = CollidersWithin(at, kNearRadius);
        Arround = CollidersWithin(at, kFarRadius);
        auto isBot = [](const sf::Node& n) { return BotTeam(n) != 0; };
        // The two lists overlap, since whatever lies within 6 units also lies within 12. A bot 4
        // units away is therefore in both and is dealt 101 and then 33; one at 9 units is only in
        // the outer list and is dealt 33.
        ForEachVictim(
            ArroundNear, isBot, [&](PlayerNetwork& p) { AreaOfEffectDamage(p); },
            [&](sf::Node& bot) { DamageBot(bot, BotTeam(bot), kBotNearDamage); });
        ForEachVictim(
            Arround, isBot, [&](PlayerNetwork& p) { AreaOfEffectLongDamage(p); },
            [&](sf::Node& bot) { DamageBot(bot, BotTeam(bot), kBotFarDamage); });
        // Removed whether or not anything was near: a grenade alone in the air would
        // otherwise go off again and again.
        context().world.Destroy(node(), kRemoveAfter);
    }
    timeLeft = kAfterExplosion;
}

// Only the thrower's number is passed on; the amount of damage is decided in the player object.
void Grenade::AreaOfEffectDamage(PlayerNetwork& player) {
    if (HurtsTeam(player.playerTeam)) player.BombDmg(kilrID);
}

void Grenade::AreaOfEffectLongDamage(PlayerNetwork& player) {
    if (HurtsTeam(player.playerTeam)) player.BombDmgLong(kilrID);
}

// The bot's component is found by the method it offers rather than by its type, so this code needs
// no bot class. The return after the first match keeps a bot with several such components from
// being hurt more than once per zone.
void Grenade::DamageBot(sf::Node& bot, int team, int amount) {
    if (!HurtsTeam(team)) return;
    for (sf::Component* c : bot.components())
        if (c->HasMethod(net::AiDamage)) {
            c->CallMethod(net::AiDamage, {{amount, std::string("GRENADE")}});
            return;
        }
}
