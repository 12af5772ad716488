// Fuzzes message decoding: anything must decode or be rejected. What decodes must encode to
// bytes that decode again and encode to exactly the same bytes, so that no field is lost or
// changed on the way through the relay (which re-encodes every message it forwards).
#include <cstdlib>

#include "platform/net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sf::NetLimits limits;
    auto m = sf::DecodeMessage(data, size, limits);
    if (!m) return 0;
    auto first = sf::EncodeMessage(*m);
    auto back = sf::DecodeMessage(first.data(), first.size(), limits);
    if (!back) std::abort();
    auto second = sf::EncodeMessage(*back);
    if (second != first) std::abort();
    return 0;
}
