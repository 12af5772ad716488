// The match controller's spectator camera of bomb mode: who may be followed, and where the
// overview camera goes while the local player is dead or has no object.
#include <algorithm>

#include "bots/BotAi.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "match/LiveNode.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"
#include "platform/net/NetworkIdentity.h"
#include "player/PlayerNetwork.h"

// Runs in two stages: it brings FollowCamAll up to date, then places the welcome camera on the
// entry WFollowCam points at. The players' branch also runs when the list is empty, even with bots
// about. The bots' branch only removes entries and adds none.
void RoomController::SpectatorCamera() {
    sf::NetworkClient* net = Net();
    int inTeams = PlayersInTeams();

    // Who may be followed: live players' objects, found by their owners' numbers (nicknames
    // are peer text), or the live bots.
    if (FollowCamAll.empty() || inTeams > 1 || !HasBots()) {
        auto visit = [&](const std::vector<sf::NetPlayer>& team) {
            for (const sf::NetPlayer& p : team) {
                // The client's current record is preferred, because the team list holds its own
                // copy of the player. That copy's properties serve only when the number is no
                // longer found, and a missing health value counts as dead.
                const sf::NetPlayer* now = net ? net->FindPlayer(p.number) : nullptr;
                const sf::ValueTable& table = now ? now->properties : p.properties;
                auto hp = props::Int(table, net::PlayerHP);
                bool alive = hp && *hp > 0;
                bool present = false;
                // Walks from the back so that erasing entry i does not shift the entries still to
                // be visited. Destroyed nodes of any owner go in the same pass.
                for (size_t i = FollowCamAll.size(); i-- > 0;) {
                    sf::Node* entry = LiveNode(FollowCamAll[i]);
                    if (!entry) {
                        FollowCamAll.erase(FollowCamAll.begin() + static_cast<std::ptrdiff_t>(i));
                    } else if (OwnerOf(entry) == p.number) {
                        if (alive)
                            present = true;
                        else
                            FollowCamAll.erase(FollowCamAll.begin() +
                                               static_cast<std::ptrdiff_t>(i));
                    }
                }
                if (alive && !present)
                    if (sf::Node* body = PlayerObjectOf(p.number)) FollowCamAll.push_back(body);
            }
        };
        visit(teamAPlayers);
        visit(teamBPlayers);
    } else {
        std::erase_if(FollowCamAll, [](const sf::Ref<sf::Node>& ref) {
            sf::Node* n = LiveNode(ref);
            BotAi* bot = n ? n->GetComponent<BotAi>() : nullptr;
            return !bot || bot->health < 1;
        });
    }

    // The list above is kept up for a living player too; only the camera is left alone.
    if (ourPlayer && !ourPlayer->playerKilled) return;
    sf::Node* cam = LiveNode(welcomeCamera);
    if (FollowCamAll.empty()) {
        if (cam) cam->SetPositionAndRotation(defaultCamPos, defaultCamRot);
        return;
    }
    // The list may have shrunk since the last call. With three entries and WFollowCam at 2, one
    // removal leaves size 2, so the index returns to 0 and the camera stays put until the next
    // call.
    if (WFollowCam < 0 || WFollowCam >= static_cast<int>(FollowCamAll.size())) {
        WFollowCam = 0;
        return;
    }
    sf::Node* followed = LiveNode(FollowCamAll[static_cast<size_t>(WFollowCam)]);
    if (!followed || !cam) return;
    sf::Node* anchor = nullptr;
    // With at most one player in the teams and no bots, neither branch sets an anchor and the
    // camera keeps its place.
    if (inTeams <= 1 && HasBots()) {
        if (BotAi* bot = followed->GetComponent<BotAi>()) anchor = bot->CameraFollow.Get();
    } else if (inTeams > 1) {
        if (auto* player = followed->GetComponent<PlayerNetwork>())
            anchor = player->CameraFollow.Get();
    }
    if (anchor) cam->SetPositionAndRotation(anchor->position(), anchor->rotation());
}

// Returns 0 for anything that is not a networked player body, so a bot without a PlayerNetwork
// never matches a player's number.
int RoomController::OwnerOf(const sf::Node* body) {
    if (!body || !body->GetComponent<PlayerNetwork>()) return 0;
    auto* identity = body->GetComponent<sf::NetworkIdentity>();
    return identity ? identity->ownerNumber() : 0;
}

sf::Node* RoomController::PlayerObjectOf(int number) const {
    // Without this, number 0 would match the bodies for which OwnerOf reports no owner.
    if (number <= 0) return nullptr;
    // The newest object of that owner: a body on its way out is not followed.
    sf::Node* found = nullptr;
    // There is no early exit on purpose: a later match replaces an earlier one.
    for (PlayerNetwork* player : context().world.FindComponents<PlayerNetwork>())
        if (OwnerOf(player->node()) == number) found = player->node();
    return found;
}

void RoomController::NextFollowCam() {
    // Wraps after the last entry: with three entries, 2 becomes 3 and then 0. An empty list also
    // gives 0.
    ++WFollowCam;
    if (WFollowCam >= static_cast<int>(FollowCamAll.size())) WFollowCam = 0;
}
