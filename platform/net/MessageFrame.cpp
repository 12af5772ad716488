// Length-prefixed message frames (see MessageFrame.h).
#include "platform/net/MessageFrame.h"

namespace sf {

namespace {

// A length needs at most five LEB128 bytes.
constexpr int kMaxLengthBytes = 5;

// Each byte gives seven bits, lowest group first, and a set top bit means another byte follows:
// 0xAC 0x02 reads as 44 + (2 << 7) = 300. False when the data ends early or the fifth byte still
// asks for more.
bool ReadLength(const uint8_t* data, size_t size, size_t& pos, uint64_t& out) {
    out = 0;
    for (int i = 0; i < kMaxLengthBytes; ++i) {
        if (pos >= size) return false;
        uint8_t b = data[pos++];
        out |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return true;
    }
    return false;
}

}  // namespace

// Must agree with the header AppendFramed writes: 127 bytes take 128 in the frame, 300 take 302.
size_t FramedSize(size_t size) {
    size_t header = 1;
    for (size_t v = size; v >= 0x80; v >>= 7)
        ++header;
    return header + size;
}

void AppendFramed(std::vector<uint8_t>& frame, const uint8_t* data, size_t size) {
    size_t v = size;
    while (v >= 0x80) {
        frame.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    frame.push_back(static_cast<uint8_t>(v));
    frame.insert(frame.end(), data, data + size);
}

bool SplitFrame(const uint8_t* data, size_t size, size_t maxMessageBytes,
                std::vector<std::vector<uint8_t>>& out) {
    if (size == 0) return false;
    size_t first = out.size();
    size_t pos = 0;
    while (pos < size) {
        uint64_t length = 0;
        // Comparing length with size - pos, rather than pos + length with size, cannot overflow on
        // a huge length.
        bool ok = ReadLength(data, size, pos, length) && length > 0 && length <= maxMessageBytes &&
                  length <= size - pos;
        // Messages already split off this frame are removed again, while earlier contents of out
        // stay.
        if (!ok) {
            out.resize(first);
            return false;
        }
        out.emplace_back(data + pos, data + pos + length);
        pos += static_cast<size_t>(length);
    }
    return true;
}

}  // namespace sf
