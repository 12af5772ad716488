// Bot revival (see BotAi.h).
#include "bots/BotAi.h"

#include "platform/engine/Node.h"

void BotAi::RestartBot() {
    // Full health is what makes a revived bot count as alive for the round rules; its patrol
    // reset belongs to the AI.
    health = 100;
}

const std::string& BotAi::BotName() const {
    return node()->name;
}

void BotAi::KilledPlayer() {
    ++KillAll;
    shootOn = true;
}
