// "host:port" as relays are named on the command line, in redirects and in the directory.
#pragma once

#include <cstdint>
#include <string>

namespace sf {

struct RelayAddress {
    std::string host;
    uint16_t port = 0;
};

// False for anything but a host (at most 253 bytes, no spaces or control characters) and a
// port from 1 to 65535.
bool ParseRelayAddress(const std::string& text, RelayAddress& out);

}  // namespace sf
