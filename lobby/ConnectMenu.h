// The lobby of the menu scene: keeps the player's name, level and lobby choices in stored
// settings, talks to the relay (connect, list rooms, join or create), draws its immediate-mode
// windows by `currentWindow`, drives the retained menu panels the scene gives it, and, once a
// room is joined, survives the load of the map scene to hand the match over to the match
// controller. The room browser is in ConnectMenuBrowser.cpp, room creation and quick play in
// ConnectMenuCreate.cpp, the window dispatch in ConnectMenuWindows.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lobby/CurrentWindow.h"
#include "lobby/LobbyRules.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/gui/GuiStyle.h"
#include "platform/net/NetworkListener.h"
#include "platform/net/RoomTypes.h"

namespace sf {
class Node;
class NetworkClient;
class Texture;
class Text;
class Image;
class AudioClip;
class AudioSource;
}  // namespace sf

class xmlReader;
class RoomController;

// One map the lobby offers: its scene name (also the room's "MapName") and its pictures.
struct AvailableMaps {
    std::string mapName;
    std::shared_ptr<sf::Texture> mapPreview;
    std::shared_ptr<sf::Texture> mapMap;
};

class ConnectMenu : public sf::Component, public sf::NetworkListener {
public:
    // The lobby of the current device; cleared when it is destroyed.
    static ConnectMenu* Instance();

    CurrentWindow currentWindow = CurrentWindow::Main;
    sf::Ref<sf::Text> NameNewVer;
    std::string roomControllerPrefab = "_RoomController";
    std::string GrenadeSpotPrefab = "GrenadeSpot";
    // Template of the minimap; empty: none.
    std::string Minimap;
    std::shared_ptr<sf::Texture> defaultMapPreview;
    std::shared_ptr<sf::AudioClip> ClickSong;
    std::shared_ptr<sf::AudioClip> Rewards;
    sf::AudioSource* thisAudioSource = nullptr;
    sf::Ref<sf::Node> Plays;
    std::vector<sf::Ref<sf::Node>> MainMenus;
    // Retained room list: rows of RoomListSee under this container.
    std::string RoomListPrefab;
    sf::Ref<sf::Node> parentTransform;
    sf::Ref<sf::Text> RoomNames;
    sf::Ref<sf::Text> PlayerLimit;
    sf::Ref<sf::Image> MapText;
    sf::Ref<sf::Image> MapMapImage;
    sf::Ref<sf::Text> MapName;
    sf::Ref<sf::Image> LoadingBack;
    sf::Ref<sf::Node> LoadingMenu;
    sf::Ref<sf::Text> LoadinMapName;
    sf::Ref<sf::Text> LoadinModInfo;
    sf::Ref<sf::Text> NameInput;
    bool loadingOn = false;
    sf::Ref<sf::Image> SelectImage;
    std::shared_ptr<sf::Texture> SelectImageNull;
    sf::Ref<sf::Text> SelectRoomName;
    std::string SelectMapName;
    // Mode of the room picked in the retained list; empty when none is picked.
    std::string GameMode;
    sf::Ref<sf::Node> ChatObje;
    std::vector<AvailableMaps> availableMaps;
    sf::Vec2 browseWindowSize{750, 425};
    sf::Vec2 roomBrowserScroll{0, 0};
    int totalPlayers = 0;
    int totalRooms = 0;
    std::string networkVersion = "v2.7.7";
    bool createRoom = false;
    std::string roomName;
    std::vector<int> playerLimits{10};
    std::vector<std::string> gameModes{"NORMAL", "TDM", "FFA"};
    std::vector<std::string> specRoom{"CLOSE", "OPEN"};
    std::vector<std::string> languagesName{"English", "Turkish", "Deutsch", "Russian",
                                           "French",  "Swedish", "Arabic"};
    std::vector<std::string> fromName{"USA",    "Turkey",  "Germany", "Russia",
                                      "France", "Swedish", "Arabian", "European"};
    std::vector<int> roundDurations{240, 600, 900};
    std::vector<int> killLimits{30};
    int selectedPlayerLimit = 0;
    int selectedGameMode = 0;
    int selectedSpecRoom = 0;
    int selectedLanguages = 0;
    int selectedFrom = 0;
    int selectedMap = 0;
    int selectedKillLimit = 0;
    int startMoney = 1600;
    bool loadingMap = false;
    bool refreshingRooms = false;
    int roomFieldCurrentlyHovering = -1;
    int selectedRoom = -1;
    int currentPing = -1;
    std::vector<sf::RoomInfo> availableRooms;
    std::string playerName;
    std::string tmpPlayerName;
    std::string tmpRoomName;
    bool GameOnConnect = false;
    std::string playerNamePrefsName = "PlayerName";
    std::string playerNameJoinPrefsName = "JoinPlayerName";
    std::string playerLimitPrefsName = "SelectedPlayerLimit";
    std::string gameModePrefsName = "SelectedGameMode";
    std::string specRoomPrefsName = "SelectedSpecRoom";
    std::string languagesPrefsName = "SelectedLanguages";
    std::string fromPrefsName = "SelectedFrom";
    std::string mapPrefsName = "SelectedMap";
    std::string startMoneyPrefsName = "StartMoney";
    std::string levelPrefsName = "Level";
    std::string killSayLevelPrefsName = "KillSayLevel";
    std::string timeAdsPrefsName = "TimeAds";
    std::string lawPrefsName = "Law";
    std::string killSayScorePrefsName = "KillSayScore";
    std::string RefNoPrefsName = "RefNo";
    sf::Ref<sf::Text> leveltext, leveltext2, needKill, TimeText;
    sf::Ref<sf::Node> Odul;
    // The level and reward strip; shown only while no window covers the menu.
    sf::Ref<sf::Node> levelPanel;
    bool timeon = false;
    sf::Ref<sf::Node> FailButton, FailButton2, FailButton3, FailButton4, FailButton4CloseConnecting;
    sf::Ref<sf::Node> NewMainMenu, ConnectedMenu, ConnectionButtons, RewardButton, TimeReward,
        AdsReward, Refreshing, NoRooms, NextMap, BackMap;
    int level = 0;
    int expKill = 4;
    int killSayLevel = 0;
    int killSayScore = 0;
    int RefNo = 0;
    // UTC ticks (see UtcClock).
    int64_t startTime = 0;
    int64_t oldDate = 0;
    sf::Ref<xmlReader> xml;
    // Style of the search results: size 15, centred at the top, green.
    sf::GuiStyle guiStyleCredit;
    std::string RoomWhatis;
    std::string RoomNameWhatis;

    // False for a lobby that only joins for another start (the direct start): it draws no
    // window and leaves the screen settings alone; its caller tells the player what happened.
    bool menuWindows = true;
    // What the player is told of the last failure, shown over the lobby until dismissed;
    // empty when nothing failed.
    std::string failureText;
    // The relay's own words of the last failure (for the log and the exit summary).
    std::string lastFailure;
    // The controller the hand-over created.
    sf::Ref<RoomController> handedOver;
    // The clicks played (for tests and the sound of the lobby).
    int clicks = 0;
    // Times the level-up sound played.
    int rewardSounds = 0;

    // Room options and the five creation properties of a join-or-create request.
    static sf::RoomOptions RoomCreationOptions(int maxPlayers, const std::string& mapName,
                                               const std::string& gameMode,
                                               const std::string& specMode, float roundDuration,
                                               int killLimit);

    // --- connection and hand-over ---
    // Starts the join-or-create routine (connecting first when needed).
    void JoinCreateRoom(const std::string& newRoomName, const std::string& newMapName,
                        int newMaxPlayers, const std::string& newGameMode,
                        const std::string& newSpecMode, float roundDuration, int newKillLimit);
    void JoinCreateRoom(const RoomRequest& request);
    // The match hand-over, in the first frame of the map scene.
    void Loaded();
    // A map this lobby offers (and so a scene a joined room may load).
    bool OfferedMap(const std::string& mapName) const;
    const AvailableMaps* FindMap(const std::string& mapName) const;

    // --- windows and retained controls ---
    void ShowWindow(CurrentWindow window) { currentWindow = window; }
    // The main menu's play button: click, then the five ways into a match.
    void Play();
    void Looby();
    void LookLobyOffMenuOn();
    void Zero();
    void AddTime();
    // The failure notice was read: back to a window that works.
    void DismissFailure();
    // Shows the failure notice and the failure panels and stops every routine.
    void Fail(const std::string& playerText, const std::string& logText);

    // --- room browser (ConnectMenuBrowser.cpp) ---
    void RefreshingRooms();
    void RefreshRoomss();
    // Stops every routine and starts one refresh (what the window buttons do).
    void RestartRefresh();
    void RoomListNull();
    void LoobyListNowGame();
    void Connect();
    void fadeonSelect();
    void SelectRom();
    void RoomNameCConnect();
    // A row of the retained list was picked.
    void PickListedRoom(const std::string& name, const std::string& mode, const std::string& map);
    void BrowseRoomsWindow(int id);
    void BrowseRoomsWins(int id);
    void SearchRoomNo(int id);
    void SearchRoomNow(int id);
    void RoomNameWhat(int id);
    void SearchFindingRoomName(int id);
    // The help text of the create form.
    void InformationControl(int id);
    // The region label of the browser title: the relay the client talks to.
    std::string RegionName() const;

    // --- room creation and quick play (ConnectMenuCreate.cpp) ---
    void fadeon();
    void PriRoomOnOf(bool privateOn);
    void GameModeBomb() { selectedGameMode = 0; }
    void GameModeTeam() { selectedGameMode = 1; }
    void GameModeOne() { selectedGameMode = 2; }
    void PlayerLimitA();
    void PlayerLimitE();
    void MapA();
    void MapE();
    void CreateRom();
    void SearchRoomFinder();
    // The round duration of a mode by its place in `gameModes`; the mode's own when unknown.
    float RoundDurationForMode(const std::string& mode) const;
    // A room of the immediate-mode list is selected and no refresh runs.
    bool SelectionUsable() const;
    // The request the create form stands for now.
    RoomRequest CreationRequest() const;
    void StoreCreationChoices();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

    void OnJoinedRoom() override;
    void OnCreateRoomFailed(sf::FailReason reason, const std::string& text) override;
    void OnJoinRoomFailed(sf::FailReason reason, const std::string& text) override;
    void OnJoinOrCreateRoomFailed(sf::FailReason reason, const std::string& text) override;
    void OnJoinRandomFailed(sf::FailReason reason, const std::string& text) override;
    void OnConnectionFail() override;
    void OnFailedToConnect() override;

    std::string Text(const std::string& key) const;
    void Click();

private:
    sf::Routine JoinCreateRoomRoutine(RoomRequest request);
    sf::Routine RefreshRoomsRoutine();
    sf::Routine LobbyLook();
    sf::Routine BackMainMenu();
    sf::Routine fade();
    sf::Routine fadeSelect();
    sf::Routine LoadingSc(RoomRequest request);
    sf::Routine LoadingSelect();
    sf::Routine PlayNowGame();
    sf::Routine Watchdog(std::string which);
    void StartPlayNowGame();
    void RebuildRoomList();
    void ShowLoadingScreen(const std::string& mapName, const std::string& gameMode);
    void ShowRewardAvailable();
    void DrawWindow(CurrentWindow window);
    void DrawPlayAfter();
    // The title and close button of the small search windows; true when closed (back to the
    // play choices).
    bool SmallWindowTitle(const std::string& title);
    // The close button of the browse windows; true when closed (back to the play choices, or
    // to the main menu when the window was opened from it).
    bool BrowseWindowClosed(bool maybe);
    void DrawFailure();
    void DrawCreateForm(int id, bool maybe);
    void DrawRoomList(bool maybe);
    sf::NetworkClient* Net() const;
    void Failed(const std::string& what);
    // Another player of the room has our nickname: take a numbered one.
    void MakeNicknameUnique();
    bool InMatchScene() const;
    void ApplyPlayerName();

    // Counts the refreshes started, so that only the latest one's end clears the flag.
    int refreshRun_ = 0;
    // The room picked in the retained list (its label shows it).
    std::string pickedRoomName_;
    // The retained room-name entry as last copied, so the window's own field keeps its text.
    std::string retainedRoomName_;
    // Names made up here (players, rooms) must differ between devices even where every device
    // seeds its random source alike: this source also takes the UTC time when the lobby wakes.
    mutable sf::Random names_;
    sf::Random& NameRandom() const { return names_; }
    // Whole seconds the countdown label shows.
    int64_t shownSeconds_ = -1;
};
