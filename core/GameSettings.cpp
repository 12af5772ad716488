// The per-device match record (see GameSettings.h).
#include "core/GameSettings.h"

#include <cstdio>
#include <random>

#include "platform/engine/Context.h"

GameSettings& GameSettings::Get() {
    return sf::Context::Current()->Record<GameSettings>();
}

GameSettings::GameSettings() {
    // A fresh masking constant per run, so a memory scanner cannot learn it once for all runs.
    std::random_device rd;
    cnst = static_cast<int>(rd() & 0x3FFFFFFF) | 1;
}

std::string GameSettings::ColorToHex(sf::Color color) {
    sf::Color32 c = sf::Color32::From(color);
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}
}  // namespace

sf::Color GameSettings::HexToColor(const std::string& text) {
    auto byteAt = [&](size_t i) {
        int hi = i < text.size() ? HexDigit(text[i]) : 0;
        int lo = i + 1 < text.size() ? HexDigit(text[i + 1]) : 0;
        return static_cast<uint8_t>(hi * 16 + lo);
    };
    return sf::Color32(byteAt(0), byteAt(2), byteAt(4), 255).ToColor();
}
