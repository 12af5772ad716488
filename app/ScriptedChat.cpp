// Scripted chat lines (see ScriptedChat.h).
#include "app/ScriptedChat.h"

#include <utility>

#include "app/KeptComponent.h"
#include "core/GameSettings.h"
#include "match/MultiplayerChat.h"
#include "match/RoomController.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/net/NetworkClient.h"

// Feeds a queue of lines to the room's chat, one at a time. Update holds back until there is a
// room, a team, a local player and the starting frame, then sends the front line and drops it.
void AddScriptedChat(sf::Context& context, std::vector<std::string> lines, int fromFrame) {
    auto* chat = sf::app::AddKeptComponent<ScriptedChat>(context, "ScriptedChat");
    chat->lines = std::move(lines);
    chat->fromFrame = fromFrame;
}

void ScriptedChat::Update() {
    RoomController* rc = GameSettings::Get().rc.Get();
    auto* net = context().GetService<sf::NetworkClient>();
    if (lines.empty() || !rc || !rc->mc || rc->ourTeam == 0 || !net || !net->localPlayer()) return;
    if (time().frameCount() < fromFrame) return;
    // The countdown runs only once the checks above pass, so the first line waits a second too.
    if ((wait_ -= time().deltaTime()) > 0) return;
    wait_ = 1;
    rc->mc->SendChat(net->localPlayer()->nickname, lines.front(), rc->ourTeam, false);
    lines.erase(lines.begin());
}
