// The lobby's window dispatch, the five buttons of "play", the searching screen and the
// failure notice (see ConnectMenu.h).
#include <string>

#include "core/GameSettings.h"
#include "lobby/ConnectMenu.h"
#include "platform/engine/Context.h"
#include "platform/gui/GuiApi.h"
#include "platform/gui/RichText.h"
#include "platform/net/NetworkClient.h"

namespace {

// Draws the lobby's immediate-mode windows on each GUI pass, with currentWindow as the shared
// state that decides which. OnGUI lets a failure notice displace everything else, draws nothing
// while a map loads, and otherwise hands the current window to DrawWindow, which places it and
// calls its drawing method. Button handlers move on by assigning currentWindow, and some also
// start a refresh or a delayed search. Cancelling that search has to undo all of this pending
// work.
sf::Vec2 ScreenSize() {
    sf::Gui* gui = sf::GUI::Get();
    // Without a GUI the layout still gets a usable size.
    return gui ? gui->canvas().size() : sf::Vec2(1000, 461);
}

// Drops the fraction before an integer division, so a height of 461 gives 230, not 230.5.
int Half(float v) {
    return static_cast<int>(v) / 2;
}

}  // namespace

void ConnectMenu::OnGUI() {
    // StartDirectMatch clears this flag, so a lobby made that way draws none of these windows.
    if (!menuWindows) return;
    const GameSettings& gs = GameSettings::Get();
    sf::GUI::SetSkin(gs.guiSkin);
    // Tested before loadingMap, so a failure is still shown while a map is loading.
    if (!failureText.empty()) {
        DrawFailure();
        return;
    }
    if (loadingMap) return;
    // The order decides when a change becomes visible. PlayAfter switching to SearchNow, later in
    // the list, draws it in the same pass, while switching to PlayNow, earlier in the list, waits
    // for the next. loadingMap is tested again for each entry because a window may set it.
    static constexpr CurrentWindow kOrder[] = {
        CurrentWindow::PlayNow,         CurrentWindow::PlayNowMaybe, CurrentWindow::Profile,
        CurrentWindow::Credits,         CurrentWindow::PlayAfter,    CurrentWindow::SearchNo,
        CurrentWindow::SearchNow,       CurrentWindow::RoomNameW,    CurrentWindow::RoomNameCheck,
        CurrentWindow::FindingRoomName, CurrentWindow::Information};
    // Each test reads the window again, so a window that changes it may be followed by its
    // successor in the same pass.
    for (CurrentWindow w : kOrder)
        if (currentWindow == w && !loadingMap) DrawWindow(w);
}

void ConnectMenu::DrawWindow(CurrentWindow window) {
    const sf::Vec2 screen = ScreenSize();
    const float w2 = static_cast<float>(Half(screen.x)), h2 = static_cast<float>(Half(screen.y));
    auto window0 = [&](sf::Rect rect, const std::function<void(int)>& draw) {
        sf::GUI::Window(0, rect, draw, "");
    };
    // Centred 750 by 425: on a 1000 by 461 canvas the corner is at 125, 17.5.
    const sf::Rect browse(w2 - 375, h2 - 212.5f, 750, 425);
    switch (window) {
        case CurrentWindow::PlayNow:
            window0(browse, [&](int id) { BrowseRoomsWindow(id); });
            break;
        case CurrentWindow::PlayNowMaybe:
            window0(browse, [&](int id) { BrowseRoomsWins(id); });
            break;
        case CurrentWindow::PlayAfter:
            DrawPlayAfter();
            break;
        case CurrentWindow::SearchNo:
            window0(sf::Rect(w2 - 150, h2 - 100, 300, 160), [&](int id) { SearchRoomNo(id); });
            break;
        // Both states share the full-screen searching view and its cancel button.
        case CurrentWindow::SearchNow:
        case CurrentWindow::RoomNameCheck:
            window0(sf::Rect(0, 0, screen.x, screen.y), [&](int id) { SearchRoomNow(id); });
            break;
        case CurrentWindow::RoomNameW:
            window0(sf::Rect(w2 - 150, h2 - 100, 300, 200), [&](int id) { RoomNameWhat(id); });
            break;
        case CurrentWindow::FindingRoomName:
            window0(sf::Rect(w2 - 150, h2 - 100, 300, 160),
                    [&](int id) { SearchFindingRoomName(id); });
            break;
        case CurrentWindow::Information:
            window0(sf::Rect(w2 * 0.43f, h2 * 0.47f, 550, 290),
                    [&](int id) { InformationControl(id); });
            break;
        default:
            // Profile and credits belong to the profile windows; the retained menus are in
            // charge in the others.
            break;
    }
}

void ConnectMenu::DrawPlayAfter() {
    const sf::Vec2 screen = ScreenSize();
    const float x = static_cast<float>(Half(screen.x)) * 0.35f;
    const float h2 = static_cast<float>(Half(screen.y));
    // Steps of 50 with buttons 40 high leave gaps of 10.
    const float ys[] = {h2 - 60, h2 - 10, h2 + 40, h2 + 90, h2 + 140};
    for (int i = 0; i < 5; ++i) {
        // The index also picks the label: 0 shows "button5" and 4 shows "button9". The cases below
        // must keep that order.
        if (!sf::GUI::Button(sf::Rect(x, ys[i], 225, 40), Text("button" + std::to_string(5 + i))))
            continue;
        Click();
        switch (i) {
            case 0:
                currentWindow = CurrentWindow::SearchNow;
                RestartRefresh();
                // The delay gives the refresh started above four seconds to fill availableRooms
                // before SearchRoomFinder picks from it. The method is found by name, so renaming
                // it means changing this string.
                Invoke("SearchRoomFinder", 4);
                break;
            case 1:
                currentWindow = CurrentWindow::RoomNameW;
                break;
            case 2:
                currentWindow = CurrentWindow::PlayNow;
                // createRoom chooses between the list and the create form inside the browse
                // window, so it is set along with the window.
                createRoom = false;
                // A list that already has rooms is shown at once, without a new refresh.
                if (availableRooms.empty()) RestartRefresh();
                break;
            case 3:
                currentWindow = CurrentWindow::PlayNowMaybe;
                createRoom = true;
                break;
            default:
                currentWindow = CurrentWindow::Main;
                break;
        }
    }
}

void ConnectMenu::SearchRoomNow(int) {
    const sf::Vec2 screen = ScreenSize();
    const float w2 = static_cast<float>(Half(screen.x)), h2 = static_cast<float>(Half(screen.y));
    sf::GUI::Box(sf::Rect(w2 - 150, h2 - 15, 375, 30), Text("button10"));
    if (sf::GUI::Button(sf::Rect(screen.x - 265, screen.y - 45, 250, 30), Text("button11"))) {
        Click();
        // Pending work is stopped before leaving the room. Otherwise the delayed SearchRoomFinder
        // could still join a room, or a watchdog report a failure, after the player cancelled. The
        // delayed call is not a routine, so it needs CancelInvoke as well.
        StopAllRoutines();
        CancelInvoke();
        // A stopped refresh routine cannot reset its own flag, so it is cleared here.
        refreshingRooms = false;
        if (sf::NetworkClient* net = Net(); net && net->inRoom()) net->LeaveRoom();
        GameSettings::Get().errorText.clear();
        loadingMap = false;
        currentWindow = CurrentWindow::PlayAfter;
    }
}

// OnGUI returns right after this notice, so the other windows stay hidden until failureText is
// empty.
void ConnectMenu::DrawFailure() {
    const sf::Vec2 screen = ScreenSize();
    const float w2 = static_cast<float>(Half(screen.x)), h2 = static_cast<float>(Half(screen.y));
    sf::GUI::Window(
        0, sf::Rect(w2 - 170, h2 - 80, 340, 160),
        [&](int) {
            const GameSettings& gs = GameSettings::Get();
            // The relay's words may come from elsewhere: shown as written, never as markup.
            sf::GUI::Label(sf::Rect(15, 25, 310, 60), sf::rich::Escape(failureText),
                           &gs.createRoomOptionsStyle);
            if (sf::GUI::Button(sf::Rect(110, 110, 120, 32), Text("button9"))) DismissFailure();
        },
        "");
}

void ConnectMenu::InformationControl(int) {
    const GameSettings& gs = GameSettings::Get();
    sf::GUI::Label(sf::Rect(15, 0, 300, 35), Text("button49"));
    // The wider step from 100 to 140 splits the lines into two groups of four, "button50" to
    // "button53" and "button54" to "button57".
    const float ys[] = {40, 60, 80, 100, 140, 160, 180, 200};
    for (int i = 0; i < 8; ++i)
        sf::GUI::Label(sf::Rect(15, ys[i], i == 7 ? 517.0f : 515.0f, 30),
                       Text("button" + std::to_string(50 + i)));
    // Both buttons feed one flag, so the click and the return are written once.
    bool close = sf::GUI::Button(sf::Rect(522, 1, 28, 29), "", &gs.closeButtonStyle);
    if (sf::GUI::Button(sf::Rect(415, 250, 125, 30), Text("button9"))) close = true;
    if (close) {
        // Back to the create form that opened it.
        Click();
        currentWindow = CurrentWindow::PlayNow;
        createRoom = true;
    }
}
