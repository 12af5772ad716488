// A computer-controlled soldier owned by the master client. For now only what the match
// controller reads and calls; patrols, targets and shooting come with the bot AI itself.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
}

class BotAi : public sf::Component {
public:
    // This client created the bot and runs its decisions.
    bool isMine = false;
    int health = 100;
    // 1 or 2, set by the creator.
    int team = 0;
    // Anchor the spectator camera takes.
    sf::Ref<sf::Node> CameraFollow;

    // Revives the bot in place (a new round, or a respawn in team play).
    void RestartBot();
};
