// The direct match start (see DirectMatchStart.h).
#include "lobby/DirectMatchStart.h"

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "lobby/ConnectMenu.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "player/PlayerNetwork.h"
#include "settings/xmlReader.h"

// Starts a match without the menus. StartDirectMatch creates a lobby with its windows off and a
// second node that survives scene loads, then sends the join-or-create request. That node's Update
// waits for the room controller to finish its setup and then joins the chosen team once. The two
// mode functions supply the default rules.
float RoundDurationOfMode(const std::string& gameMode) {
    if (gameMode == net::ModeTdm) return 600;
    if (gameMode == net::ModeFfa) return 900;
    return 240;
}

int KillLimitOfMode(const std::string& gameMode) {
    return gameMode == net::ModeFfa ? 30 : -1;
}

void DirectMatchStart::Update() {
    RoomController* rc = GameSettings::Get().rc.Get();
    if (!rc || !rc->doneSetup) return;
    if (!joinedTeam && options.team != DirectMatchOptions::kTeamOfChoice) {
        joinedTeam = true;
        // The room's mode decides: joining an existing room, our own mode only named the room
        // we would have created.
        int team = options.team;
        // With team 0 the smaller side wins and a tie goes to TeamA: 3 against 2 gives TeamB, 2
        // against 2 gives TeamA.
        if (rc->currentGameMode == net::ModeFfa)
            team = TeamA;
        else if (team != TeamA && team != TeamB)
            team = rc->teamBPlayers.size() < rc->teamAPlayers.size() ? TeamB : TeamA;
        rc->PrepareRespawn(team, true);
    }
    // Never reset here, so it stays true after the player object is gone.
    if (rc->ourPlayer) spawned = true;
}

DirectMatchStart* StartDirectMatch(sf::Context& context, const DirectMatchOptions& options) {
    sf::Node* lobby = context.world.CreateNode("ConnectMenu");
    lobby->AddComponent<xmlReader>();
    auto* menu = lobby->AddComponent<ConnectMenu>();
    menu->playerName = options.playerName;
    menu->menuWindows = false;

    sf::Node* starter = context.world.CreateNode("DirectMatchStart");
    starter->DontDestroyOnLoad();
    auto* direct = starter->AddComponent<DirectMatchStart>();
    direct->options = options;

    menu->JoinCreateRoom(
        options.roomName, options.mapName, 10, options.gameMode, net::SpecPublic,
        options.roundDuration > 0 ? options.roundDuration : RoundDurationOfMode(options.gameMode),
        KillLimitOfMode(options.gameMode));
    return direct;
}
