// Builds stream bytes by hand, record by record, so tests state the layout they expect
// independently of our writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sf::test {

struct StreamBytes {
    std::string bytes;

    StreamBytes& u8(int v) {
        bytes.push_back(static_cast<char>(v));
        return *this;
    }
    StreamBytes& i32(int32_t v) { return raw(v); }
    StreamBytes& f32(float v) { return raw(v); }
    // Length-prefixed UTF-8 (7 bits per length byte).
    StreamBytes& str(std::string_view s) {
        uint32_t n = static_cast<uint32_t>(s.size());
        do {
            u8(static_cast<int>((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        bytes += s;
        return *this;
    }
    StreamBytes& header(int32_t rootId = 1) { return u8(0).i32(rootId).i32(-1).i32(1).i32(0); }
    StreamBytes& library(int32_t id, std::string_view name) { return u8(12).i32(id).str(name); }
    StreamBytes& string(int32_t id, std::string_view s) { return u8(6).i32(id).str(s); }
    StreamBytes& ref(int32_t id) { return u8(9).i32(id); }
    StreamBytes& end() { return u8(11); }

private:
    template <typename T>
    StreamBytes& raw(T v) {
        char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        bytes.append(b, sizeof(T));
        return *this;
    }
};

}  // namespace sf::test
