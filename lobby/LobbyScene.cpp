// The lobby's part of the menu scene (see LobbyScene.h).
#include "lobby/LobbyScene.h"

#include <map>
#include <memory>
#include <string>

#include "content/src/ContentFiles.h"
#include "content/src/ContentScenes.h"
#include "lobby/ConnectMenu.h"
#include "lobby/LobbyPanels.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/render/ImageFile.h"
#include "settings/xmlReader.h"

namespace {

// Pictures are decoded once per run and shared by every lobby that offers the map.
std::shared_ptr<sf::Texture> MapPicture(const std::string& mapName, sf::Log& log) {
    // Being static, the cache keeps its textures until the program ends. It has no lock, so calls
    // must not overlap on different threads.
    static std::map<std::string, std::shared_ptr<sf::Texture>> cache;
    auto it = cache.find(mapName);
    // The entry may be null: a picture that failed earlier is not tried again.
    if (it != cache.end()) return it->second;
    std::shared_ptr<sf::Texture> picture;
    const std::string file = "pictures/map_" + mapName + ".png";
    if (auto bytes = sf::content::ReadContentFile(file)) {
        std::string error;
        picture = sf::DecodePng("map_" + mapName, *bytes, &error);
        if (!picture) log.Warning("Lobby: " + file + " does not read: " + error);
    } else {
        log.Warning("Lobby: no preview " + file);
    }
    // Failures are stored too, which keeps the file from being read and the warning logged on
    // every visit to the lobby.
    cache[mapName] = picture;
    return picture;
}

}  // namespace

ConnectMenu* SetUpLobby(sf::Context& context) {
    sf::Node* node = context.world.Find("ConnectMenu");
    if (!node) node = context.world.CreateNode("ConnectMenu");
    // A node that already has its menu is left as it is, so a repeated call adds neither maps nor
    // panels twice.
    if (auto* old = node->GetComponent<ConnectMenu>()) return old;
    // The texts and the sound source are put on the node before the menu component, and only where
    // the scene has not supplied them.
    if (!node->GetComponent<xmlReader>()) node->AddComponent<xmlReader>();
    if (!node->GetComponent<sf::AudioSource>()) node->AddComponent<sf::AudioSource>();
    auto* menu = node->AddComponent<ConnectMenu>();
    for (const std::string& name : sf::content::MatchMapNames()) {
        auto picture = MapPicture(name, context.log);
        menu->availableMaps.push_back({name, picture, picture});
    }
    // The first map's picture is already cached by the loop above, so nothing is decoded again.
    // The map list must not be empty, as front() needs an element.
    menu->defaultMapPreview = MapPicture(sf::content::MatchMapNames().front(), context.log);
    BuildLobbyPanels(context, *menu);
    return menu;
}

void AddLobbyToMenuScene() {
    // Makes a second call do nothing, so the set-up is registered for the scene just once.
    static bool added = false;
    if (added) return;
    added = true;
    sf::content::AddSceneSetup("Menu", [](sf::Context& c) { SetUpLobby(c); });
}
