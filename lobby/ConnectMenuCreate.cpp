// Room creation and quick play of the lobby: the retained create panel's steppers, the create
// form of the browse windows, the loading screen of a creation, quick join and quick play
// (see ConnectMenu.h).
#include <algorithm>
#include <string>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "lobby/ConnectMenu.h"
#include "lobby/DirectMatchStart.h"
#include "lobby/PanelRefs.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/GuiApi.h"
#include "platform/gui/RichText.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using lobby::SetPicture;
using lobby::SetText;
using lobby::Show;

// Turns the player's lobby choices into room requests and watches that a room opens in time. The
// steppers of the retained panel and the immediate-mode form move the same selection indices,
// which CreationRequest turns into a RoomRequest for JoinCreateRoom. The panel gets there through
// fadeon, fade, CreateRom and LoadingSc, while the form sends directly. Quick join picks a listed
// room and otherwise falls through to quick play, which creates one with fixed rules. A waiting
// routine that is still running when its time is up shows a fail button and calls Fail.
template <typename T>
const T& At(const std::vector<T>& list, int index, const T& fallback) {
    // Covers an empty list too. The result may refer to the fallback itself, so a caller that
    // keeps the reference must pass something that outlives it, hence the static fallbacks below.
    if (index < 0 || index >= static_cast<int>(list.size())) return fallback;
    return list[static_cast<size_t>(index)];
}

// Shared by LoadingSc, Watchdog and PlayNowGame. Watchdog's log text spells out 12.5 s, so change
// both together.
constexpr float kWatchdogSeconds = 12.5f;

}  // namespace

// roundDurations runs parallel to gameModes, so the mode's position picks its duration. An unknown
// mode, or one past the end of the durations, gets the built-in value, such as 600 for
// net::ModeTdm.
float ConnectMenu::RoundDurationForMode(const std::string& mode) const {
    auto it = std::find(gameModes.begin(), gameModes.end(), mode);
    int index = static_cast<int>(it - gameModes.begin());
    if (it != gameModes.end() && index < static_cast<int>(roundDurations.size()))
        return static_cast<float>(roundDurations[static_cast<size_t>(index)]);
    return RoundDurationOfMode(mode);
}

RoomRequest ConnectMenu::CreationRequest() const {
    RoomRequest r;
    r.roomName = CleanRoomName(roomName, NameRandom());
    static const AvailableMaps kNoMap;
    r.mapName = At(availableMaps, selectedMap, kNoMap).mapName;
    r.maxPlayers = At(playerLimits, selectedPlayerLimit, 10);
    static const std::string kNormal = net::ModeNormal, kPublic = net::SpecPublic;
    r.gameMode = At(gameModes, selectedGameMode, kNormal);
    r.specMode = At(specRoom, selectedSpecRoom, kPublic);
    // Indexed by the game mode, not by a selection of its own: mode 2 takes duration 2.
    r.roundDuration = static_cast<float>(At(roundDurations, selectedGameMode, 240));
    // The kill limit counts in free-for-all alone; other modes send -1 whatever the stepper holds.
    r.killLimit = r.gameMode == net::ModeFfa ? At(killLimits, selectedKillLimit, 30) : -1;
    return r;
}

// Stores positions, not values, so reordering one of these lists changes what a saved choice
// means. The map is left out: callers save selectedMap themselves.
void ConnectMenu::StoreCreationChoices() {
    sf::KeyValueStore& prefs = context().prefs;
    prefs.SetInt(playerLimitPrefsName, selectedPlayerLimit);
    prefs.SetInt(gameModePrefsName, selectedGameMode);
    prefs.SetInt(specRoomPrefsName, selectedSpecRoom);
}

// --- retained create panel ---

void ConnectMenu::PlayerLimitA() {
    // The cast comes before the subtraction, so an empty list gives -1 and returns here instead of
    // wrapping to a huge unsigned number.
    if (selectedPlayerLimit >= static_cast<int>(playerLimits.size()) - 1) return;
    Click();
    ++selectedPlayerLimit;
    SetText(PlayerLimit, std::to_string(playerLimits[static_cast<size_t>(selectedPlayerLimit)]));
}

void ConnectMenu::PlayerLimitE() {
    if (selectedPlayerLimit <= 0) return;
    Click();
    --selectedPlayerLimit;
    SetText(PlayerLimit, std::to_string(playerLimits[static_cast<size_t>(selectedPlayerLimit)]));
}

// A step forward always leaves a map behind it, so the back arrow is shown first and the end
// checks then hide what leads nowhere. With three maps, going from 1 to 2 shows back and hides
// next. With no maps last is -1, and index 0 hides both arrows.
void ConnectMenu::MapA() {
    const int last = static_cast<int>(availableMaps.size()) - 1;
    if (selectedMap < last) {
        Click();
        ++selectedMap;
        SetText(MapName, availableMaps[static_cast<size_t>(selectedMap)].mapName);
        Show(BackMap, true);
    }
    if (selectedMap >= last) Show(NextMap, false);
    if (selectedMap <= 0) Show(BackMap, false);
}

void ConnectMenu::MapE() {
    const int last = static_cast<int>(availableMaps.size()) - 1;
    if (selectedMap > 0) {
        Click();
        --selectedMap;
        SetText(MapName, availableMaps[static_cast<size_t>(selectedMap)].mapName);
        Show(NextMap, true);
    }
    if (selectedMap >= last) Show(NextMap, false);
    if (selectedMap <= 0) Show(BackMap, false);
}

void ConnectMenu::PriRoomOnOf(bool privateOn) {
    // The index selects an entry of specRoom, so that list must keep public at 0 and private at 1.
    selectedSpecRoom = privateOn ? 1 : 0;
    Click();
}

void ConnectMenu::fadeon() {
    Click();
    Show(LoadingMenu, true);
    StartRoutine("fade", fade());
}

// The wait leaves the loading menu up for 0.95 s before the request is built, so the selections
// are read at the end of the wait.
sf::Routine ConnectMenu::fade() {
    co_await sf::WaitForSeconds(0.95);
    CreateRom();
}

// An unknown map, or one without pictures, falls back to the default preview; the name is shown as
// given either way.
void ConnectMenu::ShowLoadingScreen(const std::string& mapName, const std::string& gameMode) {
    const AvailableMaps* m = FindMap(mapName);
    SetPicture(LoadingBack, m && m->mapPreview ? m->mapPreview : defaultMapPreview);
    SetPicture(MapMapImage, m && m->mapMap ? m->mapMap : defaultMapPreview);
    SetText(LoadinMapName, mapName);
    SetText(LoadinModInfo, RulesText(gameMode));
}

void ConnectMenu::CreateRom() {
    // Without this check the request would carry the map name of the blank fallback entry.
    if (availableMaps.empty()) {
        Fail(Text("button24"), "no map is offered; nothing to create");
        return;
    }
    loadingOn = true;
    RoomRequest r = CreationRequest();
    ShowLoadingScreen(r.mapName, r.gameMode);
    StartRoutine("LoadingSc", LoadingSc(r));
}

// The request is taken by value because the routine outlives CreateRom's local. Unless stopped, it
// fails 1.65 + 12.5 = 14.15 s after it began.
sf::Routine ConnectMenu::LoadingSc(RoomRequest request) {
    JoinCreateRoom(request);
    StoreCreationChoices();
    co_await sf::WaitForSeconds(1.65);
    Click();
    // The map choice is saved only if the routine survives the first wait, unlike the other
    // choices above.
    context().prefs.SetInt(mapPrefsName, selectedMap);
    co_await sf::WaitForSeconds(kWatchdogSeconds);
    Show(FailButton2, true);
    loadingOn = false;
    Fail("The room did not open in time.", "creating the room timed out");
}

// The name selects which fail button appears, and any name not matched here gets FailButton. It
// must match the callers' spelling exactly, odd as it is.
sf::Routine ConnectMenu::Watchdog(std::string which) {
    co_await sf::WaitForSeconds(kWatchdogSeconds);
    if (which == "ConnectingNowGameFail") {
        Show(FailButton4CloseConnecting, false);
        Show(FailButton4, true);
    } else if (which == "LoobyListNowGameFail") {
        Show(FailButton3, true);
    } else {
        Show(FailButton, true);
    }
    Fail("The room did not answer in time.", which + ": no room after 12.5 s");
}

// --- quick join and quick play ---

void ConnectMenu::SearchRoomFinder() {
    int pick = QuickJoinPick(availableRooms);
    // A negative pick means no listed room suits, so quick play creates one instead.
    if (pick < 0) {
        StartPlayNowGame();
        return;
    }
    JoinCreateRoom(RequestForRoom(availableRooms[static_cast<size_t>(pick)]));
    Click();
    StartRoutine("ConnectingNowGameFail", Watchdog("ConnectingNowGameFail"));
}

void ConnectMenu::StartPlayNowGame() {
    StartRoutine("PlayNowGame", PlayNowGame());
}

sf::Routine ConnectMenu::PlayNowGame() {
    co_await sf::WaitForSeconds(static_cast<float>(random().Range(3, 8)));
    Click();
    // Checked after the wait, so maps that arrive during it still count.
    if (availableMaps.empty()) {
        Fail(Text("button24"), "no map is offered; no quick play");
        co_return;
    }
    // Range must exclude its upper bound here, or the index could pass the last map. The reference
    // is last used before the next wait, so it is not held while the list may change.
    const AvailableMaps& map = availableMaps[static_cast<size_t>(
        random().Range(0, static_cast<int>(availableMaps.size())))];
    Show(NewMainMenu, false);
    Show(ConnectedMenu, true);
    // Quick play ignores the steppers: 10 players, normal mode, public, 240 s and no kill limit.
    JoinCreateRoom(RoomRequest{CleanRoomName(roomName, NameRandom()), map.mapName, 10,
                               net::ModeNormal, net::SpecPublic, 240, -1});
    ShowLoadingScreen(map.mapName, net::ModeNormal);
    co_await sf::WaitForSeconds(kWatchdogSeconds);
    Show(FailButton, true);
    Fail("The room did not open in time.", "quick play timed out");
}

// --- create form of the browse windows ---

void ConnectMenu::DrawCreateForm(int, bool maybe) {
    const GameSettings& gs = GameSettings::Get();
    const sf::GuiStyle* value = &gs.createRoomOptionsStyle;
    const sf::Vec2 S = browseWindowSize;
    sf::GUI::Label(sf::Rect(15, 0, 300, 35), Text("button8"));
    if (BrowseWindowClosed(maybe)) return;
    // A stepper: "<" and ">" around the value, each disabled at its end of the range.
    auto stepper = [&](float xLeft, float xValue, float valueWidth, float xRight, float y,
                       int& index, int count, const std::string& shown) {
        // SetEnabled stays in force for later controls, so it is set before each button and
        // restored before the label. A count of 0 disables both buttons at index 0.
        sf::GUI::SetEnabled(index > 0);
        if (sf::GUI::Button(sf::Rect(xLeft, y, 25, 25), "<")) {
            Click();
            --index;
        }
        sf::GUI::SetEnabled(index < count - 1);
        if (sf::GUI::Button(sf::Rect(xRight, y, 25, 25), ">")) {
            Click();
            ++index;
        }
        sf::GUI::SetEnabled(true);
        // The caller built this text before the buttons ran, so a click shows its new value on the
        // next pass.
        sf::GUI::Label(sf::Rect(xValue, y, valueWidth, 25), shown, value);
    };

    sf::GUI::Label(sf::Rect(318, 40, 300, 30), Text("button35"));
    std::string typed = sf::GUI::TextField(sf::Rect(150, 70, S.x * 0.58f, 25), roomName,
                                           static_cast<int>(kRoomNameMaxCodePoints));
    if (typed != roomName) {
        roomName = typed;
        // What is typed here counts, also in the retained panel.
        if (sf::Text* t = RoomNames.Get()) t->text = typed;
    }

    const int limits = static_cast<int>(playerLimits.size());
    sf::GUI::Label(sf::Rect(313, 100, 300, 30), Text("button36"));
    stepper(300, 330, 75, 410, 130, selectedPlayerLimit, limits,
            std::to_string(At(playerLimits, selectedPlayerLimit, 10)));

    static const std::string kNone;
    sf::GUI::Label(sf::Rect(540, 125, 300, 30), Text("button37"));
    stepper(515, 555, 75, 645, 155, selectedSpecRoom, static_cast<int>(specRoom.size()),
            At(specRoom, selectedSpecRoom, kNone));

    sf::GUI::Label(sf::Rect(320, 160, 300, 30), Text("button38"));
    stepper(300, 330, 75, 410, 190, selectedGameMode, static_cast<int>(gameModes.size()),
            At(gameModes, selectedGameMode, kNone));

    // Read after the mode stepper, so switching to free-for-all brings up the kill limit in the
    // same pass.
    if (At(gameModes, selectedGameMode, kNone) == net::ModeFfa) {
        sf::GUI::Label(sf::Rect(137, 160, 300, 30), Text("button39"));
        stepper(100, 130, 75, 210, 190, selectedKillLimit, static_cast<int>(killLimits.size()),
                std::to_string(At(killLimits, selectedKillLimit, 30)));
    }

    sf::GUI::Label(sf::Rect(327, 220, 300, 30), Text("button40"));
    static const AvailableMaps kNoMap;
    // Bound before the stepper can move selectedMap, so name and picture belong to the same map
    // throughout this pass.
    const AvailableMaps& map = At(availableMaps, selectedMap, kNoMap);
    stepper(220, 250, 240, 495, 250, selectedMap, static_cast<int>(availableMaps.size()),
            map.mapName);
    if (const auto& picture = map.mapPreview ? map.mapPreview : defaultMapPreview)
        sf::GUI::DrawTexture(sf::Rect(275, 282, 190, 88), picture, sf::ScaleMode::ScaleToFit);

    // CreationRequest needs a real map, so creation is disabled while none is offered.
    sf::GUI::SetEnabled(!availableMaps.empty());
    if (sf::GUI::Button(sf::Rect(S.x - 130, S.y - 60, 100, 35), Text("button41"))) {
        Click();
        JoinCreateRoom(CreationRequest());
        StoreCreationChoices();
        context().prefs.SetInt(mapPrefsName, selectedMap);
    }
    sf::GUI::SetEnabled(true);
    if (sf::GUI::Button(sf::Rect(S.x - 170, S.y - 215, 135, 30), Text("button49"))) {
        Click();
        currentWindow = CurrentWindow::Information;
    }
    if (sf::GUI::Button(sf::Rect(30, S.y - 60, 100, 35), Text("button9"))) {
        Click();
        // Either return to the "play" buttons or stay in the current window and drop only the
        // form.
        if (maybe)
            currentWindow = CurrentWindow::PlayAfter;
        else
            createRoom = false;
    }
}
