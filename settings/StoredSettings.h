// Every setting the game keeps in the device's key/value store: its exact key, its type and
// what a reader takes when the key is absent. Readers go through this table, so a key is
// spelled once.
#pragma once

#include <array>
#include <string_view>

namespace stored {

enum class Type { Int, Float, String };

struct Setting {
    std::string_view key;
    Type type;
    // The plain default of an absent key; the notes tell where a reader computes one instead.
    std::string_view whenAbsent;
};

inline constexpr std::string_view PlayerName = "PlayerName";
inline constexpr std::string_view JoinPlayerName = "JoinPlayerName";
inline constexpr std::string_view SelectedPlayerLimit = "SelectedPlayerLimit";
inline constexpr std::string_view SelectedGameMode = "SelectedGameMode";
inline constexpr std::string_view SelectedSpecRoom = "SelectedSpecRoom";
inline constexpr std::string_view SelectedLanguages = "SelectedLanguages";
inline constexpr std::string_view SelectedFrom = "SelectedFrom";
inline constexpr std::string_view SelectedMap = "SelectedMap";
inline constexpr std::string_view StartMoney = "StartMoney";
inline constexpr std::string_view Level = "Level";
inline constexpr std::string_view KillSayLevel = "KillSayLevel";
inline constexpr std::string_view TimeAds = "TimeAds";
inline constexpr std::string_view Law = "Law";
inline constexpr std::string_view KillSayScore = "KillSayScore";
inline constexpr std::string_view RefNo = "RefNo";
inline constexpr std::string_view Quality = "Quality";
inline constexpr std::string_view MouseSensitivity = "MouseSensitivity";

// The look sensitivity: its default and the slider's range (a stored value is kept inside it).
inline constexpr float kDefaultSensitivity = 1.7f;
inline constexpr float kMinSensitivity = 0.1f;
inline constexpr float kMaxSensitivity = 7.0f;

inline constexpr std::array<Setting, 17> kTable = {{
    {PlayerName, Type::String, ""},  // a provisional "Gamer" name, not stored
    {JoinPlayerName, Type::String, ""},
    {SelectedPlayerLimit, Type::Int, "0"},  // half the number of player limits
    {SelectedGameMode, Type::Int, "0"},
    {SelectedSpecRoom, Type::Int, "0"},
    {SelectedLanguages, Type::Int, "0"},
    {SelectedFrom, Type::Int, "0"},
    {SelectedMap, Type::Int, "0"},
    {StartMoney, Type::Int, "1600"},  // written by the lobby when it starts
    {Level, Type::Int, "0"},
    {KillSayLevel, Type::Int, "0"},
    {TimeAds, Type::String, ""},  // a deadline ten minutes ahead is stored
    {Law, Type::String, ""},
    {KillSayScore, Type::Int, "0"},
    {RefNo, Type::Int, ""},    // a random number 11111..99998 is stored
    {Quality, Type::Int, ""},  // the number of quality levels / 2
    {MouseSensitivity, Type::Float, "1.7"},
}};

}  // namespace stored
