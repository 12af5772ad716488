// A row of the retained room list (see RoomListSee.h).
#include "lobby/RoomListSee.h"

#include "lobby/ConnectMenu.h"
#include "platform/engine/Context.h"
#include "platform/ui/Text.h"

void RoomListSee::Fill(const std::string& name, const std::string& mode, int players,
                       int maxPlayers, const std::string& map, int ping) {
    roomName = name;
    gameMode = mode;
    mapName = map;
    // Names and maps come from other players: shown as typed, never read as markup.
    auto plain = [](const sf::Ref<sf::Text>& label, const std::string& text) {
        if (sf::Text* t = label.Get()) {
            t->richText = false;
            t->text = text;
        }
    };
    plain(RoomName, name);
    plain(GameMode, mode);
    plain(Map, map);
    plain(Pings, std::to_string(ping));
    if (sf::Text* t = Players.Get()) {
        t->text = std::to_string(players) + "/" + std::to_string(maxPlayers);
        t->color =
            players >= maxPlayers ? sf::Color(1, 0.25f, 0.2f, 1) : sf::Color(0.3f, 1, 0.4f, 1);
    }
}

void RoomListSee::Roomsİnfo() {
    if (ConnectMenu* lobby = ConnectMenu::Instance()) {
        lobby->Click();
        lobby->PickListedRoom(roomName, gameMode, mapName);
    }
}
