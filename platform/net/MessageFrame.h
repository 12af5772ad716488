// Several messages in one packet, so that the relay sends each peer one datagram per pass
// instead of one per message: each message travels as its byte length (unsigned LEB128)
// followed by its bytes. Packets carrying frames go on their own ENet channel, so a receiver
// never has to guess whether a packet is one message or a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sf {

// Bytes one message of `size` bytes takes inside a frame.
size_t FramedSize(size_t size);
// Appends one message to `frame`.
void AppendFramed(std::vector<uint8_t>& frame, const uint8_t* data, size_t size);

// Splits a frame into its messages, appended to `out`. A frame that is empty, truncated,
// holds an empty message or one longer than `maxMessageBytes` is refused whole: false, and
// `out` is left as it was.
bool SplitFrame(const uint8_t* data, size_t size, size_t maxMessageBytes,
                std::vector<std::vector<uint8_t>>& out);

}  // namespace sf
