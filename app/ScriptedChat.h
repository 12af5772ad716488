// For scripted runs (--say): once the local player is in a team (and not before frame
// `fromFrame`, --say-from), sends each given line to the room's chat, a second apart, as the
// chat entry's Send button would.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace sf {
class Context;
}

class ScriptedChat : public sf::Component {
public:
    std::vector<std::string> lines;
    int fromFrame = 0;
    void Update() override;

private:
    float wait_ = 1;
};

// Adds the chat script to a node that lives across scene loads.
void AddScriptedChat(sf::Context& context, std::vector<std::string> lines, int fromFrame = 0);
