// The small calls between the copies of a player object: the owner's weapon calls, the round
// winner from the master and the bomb defuse, each with the check of who may send it.
#include <cmath>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/engine/Context.h"
#include "platform/engine/LogThrottle.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/SphereCollider.h"
#include "player/PlayerNetwork.h"
#include "weapons/C4.h"
#include "weapons/PlayerWeapons.h"

namespace {
// A defuser stands in the bomb's zone; other clients see his copy a little behind (the copies
// trail the owner by their interpolation delay), so their check allows this much more.
constexpr float kDefuseReachSlack = 1.0f;
}  // namespace

// --- who sent it ---

void PlayerNetwork::Reject(const char* method, int sender, const std::string& why) {
    if (!rejectLog_) {
        sf::Context* ctx = &context();
        rejectLog_ = std::make_unique<sf::LogThrottle>(
            log(), [ctx] { return ctx->time.unscaledTimeAsDouble(); });
    }
    // One line per sender and call: a flood from one peer hides nobody else's.
    std::string kind = std::string(method) + " from " + std::to_string(sender);
    rejectLog_->Warning(kind, std::string("PlayerNetwork: ") + method + " from player " +
                                  std::to_string(sender) + " refused: " + why);
}

bool PlayerNetwork::FromOwner(const sf::CallInfo& call, const char* method) {
    sf::NetworkIdentity* identity = Identity();
    // Local calls (sender 0) and the owner's own "all" calls pass.
    if (call.sender == 0 || (identity && call.sender == identity->ownerNumber())) return true;
    Reject(method, call.sender, "not the owner");
    return false;
}

bool PlayerNetwork::FromMaster(const sf::CallInfo& call, const char* method) {
    sf::NetworkClient* client = Client();
    if (call.sender == 0 || (client && call.sender == client->masterClientNumber())) return true;
    Reject(method, call.sender, "not the master client");
    return false;
}

// --- weapon calls ---

void PlayerNetwork::SendOwnerCall(const char* method, bool toAll) {
    sf::NetworkClient* client = Client();
    sf::NetworkIdentity* identity = Identity();
    if (!client || !identity || !identity->isMine()) return;
    client->Rpc(identity->id(), method, toAll ? sf::RpcTarget::All : sf::RpcTarget::Others);
}

void PlayerNetwork::FireSingleRemote() {
    SendOwnerCall(net::FireRemoteRPC, false);
}
void PlayerNetwork::FireSingleRemoteC4Fire() {
    SendOwnerCall(net::FireRemoteRPCC4Fire, true);
}
void PlayerNetwork::FireSingleRemoteC4Idle() {
    SendOwnerCall(net::FireRemoteRPCC4Idle, false);
}
void PlayerNetwork::DoReload() {
    SendOwnerCall(net::DoReloadRemote, false);
}

void PlayerNetwork::FireRemoteRPC(const sf::CallInfo& call) {
    if (FromOwner(call, net::FireRemoteRPC) && playerWeapons && !isLocal())
        playerWeapons->FireRemote();
}
void PlayerNetwork::FireRemoteRPCC4Fire(const sf::CallInfo& call) {
    if (FromOwner(call, net::FireRemoteRPCC4Fire) && playerWeapons && !isLocal())
        playerWeapons->FireRemoteC4();
}
void PlayerNetwork::FireRemoteRPCC4Idle(const sf::CallInfo& call) {
    if (FromOwner(call, net::FireRemoteRPCC4Idle) && playerWeapons && !isLocal())
        playerWeapons->IdleRemoteC4();
}
void PlayerNetwork::DoReloadRemote(const sf::CallInfo& call) {
    if (FromOwner(call, net::DoReloadRemote) && playerWeapons && !isLocal())
        playerWeapons->ReloadRemoteSync();
}

// --- round winner ---

void PlayerNetwork::WonCounter() {
    SendOwnerCall(net::WonCT, true);
}
void PlayerNetwork::WonTeror() {
    SendOwnerCall(net::WonT, true);
}
void PlayerNetwork::WonCT(const sf::CallInfo& call) {
    if (FromMaster(call, net::WonCT)) GameSettings::Get().WinTeam = "Counter";
}
void PlayerNetwork::WonT(const sf::CallInfo& call) {
    if (FromMaster(call, net::WonT)) GameSettings::Get().WinTeam = "Terorist";
}

// --- bomb defuse ---

void PlayerNetwork::DiffuseC4() {
    SendOwnerCall(net::DiffuseC4Now, true);
}

void PlayerNetwork::DiffuseC4Now(const sf::CallInfo& call) {
    if (!FromOwner(call, net::DiffuseC4Now)) return;
    GameSettings& gs = GameSettings::Get();
    const sf::NetPlayer* owner = Owner();
    int team = owner ? props::IntOr(owner->properties, net::Team, TeamNone) : TeamNone;
    int hp = owner ? props::IntOr(owner->properties, net::PlayerHP, 0) : 0;
    std::string why;
    if (team != TeamA)
        why = "the defuser is not on team 1";
    else if (playerKilled || hp <= 0)
        why = "the defuser is dead";
    else if (!gs.C4on)
        why = "no bomb is planted";
    if (why.empty()) {
        C4* bomb = context().world.FindComponent<C4>();
        auto* zone = bomb ? bomb->node()->GetComponent<sf::SphereCollider>() : nullptr;
        float reach = (zone ? zone->radius : 0) + kDefuseReachSlack;
        if (!bomb)
            why = "no bomb on this client";
        else if (sf::Vec3::Distance(bomb->node()->position(), node()->position()) > reach)
            why = "the defuser is out of the bomb's reach";
    }
    if (!why.empty()) {
        Reject(net::DiffuseC4Now, call.sender, why);
        return;
    }
    gs.C4Diffuse = true;
}
