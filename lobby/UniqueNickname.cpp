// Making a nickname unique within a room (see UniqueNickname.h).
#include "lobby/UniqueNickname.h"

#include <algorithm>

namespace {

bool Taken(const std::vector<std::string>& taken, const std::string& name) {
    return std::find(taken.begin(), taken.end(), name) != taken.end();
}

// The name between the padding spaces.
std::string Core(const std::string& padded) {
    std::string core = padded;
    if (!core.empty() && core.front() == ' ') core.erase(core.begin());
    if (!core.empty() && core.back() == ' ') core.pop_back();
    return core;
}

// Cuts a name to at most `bytes` without splitting a UTF-8 sequence.
std::string Cut(std::string text, size_t bytes) {
    if (text.size() <= bytes) return text;
    size_t cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
    return text;
}

}  // namespace

std::string UniqueNickname(const std::string& padded, int ownNumber,
                           const std::vector<std::string>& taken, size_t maxBytes) {
    if (!Taken(taken, padded)) return padded;
    std::string core = Core(padded);
    // The room holds far fewer players than this; the bound only keeps the loop finite.
    for (int n = std::max(ownNumber, 1), tries = 0; tries < 10000; ++n, ++tries) {
        std::string number = std::to_string(n);
        size_t room = maxBytes > number.size() + 2 ? maxBytes - number.size() - 2 : 0;
        std::string candidate = " " + Cut(core, room) + number + " ";
        if (!Taken(taken, candidate)) return candidate;
    }
    return padded;
}
