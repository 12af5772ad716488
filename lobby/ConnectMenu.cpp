// The lobby's start-up, per-frame work, failure handling, join-or-create and the hand-over to
// the match (see ConnectMenu.h).
#include "lobby/ConnectMenu.h"

#include <algorithm>
#include <string_view>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "hud/RoomUI.h"
#include "lobby/PanelRefs.h"
#include "lobby/PlayerNameRules.h"
#include "lobby/UniqueNickname.h"
#include "lobby/UtcClock.h"
#include "match/RoomController.h"
#include "platform/audio/AudioSource.h"
#include "platform/device/Device.h"
#include "platform/engine/Context.h"
#include "platform/engine/Format.h"
#include "platform/engine/Node.h"
#include "platform/net/NetLimits.h"
#include "platform/net/NetworkClient.h"
#include "platform/render/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "settings/OptionsSettings.h"
#include "settings/xmlReader.h"
#include "weapons/GrenadeSpot.h"

namespace {

using lobby::SetPicture;
using lobby::SetText;
using lobby::Show;

// substr stops at the end of the text, so a text shorter than the prefix simply compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Ten minutes, in the ticks UtcClock counts in.
constexpr int64_t kRewardTicks = 10 * 60 * UtcClock::kTicksPerSecond;
// The fixed scenes by build index; no room may send a joiner into one of them.
constexpr std::string_view kFixedScenes[] = {"Splash", "Loading", "Menu", "CaseScreen"};

}  // namespace

// Reads the slot that Awake fills for the current context.
ConnectMenu* ConnectMenu::Instance() {
    return sf::Context::Current()->InstanceSlot<ConnectMenu>();
}

// May be null, so callers that can run without a client test the result.
sf::NetworkClient* ConnectMenu::Net() const {
    return context().GetService<sf::NetworkClient>();
}

// Without a loaded text table the key itself is returned, so a label then reads "button24" instead
// of being blank.
std::string ConnectMenu::Text(const std::string& key) const {
    return xml ? xml->Text(key) : key;
}

// The count goes up even when the sound or its source is missing.
void ConnectMenu::Click() {
    ++clicks;
    if (thisAudioSource && ClickSong) thisAudioSource->PlayOneShot(ClickSong);
}

// Builds the options for a room this player may end up creating. The map, the modes and the
// duration go in as properties because a joiner has no other source for them: OnJoinedRoom reads
// the map from there.
sf::RoomOptions ConnectMenu::RoomCreationOptions(int maxPlayers, const std::string& mapName,
                                                 const std::string& gameMode,
                                                 const std::string& specMode, float roundDuration,
                                                 int killLimit) {
    sf::RoomOptions options;
    options.cleanupCacheOnLeave = true;
    options.isOpen = true;
    options.isVisible = true;
    options.maxPlayers = maxPlayers;
    options.customProperties = {{net::MapName, mapName},
                                {net::GameMode, gameMode},
                                {net::SpecMode, specMode},
                                {net::RoundDuration, roundDuration}};
    // Names which of the custom properties the lobby gets to see. A new property meant for the
    // lobby must be entered in both places, as the kill limit is below.
    options.lobbyProperties = {net::MapName, net::GameMode, net::SpecMode, net::RoundDuration};
    // A limit of 0 or less is left out altogether, so a room without a limit has no such key.
    if (killLimit > 0) {
        options.customProperties[net::KillLimit] = static_cast<int32_t>(killLimit);
        options.lobbyProperties.push_back(net::KillLimit);
    }
    return options;
}

// A stored name wins, even over one already set. Otherwise a name is made up only when there is
// none, so the second call, from Start, keeps what Awake chose. The made-up name is not stored
// here.
void ConnectMenu::ApplyPlayerName() {
    sf::KeyValueStore& prefs = context().prefs;
    if (prefs.HasKey(playerNamePrefsName)) {
        playerName = prefs.GetString(playerNamePrefsName);
    } else if (playerName.empty()) {
        playerName = ProvisionalPlayerName(NameRandom());
        tmpPlayerName = playerName;
    }
}

void ConnectMenu::Awake() {
    ConnectMenu*& slot = context().InstanceSlot<ConnectMenu>();
    // A lobby carried along to the case screen comes back with the menu, which brings its own:
    // the carried one goes, so only one lobby is ever active in the menu.
    if (slot && slot != this) {
        ConnectMenu* old = slot;
        slot = nullptr;
        // When both lobbies sit on one node, only the old component may go; destroying the node
        // would take this one with it.
        if (old->node() != node())
            context().world.Destroy(old->node());
        else
            context().world.Destroy(old);
    }
    slot = this;
    // Mixes a random number with the clock, so that generated names do not depend on either alone.
    names_.Seed(static_cast<uint64_t>(random().Range(0, 1 << 30)) ^
                static_cast<uint64_t>(UtcClock::Now(context())));
    guiStyleCredit.fontSize = 15;
    guiStyleCredit.alignment = sf::TextAnchor::UpperCenter;
    guiStyleCredit.normal.textColor = sf::Color(0.3f, 1, 0.4f, 1);
    // What the retained controls and the delayed calls reach by name.
    Method("SearchRoomFinder", &ConnectMenu::SearchRoomFinder);
    Method("RoomNameCConnect", &ConnectMenu::RoomNameCConnect);
    Method("Play", &ConnectMenu::Play);
    Method("Looby", &ConnectMenu::Looby);
    Method("LookLobyOffMenuOn", &ConnectMenu::LookLobyOffMenuOn);
    Method("Zero", &ConnectMenu::Zero);
    Method("AddTime", &ConnectMenu::AddTime);
    Method("RefreshingRooms", &ConnectMenu::RefreshingRooms);
    Method("RefreshRoomss", &ConnectMenu::RefreshRoomss);
    Method("RoomListNull", &ConnectMenu::RoomListNull);
    Method("Connect", &ConnectMenu::Connect);
    Method("fadeonSelect", &ConnectMenu::fadeonSelect);
    Method("LoobyListNowGame", &ConnectMenu::LoobyListNowGame);
    Method("fadeon", &ConnectMenu::fadeon);
    Method("GameModeBomb", &ConnectMenu::GameModeBomb);
    Method("GameModeTeam", &ConnectMenu::GameModeTeam);
    Method("GameModeOne", &ConnectMenu::GameModeOne);
    Method("PlayerLimitA", &ConnectMenu::PlayerLimitA);
    Method("PlayerLimitE", &ConnectMenu::PlayerLimitE);
    Method("MapA", &ConnectMenu::MapA);
    Method("MapE", &ConnectMenu::MapE);
    ApplyPlayerName();
    // Paired with RemoveListener in OnDestroy. From here on the room and connection callbacks
    // further down can arrive.
    if (sf::NetworkClient* net = Net()) net->AddListener(this);
}

// Sets the lobby up from the stored preferences. The order matters in places: the level must be
// raised before the kill counts are written out, and the reward deadline must be read before it is
// compared with the current time.
void ConnectMenu::Start() {
    sf::KeyValueStore& prefs = context().prefs;
    GameSettings& gs = GameSettings::Get();
    // 1. The objects of this node.
    GameOnConnect = false;
    if (!xml) xml = node()->GetComponent<xmlReader>();
    // Only the lobby survives the loads: kept where the menu put it, it would keep the whole
    // menu canvas, whose old screen then lives on under the next menu's.
    if (node()->parent()) node()->SetParent(nullptr);
    // The lobby has to outlive the load started in OnJoinedRoom, because its Update is what
    // notices the match scene and calls Loaded.
    node()->DontDestroyOnLoad();
    thisAudioSource = node()->GetComponent<sf::AudioSource>();
    selectedKillLimit = 0;
    loadingOn = false;
    // 2. A join that found the connection lost left its text: shown once, then gone.
    if (!gs.errorText.empty()) {
        failureText = gs.errorText;
        gs.errorText.clear();
        currentWindow = CurrentWindow::PlayAfter;
    }
    // 3. Connection settings.
    if (sf::NetworkClient* net = Net()) net->SetBackgroundTimeout(45);
    // 5. A fresh room name.
    roomName = RandomRoomName(NameRandom());
    SetText(RoomNames, roomName);
    // Remembers the text just written, so Update does not take it for something the player typed.
    retainedRoomName_ = roomName;
    // 6. The reference number.
    if (prefs.HasKey(RefNoPrefsName)) {
        RefNo = prefs.GetInt(RefNoPrefsName);
    } else {
        RefNo = NameRandom().Range(11111, 99999);
        prefs.SetInt(RefNoPrefsName, RefNo);
    }
    log().Info(std::to_string(RefNo));
    // 7, 8. Name and level.
    ApplyPlayerName();
    level = prefs.GetInt(levelPrefsName, 0);
    killSayLevel = prefs.GetInt(killSayLevelPrefsName, 0);
    // 9. The reward countdown; a stored deadline that does not read is a new countdown.
    const int64_t now = UtcClock::Now(context());
    // Stays empty when there is no stored deadline and also when the stored one cannot be decoded;
    // both cases lead to a new countdown.
    std::optional<int64_t> stored;
    if (prefs.HasKey(timeAdsPrefsName)) {
        stored = UtcClock::DecodeDate(prefs.GetString(timeAdsPrefsName));
        if (!stored) log().Warning("ConnectMenu: the stored reward time does not read; new one");
    }
    if (!stored) {
        oldDate = now + kRewardTicks;
        // Stored at once, so leaving and starting again continues this countdown instead of
        // beginning another.
        prefs.SetString(timeAdsPrefsName, UtcClock::EncodeDate(oldDate));
        timeon = true;
    } else {
        // Here false means that a stored deadline still has to be compared with the clock, which
        // happens further down.
        timeon = false;
    }
    // 10, 11. One level per start.
    LevelState next = ApplyLevelUp(level, killSayLevel);
    // The kill count restarts at 0, so kills beyond what the level needed are not carried over.
    // Both values are stored before the reward is shown.
    if (next.gained) {
        level = next.level;
        killSayLevel = 0;
        prefs.SetInt(levelPrefsName, level);
        prefs.SetInt(killSayLevelPrefsName, 0);
        Show(Odul, true);
        ++rewardSounds;
        if (thisAudioSource && Rewards) thisAudioSource->PlayOneShot(Rewards);
    }
    // Must come after the level-up, since it depends on the new level. Right after one
    // killSayLevel is 0, so the label shows the full amount.
    expKill = ExpKill(level);
    killSayScore = prefs.GetInt(killSayScorePrefsName, 0);
    SetText(leveltext, std::to_string(level));
    SetText(leveltext2, std::to_string(level));
    SetText(needKill, std::to_string(expKill - killSayLevel));
    // 12. A stored deadline: running on, or the reward is there.
    if (!timeon) {
        oldDate = *stored;
        startTime = now;
        if (oldDate > now) {
            timeon = true;
            log().Info("oldDate: " + std::to_string(oldDate));
        } else {
            ShowRewardAvailable();
        }
        log().Info("startTime: " + std::to_string(startTime));
    }
    // 13, 14.
    SetText(NameInput, playerName);
    SetText(NameNewVer, playerName);
    prefs.SetInt(startMoneyPrefsName, startMoney);
    // 15. Stored choices, each checked against its list.
    auto choice = [&](const std::string& key, int length, int fallback) {
        return CheckedIndex(prefs.HasKey(key), prefs.GetInt(key, 0), length, fallback);
    };
    const int limits = static_cast<int>(playerLimits.size());
    // The fallback is the middle entry: with 5 limits that is index 2.
    selectedPlayerLimit = choice(playerLimitPrefsName, limits, limits / 2);
    selectedGameMode = choice(gameModePrefsName, static_cast<int>(gameModes.size()), 0);
    selectedSpecRoom = choice(specRoomPrefsName, static_cast<int>(specRoom.size()), 0);
    selectedLanguages = choice(languagesPrefsName, static_cast<int>(languagesName.size()), 0);
    selectedFrom = choice(fromPrefsName, static_cast<int>(fromName.size()), 0);
    // 16. The logical resolution; full screen belongs to phones only.
    if (sf::Screen* screen = menuWindows ? context().GetService<sf::Screen>() : nullptr) {
        const sf::Device* device = context().GetService<sf::Device>();
        bool phone = device && device->isMobilePlatform();
        LogicalSize size = LobbyResolution(screen->windowWidth(), screen->windowHeight());
        // A phone is put into full screen; elsewhere the current mode is passed back unchanged.
        screen->SetResolution(size.width, size.height, phone || screen->fullScreen());
        screen->SetTargetFrameRate(60);
    }
    // 17. The map choice starts at the first map.
    selectedMap = 0;
    // On the first map there is nothing to go back to, and going forward needs a second map.
    Show(BackMap, false);
    Show(NextMap, availableMaps.size() > 1);
}

// Clearing timeon stops the countdown in Update, which would otherwise come back here in each
// frame.
void ConnectMenu::ShowRewardAvailable() {
    timeon = false;
    Show(TimeReward, false);
    if (sf::Text* t = TimeText.Get()) t->node()->SetActive(false);
    Show(RewardButton, true);
    Show(AdsReward, true);
}

// Starts a new ten-minute countdown, stores its deadline and swaps the display back, undoing
// ShowRewardAvailable.
void ConnectMenu::AddTime() {
    oldDate = UtcClock::Now(context()) + kRewardTicks;
    context().prefs.SetString(timeAdsPrefsName, UtcClock::EncodeDate(oldDate));
    Show(TimeReward, true);
    if (sf::Text* t = TimeText.Get()) t->node()->SetActive(true);
    Show(AdsReward, false);
    Show(RewardButton, false);
    timeon = true;
}

void ConnectMenu::OnDestroy() {
    if (sf::NetworkClient* net = Net()) net->RemoveListener(this);
    context().ReleaseInstance<ConnectMenu>(this);
}

// Decides whether a map may be entered, both before a room is requested and after one is joined.
// With a list, the map must be on it and also exist as a scene. The second check matters because
// the name can come from another player's room.
bool ConnectMenu::OfferedMap(const std::string& mapName) const {
    if (mapName.empty()) return false;
    if (!availableMaps.empty()) return FindMap(mapName) != nullptr && context().scenes.Has(mapName);
    // No list given: any scene that is not one of the fixed ones.
    for (std::string_view fixed : kFixedScenes)
        if (mapName == fixed) return false;
    return context().scenes.Has(mapName);
}

// The pointer leads into availableMaps, so it holds only until that list is changed. Null means
// the name is not listed.
const AvailableMaps* ConnectMenu::FindMap(const std::string& mapName) const {
    for (const AvailableMaps& m : availableMaps)
        if (m.mapName == mapName) return &m;
    return nullptr;
}

bool ConnectMenu::InMatchScene() const {
    // Fixed scenes have build indexes 0 to 3 (the case screen is one); maps load by name.
    const sf::Scenes& scenes = context().scenes;
    // An index outside 0 to 3, negative ones included, is not proof of a match yet; the scene's
    // name must also be an offered map.
    if (scenes.activeIndex() >= 0 && scenes.activeIndex() <= 3) return false;
    return OfferedMap(scenes.activeName());
}

// Keeps the panels, the reward clock, the room name and the map preview current, and watches for
// the match scene to appear.
void ConnectMenu::Update() {
    sf::KeyValueStore& prefs = context().prefs;
    Show(ConnectionButtons, !GameMode.empty());
    const bool bare = currentWindow == CurrentWindow::Main ||
                      currentWindow == CurrentWindow::Options ||
                      currentWindow == CurrentWindow::None;
    Show(levelPanel, bare && failureText.empty() && !loadingOn);
    if (timeon) {
        int64_t left = oldDate - UtcClock::Now(context());
        // Whole seconds, with the fraction dropped: 485 seconds left give 8 and 5, shown as 08:05.
        int64_t seconds = left / UtcClock::kTicksPerSecond;
        int minutes = static_cast<int>(seconds / 60);
        int secs = static_cast<int>(seconds % 60);
        // The text changes once a second; the frames between leave it alone.
        if (seconds != shownSeconds_) {
            shownSeconds_ = seconds;
            SetText(TimeText, sf::FormatPadded(minutes, 2) + ":" + sf::FormatPadded(secs, 2));
        }
        // Less than a full second left already counts as finished. A deadline long past gives zero
        // or negative parts, which this test catches too.
        if (minutes <= 0 && secs <= 0) ShowRewardAvailable();
    }
    // Compares the field with the text seen last, so typing is picked up here and an untouched
    // field leaves roomName alone.
    if (sf::Text* t = RoomNames.Get(); t && t->text != retainedRoomName_) {
        retainedRoomName_ = t->text;
        roomName = t->text;
    }
    SetText(NameNewVer, playerName);
    // GameOnConnect keeps the hand-over to one attempt. The return matters because Loaded normally
    // destroys this node.
    if (InMatchScene() && !GameOnConnect) {
        Loaded();
        return;
    }
    // Read in each frame, so a language stored elsewhere takes effect without a restart.
    if (xml) xml->currentLanguage = prefs.GetInt(languagesPrefsName, 0);
    if (!availableMaps.empty()) {
        // The list is known not to be empty here, so the upper bound is at least 0 and the index
        // below is valid.
        selectedMap = std::clamp(selectedMap, 0, static_cast<int>(availableMaps.size()) - 1);
        const AvailableMaps& m = availableMaps[static_cast<size_t>(selectedMap)];
        SetPicture(MapText, m.mapPreview ? m.mapPreview : defaultMapPreview);
        SetText(MapName, m.mapName);
    }
}

void ConnectMenu::Play() {
    Click();
    currentWindow = CurrentWindow::PlayAfter;
}

void ConnectMenu::Looby() {
    Click();
    StartRoutine("LobbyLook", LobbyLook());
}

// Waits 0.95 seconds before the window changes, then asks for the rooms only if none are known
// yet.
sf::Routine ConnectMenu::LobbyLook() {
    co_await sf::WaitForSeconds(0.95);
    currentWindow = CurrentWindow::PlayNow;
    createRoom = false;
    if (availableRooms.empty()) RestartRefresh();
}

void ConnectMenu::LookLobyOffMenuOn() {
    Click();
    currentWindow = CurrentWindow::Options;
}

void ConnectMenu::Zero() {
    currentWindow = CurrentWindow::Options;
}

// Shows the options window during the wait and ends in the main one. At most the first four
// entries of MainMenus are hidden, fewer if the list is shorter.
sf::Routine ConnectMenu::BackMainMenu() {
    currentWindow = CurrentWindow::Options;
    co_await sf::WaitForSeconds(0.95);
    for (size_t i = 0; i < MainMenus.size() && i < 4; ++i)
        Show(MainMenus[i], false);
    Show(Plays, true);
    currentWindow = CurrentWindow::Main;
}

// --- join-or-create ---

void ConnectMenu::JoinCreateRoom(const std::string& newRoomName, const std::string& newMapName,
                                 int newMaxPlayers, const std::string& newGameMode,
                                 const std::string& newSpecMode, float roundDuration,
                                 int newKillLimit) {
    // The values are matched by position, so their order must follow the fields of RoomRequest.
    JoinCreateRoom(RoomRequest{newRoomName, newMapName, newMaxPlayers, newGameMode, newSpecMode,
                               roundDuration, newKillLimit});
}

void ConnectMenu::JoinCreateRoom(const RoomRequest& request) {
    StartRoutine("JoinCreateRoom", JoinCreateRoomRoutine(request));
}

// The request is taken by value because the routine goes on over many frames, long after the
// caller's object may be gone. It checks the map, waits for a connection, sets the nickname and
// then asks for the room; OnJoinedRoom or one of the failure callbacks carries on from there.
sf::Routine ConnectMenu::JoinCreateRoomRoutine(RoomRequest request) {
    loadingMap = true;
    log().Info(Text("button43"));
    sf::NetworkClient* net = Net();
    if (!net) {
        log().Error("ConnectMenu: no network client");
        co_return;
    }
    if (!OfferedMap(request.mapName)) {
        Fail(Text("button24"), "the map \"" + request.mapName + "\" is not offered");
        co_return;
    }
    // Connect only from a clean state; never give up on our own (the watchdogs do).
    while (true) {
        if (net->connected()) {
            co_await sf::WaitForSeconds(0.5);
            break;
        }
        // An attempt already under way has another state, so it is not started again in each
        // frame.
        if (net->state() == sf::ClientState::Disconnected) net->Connect(networkVersion);
        // Hands the frame back; without this the loop would block the game and the connection
        // could not progress. Fail ends the wait through StopAllRoutines.
        co_await sf::NextFrame();
    }
    // The name gets a space on both sides, which is why the log line in MakeNicknameUnique adds
    // none of its own.
    std::string nickname = " " + playerName + " ";
    net->SetNickname(nickname);
    context().prefs.SetString(playerNameJoinPrefsName, nickname);
    // Tested again, because the connection can drop during the half second of waiting.
    if (net->connected()) {
        net->JoinOrCreateRoom(
            request.roomName,
            RoomCreationOptions(request.maxPlayers, request.mapName, request.gameMode,
                                request.specMode, request.roundDuration, request.killLimit));
    } else {
        // Passed through GameSettings so that it outlasts the scene change; Start shows it and
        // clears it. Scene 1 is "Loading" in the list of fixed scenes.
        GameSettings::Get().errorText = Text("button44");
        context().scenes.Load(1);
    }
}

void ConnectMenu::OnJoinedRoom() {
    log().Info(Text("button45"));
    sf::NetworkClient* net = Net();
    // A room without a map name gives an empty string, which OfferedMap turns down, so it is left
    // just like one with an unknown map.
    std::string map = props::StringOr(net->roomProperties(), net::MapName, "");
    if (!OfferedMap(map)) {
        // A room naming a map we do not offer cannot be entered: leave it again.
        log().Error("ConnectMenu: the room's map \"" + map + "\" is not available");
        net->LeaveRoom();
        Fail(Text("button24"), "the room's map is not available");
        return;
    }
    // Done before the dispatch is paused and the scene is loaded, while the list of players in the
    // room is at hand.
    MakeNicknameUnique();
    // Nothing may reach the match before its controller exists; it resumes the dispatch.
    net->PauseDispatch();
    context().scenes.Load(map);
}

// Compares this player's nickname with those of the others in the room and takes a changed one if
// it is in use.
void ConnectMenu::MakeNicknameUnique() {
    sf::NetworkClient* net = Net();
    const sf::NetPlayer* me = net ? net->localPlayer() : nullptr;
    if (!me) return;
    std::vector<std::string> taken;
    for (const sf::NetPlayer* p : net->players())
        if (p->number != me->number) taken.push_back(p->nickname);
    std::string unique =
        UniqueNickname(me->nickname, me->number, taken, sf::NetLimits().maxNicknameBytes);
    if (unique == me->nickname) return;
    log().Info("ConnectMenu: the nickname" + me->nickname + "is taken in this room; playing as" +
               unique);
    net->SetNickname(unique);
    // Replaces the nickname that the join routine stored under the same key.
    context().prefs.SetString(playerNameJoinPrefsName, unique);
}

// --- failures ---

void ConnectMenu::Fail(const std::string& playerText, const std::string& logText) {
    // The common end of the failure paths: it stops what is running, resets the loading state and
    // shows the text to the player. The technical wording is kept in lastFailure and in the log.
    lastFailure = logText;
    log().Warning("ConnectMenu: " + logText);
    // Ends a join still waiting for its connection, as well as window changes under way, so none
    // of them can act after the failure is shown. CancelInvoke does the same for delayed calls.
    StopAllRoutines();
    CancelInvoke();
    // Without a text for the player, the log wording is shown instead; Failed relies on this.
    failureText = playerText.empty() ? logText : playerText;
    // Whatever was under way is over: the windows come back at a known place.
    refreshingRooms = false;
    loadingMap = false;
    loadingOn = false;
    Show(LoadingMenu, false);
    Show(FailButton, true);
    Show(FailButton2, true);
    Show(FailButton3, true);
    // The remaining windows stay open, so a failure in the room list, for example, leaves the
    // player there.
    if (currentWindow == CurrentWindow::Main || currentWindow == CurrentWindow::Options ||
        currentWindow == CurrentWindow::None || currentWindow == CurrentWindow::SearchNow ||
        currentWindow == CurrentWindow::RoomNameCheck)
        currentWindow = CurrentWindow::PlayAfter;
}

// Clears the text and hides the failure panels. The loading flags are reset again, so the lobby is
// ready for another try.
void ConnectMenu::DismissFailure() {
    Click();
    failureText.clear();
    for (auto* panel : {&FailButton, &FailButton2, &FailButton3, &FailButton4})
        Show(*panel, false);
    loadingMap = false;
    loadingOn = false;
    if (currentWindow == CurrentWindow::Main || currentWindow == CurrentWindow::Options ||
        currentWindow == CurrentWindow::None)
        currentWindow = CurrentWindow::PlayAfter;
}

void ConnectMenu::Failed(const std::string& what) {
    Fail("", what);
}

namespace {
// Full and closed rooms share one message, and so do missing rooms and searches without a match.
// For other reasons the text that came with the failure is shown, or the general connection
// message if it is empty.
std::string ReasonText(const ConnectMenu& menu, sf::FailReason reason, const std::string& text) {
    switch (reason) {
        case sf::FailReason::RoomFull:
        case sf::FailReason::RoomClosed:
            return menu.Text("button23");
        case sf::FailReason::RoomMissing:
        case sf::FailReason::NoMatch:
            return menu.Text("button24");
        case sf::FailReason::VersionMismatch:
            return "This game version cannot play with that room.";
        default:
            return text.empty() ? menu.Text("button44") : text;
    }
}
}  // namespace

void ConnectMenu::OnCreateRoomFailed(sf::FailReason reason, const std::string& text) {
    Fail(ReasonText(*this, reason, text), "creating a room failed: " + text);
}
void ConnectMenu::OnJoinRoomFailed(sf::FailReason reason, const std::string& text) {
    Fail(ReasonText(*this, reason, text), "joining a room failed: " + text);
}
void ConnectMenu::OnJoinOrCreateRoomFailed(sf::FailReason reason, const std::string& text) {
    Fail(ReasonText(*this, reason, text), "joining or creating a room failed: " + text);
}
void ConnectMenu::OnJoinRandomFailed(sf::FailReason reason, const std::string& text) {
    Fail(ReasonText(*this, reason, text), "joining a random room failed: " + text);
}
void ConnectMenu::OnConnectionFail() {
    Fail(Text("button44"), "the connection was lost");
}
void ConnectMenu::OnFailedToConnect() {
    Fail(Text("button44"), "connecting failed");
}

// --- hand-over ---

void ConnectMenu::Loaded() {
    // Set before anything can go wrong, so a scene without reference points is tried once and not
    // again in each frame.
    GameOnConnect = true;
    sf::World& world = context().world;
    sf::Node* refs = world.Find("_ReferencePoints");
    if (!refs) {
        log().Warning("ConnectMenu: no _ReferencePoints in this scene; no match to start");
        return;
    }
    sf::Node* camera = refs->FindChild("WelcomeCamera");
    // Without a welcome camera the match controller is placed at the reference node instead, and
    // welcomeCamera below stays null.
    sf::Node* place = camera ? camera : refs;
    sf::Node* rcNode =
        context().templates.Instantiate(roomControllerPrefab, place->position(), place->rotation());
    RoomController* rc = rcNode ? rcNode->GetComponent<RoomController>() : nullptr;
    if (!rc) {
        log().Error("ConnectMenu: the template " + roomControllerPrefab +
                    " gave no match controller");
        return;
    }
    // The HUD, the texts and the options window sit above the match in the module order, so
    // the match's template cannot carry them; the controller takes them from its node when it
    // starts.
    if (!rcNode->GetComponent<xmlReader>()) rcNode->AddComponent<xmlReader>();
    // Added only when absent, so a template that already brings one does not end up with two.
    if (!rcNode->GetComponent<RoomUI>()) rcNode->AddComponent<RoomUI>();
    if (!rcNode->GetComponent<OptionsSettings>()) rcNode->AddComponent<OptionsSettings>();
    rc->welcomeCamera = camera;
    handedOver = rc;

    // The minimap is optional: no name or no such template means none is made, without a warning.
    if (!Minimap.empty() && context().templates.Has(Minimap))
        context().templates.Instantiate(Minimap, node()->position(), node()->rotation());

    // Puts a copy of the grenade spot template at each child of the marker node, with that child's
    // position and rotation.
    if (sf::Node* spots = refs->FindChild("Hegrenades")) {
        if (context().templates.Has(GrenadeSpotPrefab)) {
            for (sf::Node* spot : spots->children()) {
                sf::Node* copy = context().templates.Instantiate(
                    GrenadeSpotPrefab, spot->position(), spot->rotation());
                // Each spot reports to this match's controller and knows its own placement.
                if (auto* gs = copy ? copy->GetComponent<GrenadeSpot>() : nullptr) {
                    gs->rc = rc;
                    gs->thisT = copy;
                }
            }
        } else if (spots->childCount() > 0) {
            log().Warning("ConnectMenu: no template " + GrenadeSpotPrefab +
                          "; grenade spots left out");
        }
    }

    if (sf::Node* points = refs->FindChild("SpawnPoints")) {
        for (sf::Node* p : points->children()) {
            // The team is read from the start of the node's name; children with other names are
            // ignored.
            if (StartsWith(p->name, "TeamASpawn")) rc->teamASpawnPoints.push_back(p);
            if (StartsWith(p->name, "TeamBSpawn")) rc->teamBSpawnPoints.push_back(p);
        }
    }
    if (sf::Node* points = refs->FindChild("SpawnPointsNormal")) {
        for (sf::Node* p : points->children()) {
            // Each prefix on its own: "TeamANormal12" matches "TeamANormal1" only.
            for (int k = 1; k <= 8; ++k) {
                if (StartsWith(p->name, "TeamANormal" + std::to_string(k)))
                    rc->teamANormalPoints.push_back(p);
                if (StartsWith(p->name, "TeamBNormal" + std::to_string(k)))
                    rc->teamBNormalPoints.push_back(p);
            }
        }
    }

    if (sf::Node* chat = ChatObje.Get()) world.Destroy(chat);
    // Comes last, as the steps above still use this node and its fields. The lobby's work is done;
    // OnDestroy takes it off the network client's listeners, and the match controller carries on.
    world.Destroy(node());
}
