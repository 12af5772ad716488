// Scripted walk (see ScriptedWalk.h).
#include "app/ScriptedWalk.h"

#include "core/GameSettings.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"

// Creates the walk's node and, each frame while no menu is open, writes `stick` over the move
// direction in the shared game settings.
void AddScriptedWalk(sf::Context& context) {
    sf::Node* node = context.world.CreateNode("ScriptedWalk");
    node->DontDestroyOnLoad();
    node->AddComponent<ScriptedWalk>();
}

void ScriptedWalk::Update() {
    GameSettings& gs = GameSettings::Get();
    if (!gs.menuOpened) gs.moveDirection = stick;
}
