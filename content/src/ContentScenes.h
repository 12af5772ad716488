// The game's scenes as content: the match maps by name ("Dust2", "Sonic", "MorningStar",
// "Polo", "PoolDay", "SnowPool") and the four fixed scenes by build index (0 "Splash",
// 1 "Loading", 2 "Menu", 3 "CaseScreen"), each built from its file in content/maps or
// content/scenes. The modules that own a scene's behaviour add it with AddSceneSetup; it runs
// after the scene's nodes are built.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sf {
class Context;
}

namespace sf::content {

using SceneSetup = std::function<void(Context&)>;

// The match maps shipped with the game, in the order the lobby offers them.
const std::vector<std::string>& MatchMapNames();

// Registers every scene process-wide; call once at start-up (calling again is harmless).
void RegisterContentScenes();
// Runs `setup` every time the scene of that name has been built (maps and fixed scenes).
void AddSceneSetup(const std::string& sceneName, SceneSetup setup);
// Builds a content scene into the context now (what the registered builders call).
bool BuildContentScene(Context& context, const std::string& file, const std::string& sceneName);

}  // namespace sf::content
