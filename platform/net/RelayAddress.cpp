// Relay addresses (see RelayAddress.h).
#include "platform/net/RelayAddress.h"

namespace sf {

// Splits the text at its last colon and checks both halves before writing to out, so a failed
// parse leaves the caller's address as it was.
bool ParseRelayAddress(const std::string& text, RelayAddress& out) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon > 253) return false;
    std::string host = text.substr(0, colon);
    std::string port = text.substr(colon + 1);
    // Five digits keep the value at 99999 or less, so the int cannot overflow before the range
    // test.
    if (port.empty() || port.size() > 5) return false;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    int value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    out.host = std::move(host);
    out.port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace sf
