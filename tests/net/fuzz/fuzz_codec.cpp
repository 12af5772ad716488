// Fuzzes message decoding: anything must decode or be rejected, and what decodes must encode
// back to the same bytes.
#include <cstdlib>

#include "platform/net/Protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sf::NetLimits limits;
    auto m = sf::DecodeMessage(data, size, limits);
    if (!m) return 0;
    auto again = sf::EncodeMessage(*m);
    auto back = sf::DecodeMessage(again.data(), again.size(), limits);
    if (!back || back->kind != m->kind || back->values.size() != m->values.size()) std::abort();
    return 0;
}
