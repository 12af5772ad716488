// The direct start that skips the menus: the lobby joins or creates the named room exactly as
// its menus would, and once the match controller has started, the local player joins the
// chosen team (as a choice in the scoreboard would). Kept across the load of the map scene.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace sf {
class Context;
}

struct DirectMatchOptions {
    std::string playerName = "Player";
    std::string roomName = "Sitefall";
    std::string mapName = "Dust2";
    std::string gameMode = "NORMAL";
    // 1 or 2, or 0 for the team with fewer players; free-for-all always plays in team 1. The
    // mode of a room that exists already is the room's, whatever this says. kTeamOfChoice
    // joins nothing: the player picks a team in the scoreboard.
    static constexpr int kTeamOfChoice = -1;
    int team = 1;
    // Seconds on a new room's clock; 0: the mode's, as the creation form sets it.
    float roundDuration = 0;
};

class DirectMatchStart : public sf::Component {
public:
    DirectMatchOptions options;
    bool joinedTeam = false;
    // The local player object has existed at least once.
    bool spawned = false;

    void Update() override;
};

// Round durations and kill limits of each mode, as the lobby's creation form sets them.
float RoundDurationOfMode(const std::string& gameMode);
int KillLimitOfMode(const std::string& gameMode);

// Creates the lobby and the direct start in the current scene and sends the join-or-create.
DirectMatchStart* StartDirectMatch(sf::Context& context, const DirectMatchOptions& options);
