// Chat text cleaning, kill-feed icon tags and the result screen table (see MultiplayerChatText.h).
#include "match/MultiplayerChatText.h"

#include <algorithm>
#include <array>

#include "core/NetVocabulary.h"
#include "platform/gui/Utf8.h"

namespace chat {

// "<b>hi</b>" becomes "hi", while "a < b" stays whole. One pass is enough: a "<" is kept only when
// no ">" follows it on its line, so the pieces left over cannot join into a new tag.
std::string StripMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            // A tag never spans a line break.
            size_t end = text.find_first_of(">\n", i + 1);
            if (end != std::string_view::npos && text[end] == '>') {
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

// Stripping comes first, so that tags do not use up the letters and the cut cannot leave half a
// tag behind.
std::string CleanPeerText(std::string_view text, size_t maxLetters) {
    return sf::utf8::Truncate(StripMarkup(text), maxLetters);
}

// False for an empty line. Only the space character counts as blank; a tab counts as text.
bool HasText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c != ' '; });
}

namespace {

// Weapons whose kill lines may carry the head-shot mark ("[AK47]Hd").
constexpr std::array<std::string_view, 20> kGunTags = {
    "USP", "P228", "FIVESEVEN", "DEAGLE", "TEC9",   "AK47", "M4A1",  "SG552", "M249",  "MAC10",
    "P90", "MP5",  "AUG",       "M3",     "XM1014", "M4A4", "SG550", "AWP",   "FAMAS", "KNIFE"};
// Kill lines without a head-shot form.
constexpr std::array<std::string_view, 3> kPlainTags = {"GRENADE", "C4", "SK"};

bool EndsWithTag(std::string_view text, std::string_view tag, std::string_view suffix) {
    // The 2 is for the brackets: "AK47" with "Hd" needs 8 characters, "[AK47]Hd". The length test
    // must come before the subtraction below, which is unsigned and would wrap on a shorter text.
    size_t need = tag.size() + 2 + suffix.size();
    if (text.size() < need) return false;
    std::string_view end = text.substr(text.size() - need);
    return end.front() == '[' && end.substr(1, tag.size()) == tag && end[1 + tag.size()] == ']' &&
           end.substr(2 + tag.size()) == suffix;
}

}  // namespace

// The brackets and suffix are compared in full, so at most one tag fits and the order of the lists
// does not matter. The returned view points into the constant tag lists, not into `middleText`,
// and so outlives the text.
std::optional<KillIcon> KillIconOf(std::string_view middleText) {
    for (std::string_view tag : kGunTags) {
        if (EndsWithTag(middleText, tag, "Hd")) return KillIcon{tag, true};
        if (EndsWithTag(middleText, tag, "")) return KillIcon{tag, false};
    }
    // Tested without a suffix only: "[C4]Hd" selects no icon.
    for (std::string_view tag : kPlainTags)
        if (EndsWithTag(middleText, tag, "")) return KillIcon{tag, false};
    return std::nullopt;
}

ResultScreen ResultScreenOf(std::string_view mode, int status, bool winnerInRoom) {
    if (mode == net::ModeTdm || mode == net::ModeNormal) {
        switch (status) {
            case 1:
                return ResultScreen::CounterWin;
            case 2:
                return ResultScreen::TerorWin;
            case 3:
                return ResultScreen::Draw;
            default:
                return ResultScreen::None;
        }
    }
    // Free-for-all has one finished status, 3; statuses 1 and 2 show nothing here. `winnerInRoom`
    // matters in this mode alone.
    if (mode == net::ModeFfa && status == 3)
        return winnerInRoom ? ResultScreen::FfaWinner : ResultScreen::FfaNoWinner;
    return ResultScreen::None;
}

}  // namespace chat
