// What the player object asks of a bot whose shot killed a player. Bots sit above the player in
// the module order, so the bot component implements this small interface and the master's
// client finds it by the bot's name.
#pragma once

#include <string>

class BotKiller {
public:
    virtual ~BotKiller() = default;
    // The name the bot's shots are reported under.
    virtual const std::string& BotName() const = 0;
    // The bot's shot killed a player: one more kill, and it may shoot again at once.
    virtual void KilledPlayer() = 0;
};
