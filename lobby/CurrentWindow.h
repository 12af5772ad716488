// The lobby's immediate-mode windows, one shown at a time. Main, Options and None draw nothing:
// the retained menus are in charge then.
#pragma once

enum class CurrentWindow {
    Main = 0,
    PlayNow = 1,
    PlayNowMaybe = 2,
    Options = 3,
    Profile = 4,
    Credits = 5,
    PlayAfter = 6,
    SearchNo = 7,
    SearchNow = 8,
    RoomNameW = 9,
    RoomNameCheck = 10,
    FindingRoomName = 11,
    Information = 12,
    None = 13
};
