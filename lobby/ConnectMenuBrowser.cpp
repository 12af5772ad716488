// The lobby's room browser: the refresh on a fresh connection, the retained list and its
// pick, the immediate-mode list with hover and selection, joins of a listed room and the
// search by exact name (see ConnectMenu.h).
#include <string>

#include "core/GameSettings.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "lobby/ConnectMenu.h"
#include "lobby/PanelRefs.h"
#include "lobby/RoomListSee.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/GuiApi.h"
#include "platform/gui/RichText.h"
#include "platform/net/NetworkClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using lobby::Show;

// Clears the refresh flag when its routine ends, however it ends (done or stopped), unless a
// newer refresh has started since.
struct RefreshGuard {
    // The guard lives in the routine's own frame, so a finished and a destroyed routine both run
    // the destructor. `run` is the number this refresh got, `latest` points at the menu's live
    // counter.
    ConnectMenu* menu;
    int run;
    const int* latest;
    ~RefreshGuard() {
        // If refresh 1 is still winding up when refresh 2 starts, the counter reads 2 and guard 1
        // leaves the flag alone; only guard 2 may clear it.
        if (*latest == run) menu->refreshingRooms = false;
    }
};

// Works byte by byte. The cast to unsigned char is needed because `tolower` is undefined for
// negative values, which a plain char above 127 can be.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// An empty text counts as only spaces too, since nothing is found in it. Tabs and other blanks
// count as content.
bool OnlySpaces(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// Gives an empty label when there is no network client, so the browser title can be drawn without
// a check.
std::string ConnectMenu::RegionName() const {
    sf::NetworkClient* net = Net();
    return net ? net->regionName() : "";
}

// --- refresh ---

sf::Routine ConnectMenu::RefreshRoomsRoutine() {
    refreshingRooms = true;
    // The selection is an index into the list about to be replaced, so it is dropped before the
    // first wait.
    selectedRoom = -1;
    // The counter is raised before it is copied, so the first refresh is run 1. The guard has to
    // exist before the first exit below, which relies on it to lower the flag.
    RefreshGuard guard{this, ++refreshRun_, &refreshRun_};
    sf::NetworkClient* net = Net();
    if (!net) co_return;
    // An existing connection is dropped first. Disconnect is asked for only while none is under
    // way, then each frame checks again until the client has let go.
    while (net->connected()) {
        if (net->state() != sf::ClientState::Disconnecting) net->Disconnect();
        co_await sf::NextFrame();
    }
    // Connect is called only from the fully disconnected state, so an attempt in progress is not
    // started twice. An attempt that falls back to that state is repeated on a later frame; the
    // loop ends only by connecting or by the routine being stopped.
    while (!net->connected()) {
        if (net->state() == sf::ClientState::Disconnected) net->Connect(networkVersion);
        co_await sf::NextFrame();
    }
    // Ping, room list and player count are read once, after this pause on the new connection, and
    // are not updated again by this routine.
    co_await sf::WaitForSeconds(0.75);
    // Adding 0.5 before the cut rounds to whole milliseconds: 0.0836 s gives 84.1 and so 84, while
    // 0.0834 s gives 83.9 and so 83.
    currentPing = static_cast<int>(net->roundTripTime() * 1000 + 0.5);
    availableRooms = net->roomList();
    log().Info(std::to_string(availableRooms.size()) + " available rooms");
    totalPlayers = net->playersOnline();
    totalRooms = static_cast<int>(availableRooms.size());
    refreshingRooms = false;
    Show(Refreshing, false);
    RebuildRoomList();
}

// Empties the retained list at once, so old rows cannot be picked while the client reconnects. The
// panel shown here is hidden again when the routine has its results.
void ConnectMenu::RefreshingRooms() {
    if (sf::Node* parent = parentTransform.Get())
        for (sf::Node* row : parent->children())
            context().world.Destroy(row);
    StartRoutine("RefreshRooms", RefreshRoomsRoutine());
    Show(Refreshing, true);
}

// The quiet variant: old rows stay in place until RebuildRoomList replaces them, and the
// refreshing panel is not raised.
void ConnectMenu::RefreshRoomss() {
    StartRoutine("RefreshRooms", RefreshRoomsRoutine());
}

void ConnectMenu::RestartRefresh() {
    // Besides an older refresh this ends any delayed join (fadeSelect, LoadingSelect) and the
    // watchdogs, which would otherwise go on while the connection is being dropped.
    StopAllRoutines();
    StartRoutine("RefreshRooms", RefreshRoomsRoutine());
}

// Replaces all rows instead of matching them to rooms, so a row never outlives the list it was
// filled from. Without a container there is no retained list and nothing is done.
void ConnectMenu::RebuildRoomList() {
    sf::Node* parent = parentTransform.Get();
    if (!parent) return;
    for (sf::Node* row : parent->children())
        context().world.Destroy(row);
    if (availableRooms.empty()) {
        Show(NoRooms, true);
        return;
    }
    Show(NoRooms, false);
    for (const sf::RoomInfo& room : availableRooms) {
        sf::Node* row = nullptr;
        if (!RoomListPrefab.empty() && context().templates.Has(RoomListPrefab))
            row = context().templates.Instantiate(RoomListPrefab, {}, {});
        // Reached when no template is named, when it is not registered, or when it yielded no
        // node; a bare node then carries the row.
        if (!row) row = context().world.CreateNode("RoomListSee");
        row->SetParent(parent);
        // A template may already hold the component; it is added only where missing, so a row does
        // not get two.
        auto* see = row->GetComponent<RoomListSee>();
        if (!see) see = row->AddComponent<RoomListSee>();
        // Properties a room lacks arrive as empty text. The ping is the client's own to the relay,
        // hence the same for every row.
        see->Fill(room.name, props::StringOr(room.properties, net::GameMode, ""), room.playerCount,
                  room.maxPlayers, props::StringOr(room.properties, net::MapName, ""), currentPing);
    }
}

// --- retained pick and join ---

void ConnectMenu::RoomListNull() {
    // Clearing the mode is what disarms the join: LoobyListNowGame refuses an empty mode even
    // though the picked name is kept.
    if (sf::Image* i = SelectImage.Get()) i->sprite.texture = SelectImageNull;
    if (sf::Text* t = SelectRoomName.Get()) t->text.clear();
    SelectMapName.clear();
    GameMode.clear();
}

void ConnectMenu::PickListedRoom(const std::string& name, const std::string& mode,
                                 const std::string& map) {
    if (sf::Text* t = SelectRoomName.Get()) {
        // Room names are typed by players, so markup in them must show as plain characters.
        t->richText = false;
        t->text = name;
    }
    // The join reads this copy and not the label, so it works even when the scene has no label.
    pickedRoomName_ = name;
    GameMode = mode;
    SelectMapName = map;
    if (const AvailableMaps* m = FindMap(map))
        if (sf::Image* i = SelectImage.Get()) i->sprite.texture = m->mapPreview;
}

void ConnectMenu::LoobyListNowGame() {
    // A room listed without a mode is filled in with an empty one, so picking it does not make it
    // joinable here.
    if (GameMode.empty() || pickedRoomName_.empty()) return;
    RoomRequest r;
    r.roomName = pickedRoomName_;
    r.mapName = SelectMapName;
    r.maxPlayers = 10;
    r.gameMode = GameMode;
    r.specMode = net::SpecPublic;
    // A room that went meanwhile is made anew with its own mode's rules.
    r.roundDuration = RoundDurationForMode(GameMode);
    // Only free-for-all carries a kill limit: with the default list that is 30. Other modes, and
    // an empty list of limits, give -1.
    r.killLimit = GameMode == net::ModeFfa && !killLimits.empty() ? killLimits.front() : -1;
    JoinCreateRoom(r);
    Click();
    StartRoutine("LoobyListNowGameFail", Watchdog("LoobyListNowGameFail"));
}

// Must hold before `selectedRoom` indexes `availableRooms`: with three rooms 0 to 2 pass, while
// -1, which a cast to size_t would turn into a huge index, and 3 do not.
bool ConnectMenu::SelectionUsable() const {
    return !refreshingRooms && selectedRoom >= 0 &&
           selectedRoom < static_cast<int>(availableRooms.size());
}

void ConnectMenu::Connect() {
    Click();
    if (!SelectionUsable()) return;
    JoinCreateRoom(RequestForRoom(availableRooms[static_cast<size_t>(selectedRoom)]));
}

// First step of the delayed join: 0.95 s later SelectRom raises the loading screen, and
// LoadingSelect joins 5.5 + 1.65 s after that, about 8.1 s from the click. Each step checks the
// selection again, because a refresh in between resets it.
void ConnectMenu::fadeonSelect() {
    Click();
    if (!SelectionUsable()) return;
    currentWindow = CurrentWindow::Options;
    StartRoutine("fadeSelect", fadeSelect());
}

sf::Routine ConnectMenu::fadeSelect() {
    co_await sf::WaitForSeconds(0.95);
    SelectRom();
}

void ConnectMenu::SelectRom() {
    if (!SelectionUsable()) return;
    const RoomRequest r = RequestForRoom(availableRooms[static_cast<size_t>(selectedRoom)]);
    if (sf::Node* n = LoadingMenu.Get()) n->SetActive(true);
    ShowLoadingScreen(r.mapName, r.gameMode);
    StartRoutine("LoadingSelect", LoadingSelect());
}

sf::Routine ConnectMenu::LoadingSelect() {
    co_await sf::WaitForSeconds(5.5);
    // Gives up early if the selection went during the long wait; the second check is still needed,
    // as the index is used right after it.
    if (!SelectionUsable()) co_return;
    co_await sf::WaitForSeconds(1.65);
    if (!SelectionUsable()) co_return;
    // The request is built anew from the current list, not carried over from SelectRom.
    JoinCreateRoom(RequestForRoom(availableRooms[static_cast<size_t>(selectedRoom)]));
    Click();
    loadingOn = false;
}

// --- search by name ---

void ConnectMenu::RoomNameCConnect() {
    // Invoked three seconds after the name window restarts the refresh, and judges the list as it
    // stands then. An empty list gets its own message, apart from "no such name".
    if (availableRooms.empty()) {
        RoomNameWhatis = Text("button22");
        currentWindow = CurrentWindow::FindingRoomName;
        return;
    }
    int found = FindRoomNamed(availableRooms, tmpRoomName);
    // The index test must come first, since a negative result means no match and cannot be used to
    // look up the room.
    if (found >= 0 && !RoomFull(availableRooms[static_cast<size_t>(found)])) {
        JoinCreateRoom(RequestForRoom(availableRooms[static_cast<size_t>(found)]));
        return;
    }
    // Two cases arrive here: the room exists but is full (button23), or no room has that name
    // (button24).
    RoomNameWhatis = Text(found >= 0 ? "button23" : "button24");
    currentWindow = CurrentWindow::FindingRoomName;
}

// --- immediate-mode windows ---

void ConnectMenu::BrowseRoomsWindow(int id) {
    // `createRoom` swaps the list for the create form inside the same window. The false passed on
    // marks the window opened from the main menu, which decides where closing leads and which
    // buttons appear.
    if (createRoom)
        DrawCreateForm(id, false);
    else
        DrawRoomList(false);
}

void ConnectMenu::BrowseRoomsWins(int id) {
    if (createRoom)
        DrawCreateForm(id, true);
    else
        DrawRoomList(true);
}

// Runs once per GUI event, so the same pass lays out, paints and takes input. State that must last
// between passes, such as hover, selection and scroll, is kept in members.
void ConnectMenu::DrawRoomList(bool maybe) {
    const GameSettings& gs = GameSettings::Get();
    const sf::Vec2 S = browseWindowSize;
    sf::GUI::Label(sf::Rect(15, 0, 450, 35),
                   " " + Text("button31") + " - " + std::to_string(totalPlayers) + " " +
                       Text("button29") + " - " + std::to_string(totalRooms) + " " +
                       Text("button32") + " " + sf::rich::Escape(RegionName()));
    // Once closed, the rest is skipped so that no other control acts in the same pass.
    if (BrowseWindowClosed(maybe)) return;
    sf::GUI::SetEnabled(!refreshingRooms);
    if (maybe) {
        if (sf::GUI::Button(sf::Rect(S.x - 410, S.y - 40, 165, 30), Text("button26"))) {
            Click();
            createRoom = true;
        }
        if (sf::GUI::Button(sf::Rect(S.x - 220, S.y - 40, 85, 30), Text("button27"))) {
            Click();
            RestartRefresh();
        }
        // The join below indexes the list with no check of its own, so this condition has to stay.
        // It is evaluated after the refresh button, whose click may have just reset the selection.
        sf::GUI::SetEnabled(SelectionUsable());
        if (sf::GUI::Button(sf::Rect(S.x - 110, S.y - 40, 85, 30), Text("button14"))) {
            Click();
            JoinCreateRoom(RequestForRoom(availableRooms[static_cast<size_t>(selectedRoom)]));
        }
    } else if (sf::GUI::Button(sf::Rect(S.x - 110, S.y - 40, 85, 30), " " + Text("button27"))) {
        Click();
        RestartRefresh();
    }
    // The enabled state is shared by everything drawn later, so it is restored before the list.
    sf::GUI::SetEnabled(true);

    const sf::GuiStyle* header = &gs.roomBrowserHeadersStyle;
    sf::GUI::Label(sf::Rect(10, 39, 270, 21), Text("button12"), header);
    sf::GUI::Label(sf::Rect(288, 39, 100, 21), Text("button28"), header);
    sf::GUI::Label(sf::Rect(396, 39, 100, 21), Text("button29"), header);
    sf::GUI::Label(sf::Rect(504, 39, 100, 21), Text("button30"), header);
    sf::GUI::Label(sf::Rect(612, 39, 100, 21), "Ping", header);

    // Read before the scroll view opens, so the position is relative to the window; `inner` is
    // read inside it, to match the row rectangles.
    const sf::GuiEvent event = sf::GUI::CurrentEvent();
    sf::GUILayout::Space(50);
    // The view keeps no position itself: the returned value is stored and passed in again. At the
    // default height of 425 it is 310 high.
    roomBrowserScroll = sf::GUILayout::BeginScrollView(roomBrowserScroll, true, true,
                                                       {sf::GUILayout::Height(S.y - 115)});
    if (!refreshingRooms) {
        if (availableRooms.empty()) {
            sf::GUILayout::Space(15);
            sf::GUILayout::BeginHorizontal();
            sf::GUILayout::Space(15);
            sf::GUILayout::Label(Text("button33"), {sf::GUILayout::Width(S.x - 50)});
            sf::GUILayout::EndHorizontal();
        } else {
            const sf::GuiEvent inner = sf::GUI::CurrentEvent();
            for (size_t i = 0; i < availableRooms.size(); ++i) {
                const sf::RoomInfo& room = availableRooms[i];
                const int index = static_cast<int>(i);
                const bool locked = RoomPrivate(room);
                // Hover is found only after a row is laid out, so the highlight shows what an
                // earlier pass recorded. Locked rows stay dim.
                sf::GUI::SetColor(!locked && roomFieldCurrentlyHovering == index
                                      ? sf::Color::white()
                                      : sf::Color(1, 1, 1, 0.35f));
                sf::GUILayout::BeginHorizontal(&gs.guiSkin.box);
                // The tint is meant for the row's box only and is taken back before the texts.
                sf::GUI::SetColor(sf::Color::white());
                sf::GUI::SetContentColor(selectedRoom == index ? sf::Color(1, 0.92f, 0.016f, 1)
                                                               : sf::Color::white());
                sf::GUILayout::Space(65);
                if (locked) {
                    // Overrides the selection colour. A private room shows one general label in
                    // place of its name, mode and map.
                    sf::GUI::SetContentColor(sf::Color(1, 1, 1, 0.35f));
                    sf::GUILayout::Label(Text("button34"),
                                         {sf::GUILayout::Width(260), sf::GUILayout::Height(20)});
                } else {
                    const std::string mode = props::StringOr(room.properties, net::GameMode, "");
                    const std::string map = props::StringOr(room.properties, net::MapName, "");
                    // Name, mode and map come from other clients, so markup in them is escaped
                    // before the label interprets it.
                    sf::GUILayout::Label(sf::rich::Escape(room.name),
                                         {sf::GUILayout::Width(225), sf::GUILayout::Height(20)});
                    sf::GUILayout::Space(15);
                    sf::GUILayout::Label(sf::rich::Escape(mode),
                                         {sf::GUILayout::Width(75), sf::GUILayout::Height(20)});
                    sf::GUILayout::Space(30);
                    sf::GUILayout::Label(
                        std::to_string(room.playerCount) + " / " + std::to_string(room.maxPlayers),
                        {sf::GUILayout::Width(70), sf::GUILayout::Height(20)});
                    sf::GUILayout::Space(25);
                    sf::GUILayout::Label(sf::rich::Escape(map),
                                         {sf::GUILayout::Width(70), sf::GUILayout::Height(20)});
                    sf::GUILayout::Space(52);
                    sf::GUILayout::Label(std::to_string(currentPing),
                                         {sf::GUILayout::Width(60), sf::GUILayout::Height(20)});
                }
                sf::GUILayout::EndHorizontal();
                sf::GUI::SetContentColor(sf::Color::white());
                // Right after EndHorizontal the last rectangle is the whole row, so a click
                // anywhere on it counts. Locked rows are left out and cannot be selected.
                if (!locked && sf::GUILayout::GetLastRect().Contains(inner.mousePosition)) {
                    roomFieldCurrentlyHovering = index;
                    if (inner.type == sf::GuiEventType::MouseDown && inner.button == 0) {
                        Click();
                        // A click only selects; joining takes the separate button.
                        selectedRoom = index;
                    }
                }
            }
        }
        // Fills the space under the last row, so that moving the mouse there ends the highlight.
        sf::GUILayout::FlexibleSpace();
        if (sf::GUILayout::GetLastRect().Contains(sf::GUI::CurrentEvent().mousePosition))
            roomFieldCurrentlyHovering = -1;
    }
    sf::GUILayout::EndScrollView();
    // Rows scrolled out of sight still have rectangles that may lie under the headers or the
    // bottom buttons. With a height of 425, a mouse above 60 or below 370 therefore highlights
    // none.
    if (event.mousePosition.y < 60 || event.mousePosition.y > S.y - 55)
        roomFieldCurrentlyHovering = -1;
    if (!maybe && refreshingRooms)
        sf::GUI::Box(sf::Rect(S.x * 0.5f - 75, S.y * 0.5f - 30, 175, 30), Text("button42"));
}

bool ConnectMenu::BrowseWindowClosed(bool maybe) {
    const sf::Vec2 S = browseWindowSize;
    if (!sf::GUI::Button(sf::Rect(S.x - 28, 1, 28, 29), "", &GameSettings::Get().closeButtonStyle))
        return false;
    Click();
    // The play choices are a window and can be set directly; the way back to the main menu runs as
    // a routine.
    if (maybe)
        currentWindow = CurrentWindow::PlayAfter;
    else
        StartRoutine("BackMainMenu", BackMainMenu());
    return true;
}

// Draws as well as tests, so it is called once per pass. On true the window has already changed
// and the caller must return at once.
bool ConnectMenu::SmallWindowTitle(const std::string& title) {
    sf::GUI::Label(sf::Rect(15, 0, 300, 35), title);
    if (!sf::GUI::Button(sf::Rect(272, 1, 28, 29), "", &GameSettings::Get().closeButtonStyle))
        return false;
    Click();
    currentWindow = CurrentWindow::PlayAfter;
    return true;
}

void ConnectMenu::SearchRoomNo(int) {
    if (SmallWindowTitle(Text("button15"))) return;
    sf::GUI::Label(sf::Rect(0, 65, 300, 30), RoomWhatis, &guiStyleCredit);
    if (sf::GUI::Button(sf::Rect(10, 120, 125, 27), Text("button16"))) {
        Click();
        currentWindow = CurrentWindow::SearchNow;
        RestartRefresh();
        // Scheduled after the restart, so the stop inside RestartRefresh cannot touch it. The
        // three seconds leave time for the reconnect and the 0.75 s pause.
        Invoke("SearchRoomFinder", 3);
    }
    sf::GUI::Label(sf::Rect(142, 120, 300, 30), "or");
    if (sf::GUI::Button(sf::Rect(165, 120, 125, 27), Text("button8"))) {
        Click();
        currentWindow = CurrentWindow::PlayNow;
        // The browse windows test this flag and draw the create form instead of the list.
        createRoom = true;
    }
}

void ConnectMenu::RoomNameWhat(int) {
    if (SmallWindowTitle(Text("button6"))) return;
    sf::GUI::Label(sf::Rect(15, 40, 300, 30), Text("button12"));
    tmpRoomName = sf::GUI::TextField(sf::Rect(15, 70, 270, 25), tmpRoomName, 19);
    sf::GUI::SetContentColor(sf::Color(0.3f, 1, 0.4f, 1));
    sf::GUI::Label(sf::Rect(15, 106, 300, 30), Text("button13"));
    sf::GUI::SetContentColor(sf::Color::white());
    // An empty name or one of spaces alone keeps the button off; "a b" passes.
    sf::GUI::SetEnabled(!OnlySpaces(Lower(tmpRoomName)));
    if (sf::GUI::Button(sf::Rect(160, 160, 125, 25), Text("button14"))) {
        Click();
        currentWindow = CurrentWindow::RoomNameCheck;
        RestartRefresh();
        // The method is named by text, so the compiler will not notice if it is renamed.
        Invoke("RoomNameCConnect", 3);
    }
    sf::GUI::SetEnabled(true);
}

// Shows the message RoomNameCConnect chose. Trying again returns to the entry window with the
// typed name still in `tmpRoomName`, ready to be corrected.
void ConnectMenu::SearchFindingRoomName(int) {
    if (SmallWindowTitle(Text("button15"))) return;
    sf::GUI::Label(sf::Rect(0, 65, 300, 30), RoomNameWhatis, &guiStyleCredit);
    if (sf::GUI::Button(sf::Rect(90, 120, 125, 26), Text("button16"))) {
        Click();
        currentWindow = CurrentWindow::RoomNameW;
    }
}
