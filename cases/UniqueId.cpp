// Unique IDs (see UniqueId.h).
#include "cases/UniqueId.h"

#include <cstdint>

// Encodes three bytes at a time as four characters of six bits each, filling a short last group
// with zero bits. An empty name gives an empty ID.
std::string UniqueIdOf(std::string_view name) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((name.size() + 2) / 3 * 4);
    for (size_t i = 0; i < name.size(); i += 3) {
        size_t n = name.size() - i < 3 ? name.size() - i : 3;
        uint32_t block = 0;
        for (size_t k = 0; k < 3; ++k)
            block = block << 8 | (k < n ? static_cast<uint8_t>(name[i + k]) : 0u);
        // A group of n bytes yields n + 1 characters and then padding: "Ab" gives the values 16,
        // 22 and 8, so "QWI=".
        for (size_t k = 0; k < 4; ++k)
            out.push_back(k <= n ? kAlphabet[(block >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}
