// The WebSocket transport of the browser build (see BrowserTransport.h).
#include "platform/net/BrowserTransport.h"

#include <emscripten/websocket.h>

namespace sf {

// What the browser's callbacks write to. Release() takes the callbacks off before the socket is
// deleted, so none can reach a Socket that is gone.
struct BrowserTransport::Socket {
    // 0 means there is no browser socket, and Release then does nothing.
    EMSCRIPTEN_WEBSOCKET_T handle = 0;
    // Copied here because the callbacks are given only the Socket, not the transport.
    size_t maxMessageBytes = 0;
    bool open = false;
    bool closed = false;  // closed or failed; reported once
    // Outlives `open`, so that Close can tell a lost connection from one that was never made.
    bool wasOpen = false;
    // Filled by the callbacks and emptied by Poll, in order of arrival.
    std::vector<TransportEvent> arrived;
};

namespace {

using Socket = BrowserTransport::Socket;

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* user) {
    auto* s = static_cast<Socket*>(user);
    if (s->closed) return EM_TRUE;
    s->open = true;
    s->wasOpen = true;
    TransportEvent e;
    e.type = TransportEventType::Connected;
    s->arrived.push_back(std::move(e));
    return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* m, void* user) {
    auto* s = static_cast<Socket*>(user);
    if (!s->open || s->closed) return EM_TRUE;
    // Text frames are not ours, and an oversized message is refused like a bad packet.
    if (m->isText || m->numBytes == 0 || m->numBytes > s->maxMessageBytes) return EM_TRUE;
    TransportEvent e;
    e.type = TransportEventType::Received;
    // The bytes belong to the browser event and are gone after the callback, so they are copied.
    e.data.assign(m->data, m->data + m->numBytes);
    s->arrived.push_back(std::move(e));
    return EM_TRUE;
}

// A failing WebSocket raises an error event and then a close event; the closed flag turns the two
// into one Disconnected.
void Close(Socket& s) {
    if (s.closed) return;
    s.closed = true;
    s.open = false;
    TransportEvent e;
    e.type = TransportEventType::Disconnected;
    e.wasConnected = s.wasOpen;
    s.arrived.push_back(std::move(e));
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* user) {
    Close(*static_cast<Socket*>(user));
    return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* user) {
    Close(*static_cast<Socket*>(user));
    return EM_TRUE;
}

// Clearing the handle at the end makes a second call harmless. 1000 is the WebSocket code for a
// normal closure.
void Release(Socket& s) {
    if (s.handle <= 0) return;
    emscripten_websocket_set_onopen_callback(s.handle, nullptr, nullptr);
    emscripten_websocket_set_onmessage_callback(s.handle, nullptr, nullptr);
    emscripten_websocket_set_onclose_callback(s.handle, nullptr, nullptr);
    emscripten_websocket_set_onerror_callback(s.handle, nullptr, nullptr);
    emscripten_websocket_close(s.handle, 1000, "bye");
    emscripten_websocket_delete(s.handle);
    s.handle = 0;
}

}  // namespace

BrowserTransport::BrowserTransport(std::string url, size_t maxMessageBytes)
    : url_(std::move(url)), maxMessageBytes_(maxMessageBytes) {}

BrowserTransport::~BrowserTransport() {
    // Must run before socket_ is freed, since the callbacks hold its raw address.
    if (socket_) Release(*socket_);
}

void BrowserTransport::Connect() {
    // Does nothing while a socket is open or still connecting; only a closed one is replaced.
    // Events that Poll has not yet taken are lost with the old Socket, so poll before connecting
    // again.
    if (socket_ && !socket_->closed) return;
    if (socket_) Release(*socket_);
    socket_ = std::make_unique<Socket>();
    socket_->maxMessageBytes = maxMessageBytes_;
    if (!emscripten_websocket_is_supported()) {
        // Failure is not returned but queued as a Disconnected with wasConnected false, so callers
        // learn of it from Poll like any other loss.
        Close(*socket_);
        return;
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url_.c_str();
    attributes.protocols = "sitefall";
    EMSCRIPTEN_WEBSOCKET_T handle = emscripten_websocket_new(&attributes);
    if (handle <= 0) {
        Close(*socket_);
        return;
    }
    socket_->handle = handle;
    // Setting the callbacks after creation misses nothing, because the browser delivers events
    // only once this code has returned to it.
    emscripten_websocket_set_onopen_callback(handle, socket_.get(), OnOpen);
    emscripten_websocket_set_onmessage_callback(handle, socket_.get(), OnMessage);
    emscripten_websocket_set_onclose_callback(handle, socket_.get(), OnClose);
    emscripten_websocket_set_onerror_callback(handle, socket_.get(), OnError);
}

void BrowserTransport::Disconnect() {
    if (!socket_) return;
    Release(*socket_);
    // A disconnect we asked for is not reported back, as with ENet.
    socket_.reset();
}

bool BrowserTransport::connected() const {
    return socket_ && socket_->open;
}

void BrowserTransport::Send(const std::vector<uint8_t>& data, bool reliable) {
    // Refused messages vanish without an error or a count; droppedUnreliable_ covers only the
    // backlog case below.
    if (!connected() || data.empty() || data.size() > maxMessageBytes_) return;
    if (!reliable) {
        unsigned long long backlog = 0;
        // A backlog that cannot be read counts as too large. Exactly 16384 unsent bytes still lets
        // the message through; 16385 drops it. Reliable sends skip this test and always queue.
        if (emscripten_websocket_get_buffered_amount(socket_->handle, &backlog) !=
                EMSCRIPTEN_RESULT_SUCCESS ||
            backlog > kUnreliableBacklogBytes) {
            ++droppedUnreliable_;
            return;
        }
    }
    // The browser copies the bytes before the call returns.
    emscripten_websocket_send_binary(socket_->handle, const_cast<uint8_t*>(data.data()),
                                     static_cast<uint32_t>(data.size()));
}

// Appends to `out` without clearing it. A closed Socket stays until the next Connect or
// Disconnect, so its last events can still be fetched.
void BrowserTransport::Poll(std::vector<TransportEvent>& out) {
    if (!socket_) return;
    for (auto& e : socket_->arrived)
        out.push_back(std::move(e));
    socket_->arrived.clear();
}

}  // namespace sf
