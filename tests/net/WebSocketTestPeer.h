// A WebSocket client written out by hand for the relay's tests: the handshake and the frames
// over a plain TCP socket, so a test can also send what a browser never would (text, an
// oversized message, a frame cut short). And a one-shot HTTP GET for the files it serves.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sf::test {

class WebSocketTestPeer {
public:
    WebSocketTestPeer() = default;
    ~WebSocketTestPeer();
    WebSocketTestPeer(const WebSocketTestPeer&) = delete;
    WebSocketTestPeer& operator=(const WebSocketTestPeer&) = delete;

    // Connects to 127.0.0.1:`port` and upgrades; false (with the relay's answer in
    // `response()`) when the upgrade is refused or the time is up.
    bool Open(int port, double seconds = 3.0);
    // Only connects, and never says anything (a half-open peer).
    bool Connect(int port);
    void SendBinary(const std::vector<uint8_t>& payload) { SendFrame(2, payload); }
    void SendText(const std::string& text) { SendFrame(1, {text.begin(), text.end()}); }
    // Reads what has arrived within `seconds` into `messages`; true when at least one came.
    // A close frame or the socket's end marks the peer closed.
    bool Read(double seconds);
    bool closed() const { return closed_; }
    // Closes the socket (a browser tab that goes away).
    void Close();
    const std::string& response() const { return response_; }
    std::vector<std::vector<uint8_t>> messages;

private:
    void SendFrame(int opcode, const std::vector<uint8_t>& payload);
    bool ParseFrames();
    int fd_ = -1;
    bool closed_ = false;
    std::string response_;
    std::vector<uint8_t> buffer_;
};

struct HttpReply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

// GET `path` from 127.0.0.1:`port`, the request's extra header lines in `headers`.
HttpReply HttpGet(int port, const std::string& path, const std::string& headers = "");

}  // namespace sf::test
