// Hand-written WebSocket client and HTTP GET for the tests (see WebSocketTestPeer.h).
#include "tests/net/WebSocketTestPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace sf::test {

namespace {

// Speaks just enough WebSocket and HTTP over loopback sockets to test a server from outside. Open
// sends the upgrade request and keeps the bytes behind the response head in `buffer_`; Read adds
// to that buffer, and ParseFrames takes whole frames off its front and puts binary payloads in
// `messages`. HttpGet uses a socket of its own and reads until the server closes it. The waits
// count down to a fixed end time, so many small arrivals do not stretch them.
int ConnectLocal(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // send may take part of the data, so the loop goes on from where it stopped. MSG_NOSIGNAL
        // makes a write to a closed connection return an error instead of raising SIGPIPE, which
        // would end the test process.
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return;
        p += n;
        size -= static_cast<size_t>(n);
    }
}

// Appends what arrives within `seconds`; false when the socket ended or nothing came.
bool ReadSome(int fd, std::vector<uint8_t>& into, double seconds, bool* ended) {
    pollfd p{fd, POLLIN, 0};
    // A timeout returns with `*ended` untouched, so callers can tell silence from a closed socket.
    // The wait is cut to whole milliseconds: 0.0005 s becomes 0 and poll returns at once.
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
    uint8_t chunk[65536];
    ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        *ended = true;
        return false;
    }
    into.insert(into.end(), chunk, chunk + n);
    return true;
}

using Clock = std::chrono::steady_clock;

double Left(Clock::time_point end) {
    // Clamped because poll takes a negative timeout as waiting without end.
    return std::max(0.0, std::chrono::duration<double>(end - Clock::now()).count());
}

}  // namespace

WebSocketTestPeer::~WebSocketTestPeer() {
    if (fd_ >= 0) ::close(fd_);
}

void WebSocketTestPeer::Close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 here the destructor does not close the descriptor again, and SendFrame and Read
    // return early.
    fd_ = -1;
    closed_ = true;
}

bool WebSocketTestPeer::Connect(int port) {
    fd_ = ConnectLocal(port);
    return fd_ >= 0;
}

bool WebSocketTestPeer::Open(int port, double seconds) {
    fd_ = ConnectLocal(port);
    if (fd_ < 0) return false;
    std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
        "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        "Sec-WebSocket-Protocol: sitefall\r\n\r\n";
    WriteAll(fd_, request.data(), request.size());
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::vector<uint8_t> bytes;
    while (Left(end) > 0) {
        bool ended = false;
        ReadSome(fd_, bytes, Left(end), &ended);
        std::string text(bytes.begin(), bytes.end());
        // The whole text is searched again after each read, since the blank line may be split
        // between two of them.
        auto head = text.find("\r\n\r\n");
        if (head != std::string::npos) {
            response_ = text.substr(0, head);
            buffer_.assign(bytes.begin() + static_cast<long>(head + 4), bytes.end());
            return response_.rfind("HTTP/1.1 101", 0) == 0;
        }
        if (ended) break;
    }
    response_.assign(bytes.begin(), bytes.end());
    closed_ = true;
    return false;
}

void WebSocketTestPeer::SendFrame(int opcode, const std::vector<uint8_t>& payload) {
    if (fd_ < 0) return;
    std::vector<uint8_t> frame;
    frame.push_back(static_cast<uint8_t>(0x80 | opcode));
    size_t n = payload.size();
    // The length takes the shortest of three forms: 5 goes in the second byte as 0x85, 300 is
    // written as 0xFE, 0x01, 0x2C, and anything above 65535 uses eight bytes, highest first.
    if (n < 126) {
        frame.push_back(static_cast<uint8_t>(0x80 | n));
    } else if (n <= 0xFFFF) {
        frame.push_back(0x80 | 126);
        frame.push_back(static_cast<uint8_t>(n >> 8));
        frame.push_back(static_cast<uint8_t>(n));
    } else {
        frame.push_back(0x80 | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<uint8_t>(static_cast<uint64_t>(n) >> shift));
    }
    // Clients mask what they send; the mask is arbitrary.
    const uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    frame.insert(frame.end(), mask, mask + 4);
    for (size_t i = 0; i < n; ++i)
        frame.push_back(payload[i] ^ mask[i % 4]);
    WriteAll(fd_, frame.data(), frame.size());
}

bool WebSocketTestPeer::ParseFrames() {
    bool any = false;
    while (buffer_.size() >= 2) {
        int opcode = buffer_[0] & 0x0F;
        size_t length = buffer_[1] & 0x7F;
        size_t at = 2;
        if (length == 126) {
            if (buffer_.size() < 4) break;
            length = (size_t{buffer_[2]} << 8) | buffer_[3];
            at = 4;
        } else if (length == 127) {
            if (buffer_.size() < 10) break;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = (length << 8) | buffer_[2 + i];
            at = 10;
        }
        // An incomplete frame stays in the buffer until more arrives. A length of 300 comes as
        // 126, 1, 44, so `at` is 4 and 304 bytes are needed.
        if (buffer_.size() < at + length) break;
        std::vector<uint8_t> payload(buffer_.begin() + static_cast<long>(at),
                                     buffer_.begin() + static_cast<long>(at + length));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(at + length));
        // Frames of other opcodes are taken off the buffer and dropped, and a close does not count
        // as a message.
        if (opcode == 8) {
            closed_ = true;
        } else if (opcode == 2) {
            messages.push_back(std::move(payload));
            any = true;
        }
    }
    return any;
}

bool WebSocketTestPeer::Read(double seconds) {
    if (fd_ < 0) return false;
    // Frames may be left over from Open, and they count even when `seconds` is 0.
    bool any = ParseFrames();
    auto end = Clock::now() +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!any && !closed_ && Left(end) > 0) {
        bool ended = false;
        ReadSome(fd_, buffer_, Left(end), &ended);
        any = ParseFrames();
        if (ended) closed_ = true;
    }
    return any;
}

HttpReply HttpGet(int port, const std::string& path, const std::string& headers) {
    HttpReply reply;
    int fd = ConnectLocal(port);
    if (fd < 0) return reply;
    std::string request =
        "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Connection: close\r\n\r\n";
    WriteAll(fd, request.data(), request.size());
    std::vector<uint8_t> bytes;
    bool ended = false;
    auto end = Clock::now() + std::chrono::seconds(5);
    // The request asks for the connection to be closed, so the socket's end marks the end of the
    // body; a server that keeps it open costs the full five seconds.
    while (!ended && Left(end) > 0)
        ReadSome(fd, bytes, Left(end), &ended);
    ::close(fd);
    std::string text(bytes.begin(), bytes.end());
    auto head = text.find("\r\n\r\n");
    // "HTTP/1.1 200" is 12 characters with the status at offset 9; a shorter reply, or one without
    // a complete head, leaves `status` at 0.
    if (head == std::string::npos || text.size() < 12) return reply;
    reply.status = std::atoi(text.c_str() + 9);
    reply.body = text.substr(head + 4);
    size_t line = text.find("\r\n");
    // `line` stands on the line break before a header. The break after the last header is where
    // `head` points, so the search lands there and the loop ends.
    while (line < head) {
        size_t next = text.find("\r\n", line + 2);
        std::string header = text.substr(line + 2, next - line - 2);
        auto colon = header.find(':');
        if (colon != std::string::npos) {
            std::string name = header.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            size_t value = header.find_first_not_of(' ', colon + 1);
            reply.headers[name] = value == std::string::npos ? "" : header.substr(value);
        }
        line = next;
    }
    return reply;
}

}  // namespace sf::test
