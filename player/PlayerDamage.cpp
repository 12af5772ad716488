// Hits on a player: the shooter's friendly-fire filter, the damage call every client receives
// (who may send what is checked here, since the master acts on it), the amount of a hit, bot
// hits and explosions. Only the master lowers "PlayerHP"; the death is in PlayerDeath.cpp.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "player/BotKiller.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerRoster.h"
#include "weapons/FPSController.h"
#include "weapons/FPSWeapon.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace {
// Body part code of fall damage, sent by the victim's own client.
constexpr int kFallBodyPart = -35;
// Direction code of a hit from behind (explosions).
constexpr int kFromBehind = 2;
// No hit deals more: a raw amount is cut here before its sign is dropped.
constexpr int kMaxRawDamage = 100000;
// The victim's own client damps its input for a moment after a hit.
constexpr float kHitSlowDown = 0.5f;

int ClampedHp(int64_t hp) {
    return static_cast<int>(std::clamp<int64_t>(hp, INT_MIN, INT_MAX));
}
}  // namespace

// --- on the client that caused the damage ---

void PlayerNetwork::ApplyDamage(DamageRecord record) {
    if (playerKilled) return;
    GameSettings& gs = GameSettings::Get();
    if (playerTeam == gs.ourTeam && !isLocal() && gs.currentGameMode != net::ModeFfa) return;
    sf::NetworkClient* client = Client();
    sf::NetworkIdentity* identity = Identity();
    if (!client || !identity || !client->inRoom()) return;
    client->Rpc(identity->id(), net::DamageRemote, sf::RpcTarget::All,
                {sf::Value(std::vector<int32_t>(record.begin(), record.end())),
                 sf::Value(int32_t(client->localNumber()))});
}

// --- on every client ---

std::string PlayerNetwork::DamageRefusal(const std::vector<int32_t>& record, int attackerNumber,
                                         int sender) const {
    if (record.size() != 3) return "a damage record holds three numbers";
    // Calls made on this client by name are the game's own.
    if (sender == 0) return {};
    sf::NetworkClient* client = Client();
    sf::NetworkIdentity* identity = Identity();
    if (!client || !identity) return "no network object";
    const bool fromMaster = sender == client->masterClientNumber();
    const bool fromOwner = sender == identity->ownerNumber();
    const int bodyPart = record[1];
    const PlayerWeapons* weapons = LoadoutFor(attackerNumber);
    const int count = weapons ? static_cast<int>(weapons->totalWeapons.size()) : 0;
    // Outside the loadout the first number is an amount, not a weapon.
    const bool raw = record[0] < 0 || record[0] >= count;
    if (bodyPart == kFallBodyPart) {
        if (!fromOwner) return "a fall comes only from the victim's own client";
        if (attackerNumber != sender) return "the attacker is not the sender";
        return {};
    }
    // Bots are the master's objects: their shots carry raw amounts and bot codes.
    if (fromMaster && raw) return {};
    if (attackerNumber != sender) return "the attacker is not the sender";
    if (raw) return "a raw amount from a player's shot";
    if (bodyPart < 0 || bodyPart > 2) return "no such body part";
    const sf::NetPlayer* attacker = client->FindPlayer(attackerNumber);
    int attackerTeam = attacker ? props::IntOr(attacker->properties, net::Team, TeamNone) : 0;
    const sf::NetPlayer* owner = client->FindPlayer(identity->ownerNumber());
    int victimTeam = owner ? props::IntOr(owner->properties, net::Team, TeamNone) : TeamNone;
    std::string mode = props::StringOr(client->roomProperties(), net::GameMode, "");
    if (attackerTeam == victimTeam && attackerNumber != identity->ownerNumber() &&
        mode != net::ModeFfa)
        return "a team-mate's hit";
    return {};
}

void PlayerNetwork::DamageRemote(std::vector<int32_t> record, int attackerNumber,
                                 const sf::CallInfo& call) {
    if (std::string why = DamageRefusal(record, attackerNumber, call.sender); !why.empty()) {
        Reject(net::DamageRemote, call.sender, why);
        return;
    }
    HitFeedback(record[2]);
    if (playerKilled) return;
    sf::NetworkClient* client = Client();
    if (!client) return;
    if (attackerNumber == client->localNumber()) {
        PlayerNetwork* me = OwnedBy(context(), client->localNumber());
        FPSWeapon* weapon =
            me && me->playerWeapons ? me->playerWeapons->currentSelectedWeapon.Get() : nullptr;
        lastWeaponName = weapon ? weapon->weaponName : std::string();
        lastBodyPart = record[1];
    }
    if (client->isMasterClient())
        LowerHitPoints(GetDMG(record[0], record[1], attackerNumber), 100, attackerNumber);
}

const PlayerWeapons* PlayerNetwork::LoadoutFor(int attackerNumber) const {
    // The teams' tables differ at several indexes: the weapon is the attacker's.
    const PlayerNetwork* attacker =
        attackerNumber > 0 ? OwnedBy(context(), attackerNumber) : nullptr;
    return attacker && attacker->playerWeapons ? attacker->playerWeapons.Get()
                                               : playerWeapons.Get();
}

int PlayerNetwork::GetDMG(int weaponIndex, int bodyPart, int attackerNumber) const {
    const PlayerWeapons* weapons = LoadoutFor(attackerNumber);
    const int count = weapons ? static_cast<int>(weapons->totalWeapons.size()) : 0;
    if (weaponIndex < 0 || weaponIndex >= count)
        return std::abs(std::clamp(weaponIndex, -kMaxRawDamage, kMaxRawDamage));
    const WeaponSet& entry = weapons->totalWeapons[static_cast<size_t>(weaponIndex)];
    int dmg = bodyPart == 0   ? entry.headDamage
              : bodyPart == 1 ? entry.torsoDamage
                              : entry.limbsDamage;
    // Each pellet of a shotgun is a hit of its own.
    if (entry.fireType == FireType::Shotgun) dmg /= 6;
    return dmg;
}

void PlayerNetwork::HitFeedback(int direction) {
    if (isLocal()) {
        if (PlayerRoster* roster = context().InstanceSlot<PlayerRoster>())
            roster->DoHitDetector(direction);
        if (fpsController) fpsController->fallSlowDown = kHitSlowDown;
        PlayHitSound();
    } else if (SoldierAnimation* body = soldierAnimation.Get()) {
        body->DoHitMovement();
    }
}

void PlayerNetwork::LowerHitPoints(int dmg, int absentHp, int killerNumber) {
    sf::NetworkClient* client = Client();
    const sf::NetPlayer* owner = Owner();
    if (!client || !client->isMasterClient() || !owner) return;
    auto hp = props::Int(owner->properties, net::PlayerHP);
    int left = hp ? ClampedHp(int64_t(*hp) - dmg) : absentHp;
    client->SetPlayerProperties(owner->number, {{net::PlayerHP, sf::Value(int32_t(left))}});
    if (left > 0) return;
    // Set before the call goes out, so that later hits on this client stop at the dead check:
    // one death, one KillPlayer.
    playerKilled = true;
    client->Rpc(Identity()->id(), net::KillPlayer, sf::RpcTarget::All,
                {sf::Value(int32_t(killerNumber))});
}

void PlayerNetwork::DamageRemoteBot(DamageRecord record, const std::string& botName, int botTeam,
                                    const std::string& botWeaponName) {
    sf::NetworkClient* client = Client();
    if (!client || !client->isMasterClient()) return;
    HitFeedback(record[2]);
    if (playerKilled) return;
    const sf::NetPlayer* owner = Owner();
    if (!owner) return;
    int hp = props::IntOr(owner->properties, net::PlayerHP, 100);
    int left = ClampedHp(int64_t(hp) - GetDMG(record[0], record[1]));
    client->SetPlayerProperties(owner->number, {{net::PlayerHP, sf::Value(int32_t(left))}});
    if (left > 0) return;
    if (PlayerRoster* roster = context().InstanceSlot<PlayerRoster>())
        roster->PostActivityRemoteWeapons("  " + botName, "          " + botWeaponName,
                                          node()->name, botTeam,
                                          props::IntOr(owner->properties, net::Team, TeamNone));
    for (BotKiller* bot : context().world.FindComponents<BotKiller>())
        if (bot->BotName() == botName) {
            bot->KilledPlayer();
            break;
        }
    playerKilled = true;
    client->Rpc(Identity()->id(), net::KillPlayer, sf::RpcTarget::All,
                {sf::Value(int32_t(client->localNumber()))});
}

// --- explosions, called on every client for each player object in the zone ---

void PlayerNetwork::ExplosionDamage(int killerNumber, int dmg, int absentHp, const char* weapon,
                                    bool everyClientRecords) {
    HitFeedback(kFromBehind);
    if (playerKilled) return;
    sf::NetworkClient* client = Client();
    if (!client) return;
    if (everyClientRecords || killerNumber == client->localNumber()) {
        lastBodyPart = 2;
        lastWeaponName = weapon;
    }
    if (client->isMasterClient()) LowerHitPoints(dmg, absentHp, killerNumber);
}

void PlayerNetwork::BombDmg(int killerNumber) {
    ExplosionDamage(killerNumber, 101, -1, "GRENADE", false);
}
void PlayerNetwork::BombDmgLong(int killerNumber) {
    ExplosionDamage(killerNumber, 33, 67, "GRENADE", false);
}
// A bomb kill is the victim's own death: nobody is credited.
void PlayerNetwork::C4Dmg() {
    ExplosionDamage(Owner() ? Owner()->number : 0, 101, -1, "C4", true);
}
void PlayerNetwork::C4DmgLong() {
    ExplosionDamage(Owner() ? Owner()->number : 0, 33, 67, "C4", true);
}

void PlayerNetwork::PlayHitSound() {
    sf::AudioSource* source = playerAudio ? playerAudio->GetComponent<sf::AudioSource>() : nullptr;
    if (!source) return;
    source->Stop();
    if (source->clip != hitSound) source->clip = hitSound;
    source->Play();
}

void PlayerNetwork::AddKill() {
    sf::NetworkClient* client = Client();
    const sf::NetPlayer* owner = Owner();
    if (!client || !owner) return;
    client->SetPlayerProperties(
        owner->number,
        {{net::Kills, sf::Value(int32_t(props::Incremented(owner->properties, net::Kills)))}});
}
