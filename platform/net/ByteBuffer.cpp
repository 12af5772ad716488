// Byte writer and bounds-checked reader (see ByteBuffer.h).
#include "platform/net/ByteBuffer.h"

#include <cstring>

namespace sf {

// Writes values as little-endian bytes and reads them back with bounds checks. No types are
// stored, so reads must follow the order and types of the writes. The reader's first failure is
// sticky: ok_ turns false and later reads fail through Need, so a caller may check once after a
// run of reads.
void ByteWriter::U32(uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::U64(uint64_t v) {
    for (int i = 0; i < 8; ++i)
        bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void ByteWriter::VarU32(uint32_t v) {
    while (v >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(v));
}

// Interleaves the signs so that small negatives stay short: 0, -1, 1, -2 become 0, 1, 2, 3.
void ByteWriter::VarI32(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    VarU32((u << 1) ^ (v < 0 ? 0xFFFFFFFFu : 0u));
}

void ByteWriter::F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
}

void ByteWriter::F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
}

void ByteWriter::Str(std::string_view s) {
    VarU32(static_cast<uint32_t>(s.size()));
    Raw(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

bool ByteReader::Fail(const char* reason) {
    // Keeps the first reason, the real cause.
    if (ok_) error_ = reason;
    ok_ = false;
    return false;
}

bool ByteReader::Need(size_t n) {
    if (!ok_) return false;
    // Subtracting avoids the overflow that pos_ + n could have.
    if (n > size_ - pos_) return Fail("truncated");
    return true;
}

bool ByteReader::U8(uint8_t& out) {
    if (!Need(1)) return false;
    out = data_[pos_++];
    return true;
}

bool ByteReader::U32(uint32_t& out) {
    if (!Need(4)) return false;
    out = 0;
    for (int i = 0; i < 4; ++i)
        out |= static_cast<uint32_t>(data_[pos_++]) << (8 * i);
    return true;
}

bool ByteReader::U64(uint64_t& out) {
    if (!Need(8)) return false;
    out = 0;
    for (int i = 0; i < 8; ++i)
        out |= static_cast<uint64_t>(data_[pos_++]) << (8 * i);
    return true;
}

bool ByteReader::VarU32(uint32_t& out) {
    out = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b;
        if (!U8(b)) return false;
        // Four bytes carry 28 bits, so the fifth may hold only four more and no continuation bit.
        if (shift == 28 && (b & 0xF0)) return Fail("varint overflow");
        out |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return Fail("varint overflow");
}

bool ByteReader::VarI32(int32_t& out) {
    uint32_t u;
    if (!VarU32(u)) return false;
    // The right-hand side is all ones for odd u and 0 for even: 3 gives 1 ^ 0xFFFFFFFF, which is
    // -2.
    out = static_cast<int32_t>((u >> 1) ^ (~(u & 1) + 1));
    return true;
}

bool ByteReader::F32(float& out) {
    uint32_t u;
    if (!U32(u)) return false;
    std::memcpy(&out, &u, 4);
    return true;
}

bool ByteReader::F64(double& out) {
    uint64_t u;
    if (!U64(u)) return false;
    std::memcpy(&out, &u, 8);
    return true;
}

bool ByteReader::Str(std::string& out, size_t maxBytes) {
    uint32_t n;
    if (!VarU32(n)) return false;
    // Both length checks come before the copy, so a false length allocates nothing.
    if (n > maxBytes) return Fail("string too long");
    if (!Need(n)) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return true;
}

}  // namespace sf
