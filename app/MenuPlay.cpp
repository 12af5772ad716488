// The menu's Play (see MenuPlay.h).
#include "app/MenuPlay.h"

#include "content/src/ContentScenes.h"
#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "lobby/ConnectMenu.h"
#include "lobby/DirectMatchStart.h"
#include "lobby/PlayerNameRules.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "settings/StoredSettings.h"

namespace sf::app {

bool PlayFromMenu(Context& ctx) {
    ClearMenuPlayFailure(ctx);
    DirectMatchOptions options;
    auto name = CleanPlayerName(ctx.prefs.GetString(std::string(stored::PlayerName)));
    options.playerName = name ? *name : "Player";
    options.mapName = content::MatchMapNames().front();
    std::vector<DirectMatchStart*> earlier = ctx.world.FindComponents<DirectMatchStart>();
    ConnectMenu* lobby = ConnectMenu::Instance();
    if (lobby && lobby->menuWindows && earlier.empty()) {
        // The menu scene's lobby: its windows (quick play, create, browse) take it from here.
        lobby->Play();
        return true;
    }
    // A start of an earlier Play (and the lobby it made, when that one failed) is done with.
    for (DirectMatchStart* old : earlier)
        ctx.world.Destroy(old->node());
    if (lobby) ctx.world.Destroy(lobby->node());
    StartDirectMatch(ctx, options);
    return false;
}

std::string MenuPlayFailure(Context&) {
    if (ConnectMenu* lobby = ConnectMenu::Instance(); lobby && !lobby->lastFailure.empty())
        return lobby->lastFailure;
    return GameSettings::Get().errorText;
}

void ClearMenuPlayFailure(Context&) {
    if (ConnectMenu* lobby = ConnectMenu::Instance()) lobby->lastFailure.clear();
    GameSettings::Get().errorText.clear();
}

}  // namespace sf::app
