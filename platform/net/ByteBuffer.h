// Little-endian byte writer and a reader whose every read is bounds-checked: a short or
// malformed buffer turns the reader into a failed state instead of reading past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

class ByteWriter {
public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void U32(uint32_t v);
    void U64(uint64_t v);
    // Unsigned LEB128: small counts and ids take one or two bytes.
    void VarU32(uint32_t v);
    // Zig-zag then LEB128, so small negative numbers stay short.
    void VarI32(int32_t v);
    void F32(float v);
    void F64(double v);
    void Str(std::string_view s);
    void Raw(const uint8_t* data, size_t size) { bytes_.insert(bytes_.end(), data, data + size); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
};

class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool U8(uint8_t& out);
    bool U32(uint32_t& out);
    bool U64(uint64_t& out);
    bool VarU32(uint32_t& out);
    bool VarI32(int32_t& out);
    bool F32(float& out);
    bool F64(double& out);
    // Fails when the declared length exceeds `maxBytes` or the bytes left.
    bool Str(std::string& out, size_t maxBytes);

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == size_; }
    size_t remaining() const { return size_ - pos_; }
    // Marks the reader failed with a reason (the first reason is kept).
    bool Fail(const char* reason);
    const char* error() const { return error_; }

private:
    bool Need(size_t n);
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
    const char* error_ = "";
};

}  // namespace sf
