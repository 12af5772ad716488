// A player's death, carried out on every client's copy of the victim: the victim's own client
// leaves the first-person view and starts the respawn, the master counts deaths, kills and
// team scores, the killer's client posts the kill line and earns the kill money, the body
// falls, and a dead bomb carrier drops the bomb.
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerNetwork.h"
#include "player/PlayerRoster.h"
#include "weapons/FPSController.h"
#include "weapons/FPSMouseLook.h"
#include "weapons/PlayerWeapons.h"
#include "weapons/SoldierAnimation.h"

namespace {
constexpr int kFallBodyPart = -35;
constexpr int kHeadBodyPart = 0;
}  // namespace

void PlayerNetwork::KillPlayer(int killerNumber, const sf::CallInfo& call) {
    if (!FromMaster(call, net::KillPlayer)) return;
    playerKilled = true;
    KillSay = 1;
    sf::NetworkClient* client = Client();
    const sf::NetPlayer* owner = Owner();
    const int ownerNumber = owner ? owner->number : playerID;

    if (isLocal()) {
        if (soldierAnimation) soldierAnimation->node()->SetActive(true);
        if (sf::Node* view = firstPersonView.Get()) view->SetActive(false);
        if (localMouseLook) localMouseLook->SetEnabled(false);
        if (PlayerWeapons* weapons = playerWeapons.Get()) {
            weapons->SetEnabled(false);
            weapons->isFiring = false;
        }
        if (PlayerRoster* roster = context().InstanceSlot<PlayerRoster>())
            roster->PrepareRespawn(-killerNumber, false, false);
    }

    if (client && client->isMasterClient() && owner) {
        client->SetPlayerProperties(
            owner->number,
            {{net::Deaths,
              sf::Value(int32_t(props::Incremented(owner->properties, net::Deaths)))}});
        const sf::NetPlayer* killer =
            killerNumber != owner->number ? client->FindPlayer(killerNumber) : nullptr;
        if (killer) {
            client->SetPlayerProperties(
                killer->number,
                {{net::Kills,
                  sf::Value(int32_t(props::Incremented(killer->properties, net::Kills)))}});
            std::string mode = props::StringOr(client->roomProperties(), net::GameMode, "");
            int team = props::IntOr(killer->properties, net::Team, TeamNone);
            if ((mode == net::ModeTdm || mode == net::ModeNormal) &&
                (team == TeamA || team == TeamB)) {
                const char* key = team == TeamA ? net::TeamAScore : net::TeamBScore;
                client->SetRoomProperties(
                    {{key, sf::Value(int32_t(props::Incremented(client->roomProperties(), key)))}});
            }
        }
    }

    if (client && killerNumber == client->localNumber()) {
        std::string weaponText = "               [" + lastWeaponName + "]";
        if (lastBodyPart == kHeadBodyPart) weaponText += "Hd";
        if (lastBodyPart == kFallBodyPart) {
            allPlayer = static_cast<int>(client->players().size());
            client->SetRoomProperties({{net::HowPlayer, sf::Value(int32_t(allPlayer))}});
        }
        if (killerNumber != ownerNumber) {
            if (PlayerRoster* roster = context().InstanceSlot<PlayerRoster>()) {
                int victimTeam =
                    owner ? props::IntOr(owner->properties, net::Team, TeamNone) : playerTeam;
                roster->ReportKill(MeName, weaponText, victimTeam);
                roster->AddKillCash(lastBodyPart);
            }
        }
    }

    PlayDeathFall();
    DropBombBox();
}

void PlayerNetwork::PlayDeathFall() {
    SoldierAnimation* body = soldierAnimation.Get();
    if (!body) return;
    // Only the client that made the last hit knows it was a head shot.
    if (lastBodyPart == kHeadBodyPart)
        body->PlayKillAnimationHead();
    else
        body->PlayKillAnimation();
}

void PlayerNetwork::DropBombBox() {
    // The victim's own client throws the box for everybody; the others only catch the call.
    if (!isLocal() || playerTeam != TeamB) return;
    GameSettings& gs = GameSettings::Get();
    if (gs.currentGameMode != net::ModeNormal || gs.C4on || gs.TimeOff) return;
    bool carrier = MeName == gs.C4Who || (fpsController && fpsController->C4XTG);
    if (!carrier) return;
    sf::NetworkClient* client = Client();
    if (client && client->inRoom())
        client->Rpc(Identity()->id(), net::BoxC4Fire, sf::RpcTarget::All);
}

void PlayerNetwork::BoxC4Fire(const sf::CallInfo&) {
    // Older clients send it from every client that saw the death: one box per death.
    if (bombBoxDropped) return;
    bombBoxDropped = true;
    sf::Node* box = context().templates.Instantiate(C4Box4, node()->position(), node()->rotation());
    if (!box) return;
    if (sf::Node* from = ThrowPoint.Get()) {
        box->SetPosition(from->position());
        box->SetRotation(from->rotation());
    }
    box->SetActive(true);
    if (auto* body = box->GetComponent<sf::Rigidbody>())
        body->AddRelativeForce({0, UpwardThrowForce, ForwardThrowForce}, sf::ForceMode::Impulse);
}
