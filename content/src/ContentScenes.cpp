// Scene registration (see ContentScenes.h).
#include "content/src/ContentScenes.h"

#include <map>

#include "content/src/ContentFiles.h"
#include "content/src/MapLoader.h"
#include "content/src/MapReader.h"
#include "platform/engine/Context.h"
#include "platform/engine/Scenes.h"

namespace sf::content {

namespace {

// Registers the game's scenes with the engine and builds each from its content file when its
// builder is called. A build reads and checks the file, creates the nodes, then runs the setups
// stored under the scene's name, in the order they were added. That table is shared by the whole
// process and looked up at build time, so a setup added after registration still takes part in the
// next build.
std::map<std::string, std::vector<SceneSetup>>& Setups() {
    static std::map<std::string, std::vector<SceneSetup>> setups;
    return setups;
}

struct FixedScene {
    int buildIndex;
    const char* name;
};
constexpr FixedScene kFixedScenes[] = {
    {0, "Splash"}, {1, "Loading"}, {2, "Menu"}, {3, "CaseScreen"}};

void RunSetups(Context& context, const std::string& sceneName) {
    auto it = Setups().find(sceneName);
    if (it == Setups().end()) return;
    // A setup must not add another one for the same scene while it runs, since growing this list
    // would invalidate the loop.
    for (const auto& setup : it->second)
        setup(context);
}

}  // namespace

const std::vector<std::string>& MatchMapNames() {
    static const std::vector<std::string> names = {"Dust2", "Sonic",   "MorningStar",
                                                   "Polo",  "PoolDay", "SnowPool"};
    return names;
}

// Nothing removes or merges entries: adding the same setup twice runs it twice per build.
void AddSceneSetup(const std::string& sceneName, SceneSetup setup) {
    Setups()[sceneName].push_back(std::move(setup));
}

bool BuildContentScene(Context& context, const std::string& file, const std::string& sceneName) {
    auto text = ReadContentFile(file);
    if (!text) {
        context.log.Error("Scene " + sceneName + ": cannot read " + ContentFolder().PathOf(file));
        return false;
    }
    MapData data;
    MapReadResult read = ReadMap(*text, data);
    if (!read.ok) {
        context.log.Error("Scene " + sceneName + " rejected: " + read.error);
        return false;
    }
    // The context is first changed here, so a file that can't be read or is rejected leaves no
    // nodes behind and runs no setups.
    BuildMapScene(context, data);
    RunSetups(context, sceneName);
    return true;
}

void RegisterContentScenes() {
    for (const auto& name : MatchMapNames())
        Scenes::RegisterGlobalByName(name, [name](Context& context) {
            BuildContentScene(context, "maps/" + name + ".json", name);
        });
    for (const auto& scene : kFixedScenes) {
        // The builder keeps its own copy of this string, because it can run after the loop has
        // ended.
        std::string name = scene.name;
        Scenes::RegisterGlobal(scene.buildIndex, name, [name](Context& context) {
            BuildContentScene(context, "scenes/" + name + ".json", name);
        });
    }
}

}  // namespace sf::content
