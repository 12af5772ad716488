// The relay's WebSocket listener (see WebSocketServerTransport.h).
#include "platform/net/WebSocketServerTransport.h"

#include <arpa/inet.h>
#include <libwebsockets.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace sf {

namespace {

// Runs one libwebsockets context that accepts WebSocket peers and serves the web folder over plain
// HTTP on the same port. Poll services the sockets: the library calls Callback, which finds the
// transport through the context's user pointer, and OnEvent turns the callbacks into transport
// events for the caller's list. Events raised outside a Poll wait in early_ for the next one. Send
// only queues a message and asks for a writable callback, in which Writable does the writing. Two
// counts per address limit connections: open sockets when they are accepted, and established peers
// at the WebSocket handshake.
constexpr const char* kProtocol = "sitefall";
// Seconds a connection may take over its handshake or a stalled HTTP request.
constexpr int kHandshakeSeconds = 10;

int Callback(lws* wsi, lws_callback_reasons reason, void* user, void* in, size_t len) {
    auto* self = static_cast<WebSocketServerTransport*>(lws_context_user(lws_get_context(wsi)));
    return self ? self->OnEvent(wsi, static_cast<int>(reason), user, in, len) : 0;
}

// The first entry answers plain HTTP; a browser asks for the second by name, and one that
// names no protocol lands on the first, which speaks WebSockets the same way.
const lws_protocols kProtocols[] = {
    {"http", Callback, sizeof(PeerId), 0, 0, nullptr, 0},
    {kProtocol, Callback, sizeof(PeerId), 0, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

// The content type of a file the web folder may serve; nullptr for any other name.
const char* ContentType(const std::string& name) {
    // The name must be longer than the ending, so a bare ".js" has no type.
    auto ends = [&](const char* tail) {
        size_t n = std::strlen(tail);
        return name.size() > n && name.compare(name.size() - n, n, tail) == 0;
    };
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".js")) return "text/javascript";
    if (ends(".wasm")) return "application/wasm";
    if (ends(".data")) return "application/octet-stream";
    if (ends(".png")) return "image/png";
    if (ends(".ico")) return "image/x-icon";
    return nullptr;
}

// The address of an accepted socket as lws_get_peer_simple writes it ("127.0.0.1").
std::string SocketAddress(const sockaddr_storage& address) {
    // The text is looked up in socketsPerAddress_, whose keys come from lws_get_peer_simple, so
    // the spellings must match for the limit to count. Another address family gives an empty
    // string.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                  sizeof text);
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                  sizeof text);
    return text;
}

// A plain file name: letters, digits, '.', '-' and '_', not starting with '.'.
bool PlainName(const std::string& name) {
    // With no slash and no leading dot allowed, neither "../x" nor a hidden file gets through. The
    // cast below is needed because isalnum is undefined for negative char values.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

}  // namespace

WebSocketServerTransport::WebSocketServerTransport(WebSocketServerOptions options)
    : options_(std::move(options)) {
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info;
    std::memset(&info, 0, sizeof info);
    info.port = options_.port;
    info.iface = options_.bindAddress.c_str();
    info.protocols = kProtocols;
    info.user = this;
    info.timeout_secs = kHandshakeSeconds;
    // -1 leaves the process's group and user as they are.
    info.gid = -1;
    info.uid = -1;
    info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
    context_ = lws_create_context(&info);
    // A failed start leaves context_ null and the object usable: there are no peers to send to,
    // and Poll returns without servicing anything.
    if (!context_) {
        error_ = "cannot listen for WebSockets on " + options_.bindAddress + ":" +
                 std::to_string(options_.port);
        return;
    }
    lws_vhost* vhost = lws_get_vhost_by_name(context_, "default");
    // Asks for the port really bound, which differs from the option when that is 0 and the system
    // picks one.
    int port = vhost ? lws_get_vhost_listen_port(vhost) : options_.port;
    port_ = static_cast<uint16_t>(port > 0 ? port : options_.port);
}

WebSocketServerTransport::~WebSocketServerTransport() {
    if (!context_) return;
    lws_context* context = context_;
    context_ = nullptr;  // callbacks during the teardown see a closing transport
    out_ = nullptr;
    // The teardown still runs callbacks that update the peer and address maps, so it has to happen
    // here, before the members are destroyed.
    lws_context_destroy(context);
}

void WebSocketServerTransport::Send(PeerId peer, const std::vector<uint8_t>& data, bool reliable) {
    auto it = peers_.find(peer);
    if (it == peers_.end() || it->second.closing || data.empty()) return;
    Peer& p = it->second;
    // The backlog is compared before this message is added, so one message may carry it past the
    // limit. Reliable messages are queued whatever the backlog, which QueuedBytes lets the caller
    // watch.
    if (!reliable && p.queuedBytes > kUnreliableBacklogBytes) {
        ++droppedUnreliable_;
        return;
    }
    // lws_write puts the frame header in the LWS_PRE bytes before the payload, so that room is
    // allocated with it. queuedBytes counts the payload alone, and Writable subtracts the same
    // amount.
    std::vector<uint8_t> framed(LWS_PRE + data.size());
    std::memcpy(framed.data() + LWS_PRE, data.data(), data.size());
    p.queuedBytes += data.size();
    p.outgoing.push_back(std::move(framed));
    lws_callback_on_writable(p.wsi);
}

void WebSocketServerTransport::DisconnectPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    // From here Send ignores the peer, so its queue can only shrink. The writable callback is
    // requested even for an empty queue, because Writable is what closes the connection.
    it->second.closing = true;
    lws_callback_on_writable(it->second.wsi);
}

void WebSocketServerTransport::DropPeer(PeerId peer) {
    auto it = peers_.find(peer);
    if (it == peers_.end()) return;
    Peer& p = it->second;
    p.outgoing.clear();
    p.queuedBytes = 0;
    p.closing = true;
    // The asynchronous kill closes the socket from the event loop and not inside this call, so the
    // peer's record stays valid for the caller's round and is removed when the closed callback
    // comes.
    lws_set_timeout(p.wsi, PENDING_TIMEOUT_CLOSE_SEND, LWS_TO_KILL_ASYNC);
}

size_t WebSocketServerTransport::QueuedBytes(PeerId peer) const {
    auto it = peers_.find(peer);
    return it == peers_.end() ? 0 : it->second.queuedBytes;
}

void WebSocketServerTransport::Poll(std::vector<TransportEvent>& out) {
    // Events from before this call go first, which keeps them in the order they happened.
    for (auto& e : early_)
        out.push_back(std::move(e));
    early_.clear();
    if (!context_) return;
    out_ = &out;
    // A negative wait services what is ready and returns at once.
    lws_service(context_, -1);
    // The list belongs to the caller and may be gone after this call, so later events must go to
    // early_ instead.
    out_ = nullptr;
}

// Counts established peers, not page requests. With maxPeersPerAddress 4, an address with three
// peers gets another and one with four does not; 0 turns this check off, but not the total.
bool WebSocketServerTransport::Admit(lws* wsi) {
    if (peers_.size() >= options_.maxPeers) return false;
    if (options_.maxPeersPerAddress == 0) return true;
    char address[64] = {};
    lws_get_peer_simple(wsi, address, sizeof address);
    auto it = perAddress_.find(address);
    return it == perAddress_.end() || it->second < options_.maxPeersPerAddress;
}

int WebSocketServerTransport::OnEvent(lws* wsi, int reason, void* user, void* in, size_t len) {
    auto emit = [this](TransportEvent e) { (out_ ? *out_ : early_).push_back(std::move(e)); };
    PeerId* slot = static_cast<PeerId*>(user);
    switch (reason) {
        // Comes when a socket is accepted, before it is known whether it wants a page or a
        // WebSocket, hence the extra allowance for page sockets. With a limit of 4 and an
        // allowance of 8, the thirteenth open socket is refused. Here `user` holds the
        // connection's arguments, not a peer slot.
        case LWS_CALLBACK_FILTER_NETWORK_CONNECTION: {
            auto* args = static_cast<lws_filter_network_conn_args*>(user);
            if (!context_ || !args || options_.maxPeersPerAddress == 0) return context_ ? 0 : 1;
            auto it = socketsPerAddress_.find(SocketAddress(args->cli_addr));
            if (it != socketsPerAddress_.end() &&
                it->second >= options_.maxPeersPerAddress + kPageSocketsPerAddress) {
                ++refused_;
                return 1;
            }
            return 0;
        }
        case LWS_CALLBACK_SERVER_NEW_CLIENT_INSTANTIATED: {
            char address[64] = {};
            lws_get_peer_simple(wsi, address, sizeof address);
            // The address is kept so that the destroy callback lowers the same counter this one
            // raises.
            sockets_[wsi] = address;
            ++socketsPerAddress_[address];
            return 0;
        }
        case LWS_CALLBACK_WSI_DESTROY: {
            auto it = sockets_.find(wsi);
            if (it != sockets_.end()) {
                auto count = socketsPerAddress_.find(it->second);
                // Counters that reach zero are erased, or the map would grow with every address
                // ever seen.
                if (count != socketsPerAddress_.end() && --count->second == 0)
                    socketsPerAddress_.erase(count);
                sockets_.erase(it);
            }
            return 0;
        }
        // The last point at which a WebSocket can be turned away before it becomes a peer; a
        // nonzero return refuses the handshake.
        case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
            if (!context_ || !Admit(wsi)) {
                ++refused_;
                return 1;
            }
            return 0;
        case LWS_CALLBACK_ESTABLISHED: {
            if (!context_ || !slot) return -1;
            PeerId id = nextPeer_++;
            // When the 32-bit counter wraps to 0 it restarts at the base, so ids from this
            // transport never fall below kWebSocketPeerBase.
            if (nextPeer_ < kWebSocketPeerBase) nextPeer_ = kWebSocketPeerBase;
            *slot = id;
            Peer& p = peers_[id];
            p.wsi = wsi;
            char address[64] = {};
            lws_get_peer_simple(wsi, address, sizeof address);
            p.address = address;
            ++perAddress_[p.address];
            TransportEvent e;
            e.type = TransportEventType::Connected;
            e.peer = id;
            emit(std::move(e));
            return 0;
        }
        case LWS_CALLBACK_RECEIVE: {
            if (!slot) return -1;
            auto it = peers_.find(*slot);
            if (it == peers_.end()) return -1;
            Peer& p = it->second;
            // Input from a closing peer is ignored, but the connection is kept: returning -1 would
            // cut off the messages still queued for it.
            if (p.closing) return 0;
            // Checked before the piece is stored: with a cap of 1000 and 900 bytes held, a piece
            // of 100 passes and one of 101 closes the connection.
            if (!lws_frame_is_binary(wsi) || p.incoming.size() + len > options_.maxMessageBytes) {
                // Text is not ours, and a message past the cap is never buffered whole.
                lws_close_reason(wsi, LWS_CLOSE_STATUS_POLICY_VIOLATION, nullptr, 0);
                return -1;
            }
            const auto* bytes = static_cast<const uint8_t*>(in);
            p.incoming.insert(p.incoming.end(), bytes, bytes + len);
            // One message can arrive over several callbacks, split into frames or by the receive
            // buffer. It is complete only in the final frame with none of that frame's payload
            // outstanding.
            if (lws_is_final_fragment(wsi) && lws_remaining_packet_payload(wsi) == 0) {
                TransportEvent e;
                e.type = TransportEventType::Received;
                e.peer = *slot;
                e.data = std::move(p.incoming);
                // A moved-from vector has no guaranteed content, so it is emptied before the next
                // message is gathered in it.
                p.incoming.clear();
                if (!e.data.empty()) emit(std::move(e));
            }
            return 0;
        }
        case LWS_CALLBACK_SERVER_WRITEABLE: {
            if (!slot) return -1;
            auto it = peers_.find(*slot);
            return it == peers_.end() ? -1 : Writable(it->first, it->second);
        }
        case LWS_CALLBACK_CLOSED: {
            if (!slot) return 0;
            auto it = peers_.find(*slot);
            if (it == peers_.end()) return 0;
            auto count = perAddress_.find(it->second.address);
            if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
            peers_.erase(it);
            // During the destructor's teardown the counts are still kept right, but no event is
            // raised, as nobody will poll for it.
            if (!context_) return 0;
            TransportEvent e;
            e.type = TransportEventType::Disconnected;
            e.peer = *slot;
            e.wasConnected = true;
            emit(std::move(e));
            return 0;
        }
        case LWS_CALLBACK_HTTP:
            return ServeFile(wsi, static_cast<const char*>(in));
        case LWS_CALLBACK_HTTP_FILE_COMPLETION:
            // A nonzero result means the connection cannot serve another request and is closed;
            // otherwise it stays open for the next one.
            return lws_http_transaction_completed(wsi) ? -1 : 0;
        default:
            return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(reason), user, in,
                                           len);
    }
}

// Writes at most one message per callback, as the library expects, and asks for another callback
// while more wait. A closing peer is closed only once its queue is empty, so everything sent
// before DisconnectPeer goes out first.
int WebSocketServerTransport::Writable(PeerId, Peer& p) {
    if (!p.outgoing.empty()) {
        std::vector<uint8_t>& m = p.outgoing.front();
        size_t size = m.size() - LWS_PRE;
        int n = lws_write(p.wsi, m.data() + LWS_PRE, size, LWS_WRITE_BINARY);
        if (n < static_cast<int>(size)) return -1;
        p.queuedBytes -= size;
        p.outgoing.pop_front();
    }
    if (!p.outgoing.empty()) {
        lws_callback_on_writable(p.wsi);
    } else if (p.closing) {
        lws_close_reason(p.wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        return -1;
    }
    return 0;
}

// Answers one GET or HEAD with a file, a 304 or a 404. Returning -1 closes the connection, and 0
// keeps it.
int WebSocketServerTransport::ServeFile(lws* wsi, const char* uri) {
    std::string name = uri ? uri : "";
    if (!name.empty() && name[0] == '/') name.erase(0, 1);
    if (name.empty()) name = "sitefall.html";
    const char* type = ContentType(name);
    std::filesystem::path file = options_.webRoot / name;
    std::error_code ec;
    bool reads = lws_hdr_total_length(wsi, WSI_TOKEN_GET_URI) > 0 ||
                 lws_hdr_total_length(wsi, WSI_TOKEN_HEAD_URI) > 0;
    // The name is checked before the disk is touched, and every refusal gives the same 404. The
    // error code overload keeps a file system error from throwing through the library's C code.
    bool servable = !options_.webRoot.empty() && reads && PlainName(name) && type &&
                    std::filesystem::is_regular_file(file, ec);
    if (!servable) {
        lws_return_http_status(wsi, HTTP_STATUS_NOT_FOUND, nullptr);
        return -1;
    }
    // A browser that takes gzip gets the build's compressed copy, when it is there and not
    // older than the file itself.
    char encodings[256] = {};
    bool takesGzip =
        lws_hdr_copy(wsi, encodings, sizeof encodings, WSI_TOKEN_HTTP_ACCEPT_ENCODING) > 0 &&
        std::strstr(encodings, "gzip") != nullptr;
    // For "game.js" this is "game.js.gz". The content type still comes from the requested name,
    // and the packed name cannot be requested itself because ContentType does not know ".gz".
    std::filesystem::path packed = file;
    packed += ".gz";
    bool gzip =
        takesGzip && std::filesystem::is_regular_file(packed, ec) &&
        std::filesystem::last_write_time(packed, ec) >= std::filesystem::last_write_time(file, ec);
    if (gzip) file = packed;
    // The names carry no version, so every use revalidates; an unchanged file costs a 304.
    auto size = std::filesystem::file_size(file, ec);
    auto stamp = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    char etag[64];
    // Built from the size and time of the copy actually sent, in hexadecimal: 4096 bytes give
    // "1000-" and the time. The "gz-" prefix keeps the packed and plain copies from sharing a tag.
    std::snprintf(etag, sizeof etag, "\"%s%llx-%llx\"", gzip ? "gz-" : "",
                  static_cast<unsigned long long>(size), static_cast<unsigned long long>(stamp));
    char asked[64] = {};
    // Only an exact match counts. A header too long for the buffer fails to copy, and the file is
    // then sent in full.
    bool fresh = lws_hdr_copy(wsi, asked, sizeof asked, WSI_TOKEN_HTTP_IF_NONE_MATCH) > 0 &&
                 std::strcmp(asked, etag) == 0;

    unsigned char buffer[LWS_PRE + 1024];
    unsigned char* start = buffer + LWS_PRE;
    unsigned char* p = start;
    unsigned char* end = buffer + sizeof buffer;
    // Appends one header at p and moves p on; false when it does not fit before `end`. The names
    // carry their colon because the library writes them as given.
    auto header = [&](const char* key, const char* value) {
        return lws_add_http_header_by_name(wsi, reinterpret_cast<const unsigned char*>(key),
                                           reinterpret_cast<const unsigned char*>(value),
                                           static_cast<int>(std::strlen(value)), &p, end) == 0;
    };
    if (fresh) {
        // The status has to come first and the finalizing call last. "vary" tells caches that the
        // answer depends on the accepted encodings, so a packed copy is not reused for a browser
        // that cannot read it.
        if (lws_add_http_header_status(wsi, HTTP_STATUS_NOT_MODIFIED, &p, end) ||
            !header("etag:", etag) || !header("cache-control:", "no-cache") ||
            !header("vary:", "accept-encoding") ||
            lws_add_http_header_content_length(wsi, 0, &p, end) ||
            lws_finalize_write_http_header(wsi, start, &p, end))
            return -1;
        return lws_http_transaction_completed(wsi) ? -1 : 0;
    }
    // No status or finalizing call here: lws_serve_http_file writes the status, type and length
    // itself and takes these as extra headers.
    if (!header("etag:", etag) || !header("cache-control:", "no-cache") ||
        !header("vary:", "accept-encoding") || !header("x-content-type-options:", "nosniff") ||
        (gzip && !header("content-encoding:", "gzip")))
        return -1;
    int n = lws_serve_http_file(wsi, file.c_str(), type, reinterpret_cast<const char*>(start),
                                static_cast<int>(p - start));
    // Above zero the file has already gone out, so the request is completed here. Zero means it is
    // still being sent, and the file completion callback finishes it.
    if (n < 0 || (n > 0 && lws_http_transaction_completed(wsi))) return -1;
    return 0;
}

}  // namespace sf
