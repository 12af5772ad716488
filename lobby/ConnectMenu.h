// The lobby: joins or creates rooms and, once a room is joined, survives the load of the map
// scene to hand the match over to the match controller. Only the parts the direct start
// needs are here (join-or-create and the hand-over); the menu windows come later.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/net/NetworkListener.h"
#include "platform/net/RoomTypes.h"

namespace sf {
class Node;
class NetworkClient;
}  // namespace sf

class xmlReader;
class RoomController;

class ConnectMenu : public sf::Component, public sf::NetworkListener {
public:
    // The lobby of the current device; cleared when it is destroyed.
    static ConnectMenu* Instance();

    std::string roomControllerPrefab = "_RoomController";
    std::string GrenadeSpotPrefab = "GrenadeSpot";
    // Template of the minimap; empty: none.
    std::string Minimap;
    sf::Ref<sf::Node> ChatObje;
    std::string networkVersion = "v2.7.7";
    std::string playerName;
    int startMoney = 1600;
    bool loadingMap = false;
    bool GameOnConnect = false;
    std::string playerNamePrefsName = "PlayerName";
    std::string playerNameJoinPrefsName = "JoinPlayerName";
    std::string startMoneyPrefsName = "StartMoney";
    std::string languagesPrefsName = "SelectedLanguages";
    sf::Ref<xmlReader> xml;
    // The text of the last failure the relay reported (the failure panels show it later).
    std::string lastFailure;
    // The controller the hand-over created.
    sf::Ref<RoomController> handedOver;

    // Room options and the five creation properties of a join-or-create request.
    static sf::RoomOptions RoomCreationOptions(int maxPlayers, const std::string& mapName,
                                               const std::string& gameMode,
                                               const std::string& specMode, float roundDuration,
                                               int killLimit);

    // Starts the join-or-create routine (connecting first when needed).
    void JoinCreateRoom(const std::string& newRoomName, const std::string& newMapName,
                        int newMaxPlayers, const std::string& newGameMode,
                        const std::string& newSpecMode, float roundDuration, int newKillLimit);
    // The match hand-over, in the first frame of the map scene.
    void Loaded();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void OnJoinedRoom() override;
    void OnCreateRoomFailed(sf::FailReason reason, const std::string& text) override;
    void OnJoinRoomFailed(sf::FailReason reason, const std::string& text) override;
    void OnJoinOrCreateRoomFailed(sf::FailReason reason, const std::string& text) override;
    void OnJoinRandomFailed(sf::FailReason reason, const std::string& text) override;
    void OnConnectionFail() override;
    void OnFailedToConnect() override;

private:
    sf::Routine JoinCreateRoomRoutine(std::string newRoomName, std::string newMapName,
                                      int newMaxPlayers, std::string newGameMode,
                                      std::string newSpecMode, float roundDuration,
                                      int newKillLimit);
    sf::NetworkClient* Net() const;
    std::string Text(const std::string& key) const;
    void Failed(const std::string& what);
    // Another player of the room has our nickname: take a numbered one.
    void MakeNicknameUnique();
    bool InMatchScene() const;
};
