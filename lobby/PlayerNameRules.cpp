// Player name rules (see PlayerNameRules.h).
#include "lobby/PlayerNameRules.h"

#include "core/GameSettings.h"
#include "platform/engine/Random.h"

namespace {

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::optional<std::string> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> CleanPlayerName(std::string_view typed, std::string* why) {
    size_t begin = 0, end = typed.size();
    while (begin < end && IsSpace(static_cast<unsigned char>(typed[begin])))
        ++begin;
    while (end > begin && IsSpace(static_cast<unsigned char>(typed[end - 1])))
        --end;
    std::string_view name = typed.substr(begin, end - begin);
    if (name.empty()) return Refuse(why, "the name is empty");
    size_t codePoints = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Only the ends were trimmed, so a tab or line break inside the name is refused here.
        if (c < 0x20 || c == 0x7F) return Refuse(why, "the name holds control characters");
        // U+0080..U+009F, the second block of control characters.
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) <= 0x9F)
            return Refuse(why, "the name holds control characters");
        if (c == '<' || c == '>') return Refuse(why, "the name holds '<' or '>'");
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Zoë" is 4 bytes
        // but 3 code points.
        if ((c & 0xC0) != 0x80) ++codePoints;
    }
    if (codePoints > kMaxPlayerNameCodePoints)
        return Refuse(why, "the name is longer than 13 characters");
    return std::string(name);
}

std::string ProvisionalPlayerName(sf::Random& random) {
    // A reference, so the assignment below stores the name in the settings.
    std::string& name = GameSettings::Get().provisionalPlayerName;
    if (name.empty()) name = "Gamer" + std::to_string(random.Range(11111, 99999));
    return name;
}
