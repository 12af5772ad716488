// The lobby's scene-free rules (see LobbyRules.h).
#include "lobby/LobbyRules.h"

#include <cmath>

#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "lobby/DirectMatchStart.h"
#include "platform/engine/Random.h"
#include "platform/gui/Utf8.h"

// Works out lobby decisions from plain values, without touching a scene or storing anything.
// Numbers and names are checked or cleaned before use, and room listings are read through their
// properties, with defaults for what is absent. RequestForRoom turns a listing into join
// parameters, while QuickJoinPick combines the full and private tests to choose one. Random names
// come from the generator the caller passes in.
LogicalSize LobbyResolution(int w, int h) {
    if (w <= 0 || h <= 0) return {1000, 1000};
    if (w == h) return {1000, 1000};
    // The 64-bit product cannot overflow for any int, and the division drops the fraction: 1920 ×
    // 1080 gives 1080 * 1000 / 1920 = 562, so 1000 × 562.
    if (w > h) return {1000, static_cast<int>(static_cast<int64_t>(h) * 1000 / w)};
    return {static_cast<int>(static_cast<int64_t>(w) * 1000 / h), 1000};
}

// Level 2 needs 2 * 4 + 4 = 12 kills. With 15 the result is level 3 and 0 kills, and with 40 it is
// the same, since the test runs once. Below 12 both values come back unchanged and gained stays
// false.
LevelState ApplyLevelUp(int level, int killSayLevel) {
    LevelState s{level, killSayLevel, false};
    if (killSayLevel >= ExpKill(level)) {
        s.level = level + 1;
        s.killSayLevel = 0;
        s.gained = true;
    }
    return s;
}

// A length of 0 always yields the fallback, which is itself not checked against the list.
int CheckedIndex(bool stored, int value, int length, int fallback) {
    if (!stored || value < 0 || value >= length) return fallback;
    return value;
}

std::string RandomRoomName(sf::Random& random) {
    return "Room" + std::to_string(random.Range(11111, 99999));
}

std::string CleanRoomName(const std::string& typed, sf::Random& random) {
    std::string kept;
    size_t pos = 0;
    while (pos < typed.size()) {
        // Next moves pos past the code point it reads, which is what ends the loop. Working by
        // code point keeps or drops a multi-byte character as a whole.
        char32_t cp = sf::utf8::Next(typed, pos);
        // Control characters (C0, DEL, C1), line and paragraph separators and the bidi
        // controls would garble the list rows of other players.
        bool control = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029 ||
                       (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
                       cp == 0xFFFD;
        if (!control) sf::utf8::Append(kept, cp);
    }
    size_t first = kept.find_first_not_of(' ');
    // Nothing but spaces is left, or nothing at all. This must be settled before substr, which
    // would throw on npos.
    if (first == std::string::npos) return RandomRoomName(random);
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    kept = sf::utf8::Truncate(kept, kRoomNameMaxCodePoints);
    // The cut can expose a space at the end: "abcdefghijkl mn" is cut to 13 code points, the last
    // a space, and ends as the 12 letters. The name starts with a non-space by now, so the search
    // always finds something.
    size_t last = kept.find_last_not_of(' ');
    kept.resize(last + 1);
    return kept;
}

std::string RulesText(const std::string& gameMode) {
    if (gameMode == net::ModeNormal)
        return "Settings:\n- Friendly Fire is OFF\n- Team Collision is ON\n- First to 12 Rounds "
               "wins\n- Bomb duration 45 sec.\n\nGood Luck..";
    if (gameMode == net::ModeTdm)
        return "Settings:\n- Friendly Fire is OFF\n- Team Collision is ON\n- Round Time 10 "
               "Minutes\n\nGood Luck..";
    return "Settings\n- Friendly Fire is ON\n- Team Collision is OFF\n- Round Time 15 Minutes\n- "
           "The player who kills 30 wins.\n\nGood Luck..";
}

RoomRequest RequestForRoom(const sf::RoomInfo& room) {
    RoomRequest r;
    r.roomName = room.name;
    r.mapName = props::StringOr(room.properties, net::MapName, "");
    r.maxPlayers = room.maxPlayers;
    r.gameMode = props::StringOr(room.properties, net::GameMode, net::ModeNormal);
    r.specMode = props::StringOr(room.properties, net::SpecMode, net::SpecPublic);
    // The mode must be set first, because it decides the duration used when the room's own is
    // unusable.
    r.roundDuration = RoundDurationOfMode(r.gameMode);
    if (auto v = sf::Lookup(room.properties, net::RoundDuration)) {
        // Only floating-point values count, so an integer property leaves the mode's duration in
        // place, as do NaN, infinity, zero and negative numbers.
        if (v->type() == sf::ValueType::Float || v->type() == sf::ValueType::Double) {
            float d = v->AsFloat();
            if (std::isfinite(d) && d > 0) r.roundDuration = d;
        }
    }
    r.killLimit = props::IntOr(room.properties, net::KillLimit, -1);
    return r;
}

bool RoomFull(const sf::RoomInfo& room) {
    // A room listed with a maximum of 0 counts as full, so quick join passes it by.
    return room.playerCount >= room.maxPlayers;
}

bool RoomPrivate(const sf::RoomInfo& room) {
    // A room without the property is not private, in line with the public default in
    // RequestForRoom.
    return props::StringOr(room.properties, net::SpecMode, "") == net::SpecPrivate;
}

int QuickJoinPick(const std::vector<sf::RoomInfo>& rooms) {
    for (size_t i = 0; i < rooms.size(); ++i)
        if (!RoomFull(rooms[i]) && !RoomPrivate(rooms[i])) return static_cast<int>(i);
    return -1;
}

int FindRoomNamed(const std::vector<sf::RoomInfo>& rooms, const std::string& name) {
    for (size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].name == name) return static_cast<int>(i);
    return -1;
}
