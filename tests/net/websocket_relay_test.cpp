// The relay's WebSocket side: a real sitefall-relay process with ENet and WebSocket ports, our
// hand-written WebSocket peer and an ENet peer in one room, the hostile-peer limits on the
// WebSocket side, the files it serves, and (in-process) the state stream giving way when a
// peer's socket backs up.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/net/EnetTransport.h"
#include "platform/net/Protocol.h"
#include "platform/net/WebSocketServerTransport.h"
#include "tests/harness/RelayProcess.h"
#include "tests/net/WebSocketTestPeer.h"

namespace sf::test {
namespace {

using Clock = std::chrono::steady_clock;

// The remaining fields keep their defaults, among them the sender, which no test sets. Callers
// fill in the target, code and values themselves.
Message Make(MsgKind kind, const std::string& text = "") {
    Message m;
    m.kind = kind;
    m.text = text;
    return m;
}

// Decodes what a WebSocket peer has received so far.
std::vector<Message> Decoded(const WebSocketTestPeer& peer) {
    // The whole history is decoded again on each call, so nothing is used up by looking. Bytes
    // that don't decode are left out without a failure.
    std::vector<Message> out;
    for (const auto& bytes : peer.messages)
        if (auto m = DecodeMessage(bytes.data(), bytes.size(), NetLimits{})) out.push_back(*m);
    return out;
}

// Looks before it reads, so a message that is already here is found without waiting, and one that
// came just before the socket closed still counts. Nothing is consumed: a second wait for the same
// kind is satisfied by the first message again.
bool WaitFor(WebSocketTestPeer& peer, MsgKind kind, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        for (const auto& m : Decoded(peer))
            if (m.kind == kind) return true;
        if (peer.closed()) return false;
        peer.Read(0.05);
    }
    return false;
}

// Keeps reading while it waits, because the peer notices the close through its reads. The short
// slices let it return soon after that.
bool WaitClosed(WebSocketTestPeer& peer, double seconds) {
    auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!peer.closed() && Clock::now() < end)
        peer.Read(0.05);
    return peer.closed();
}

// An ENet player, as the desktop game connects.
class EnetPlayer {
public:
    // This only starts the connection. It is up once PollUntil has seen the Connected event, so
    // tests wait for that before they send.
    explicit EnetPlayer(int port)
        : transport_("127.0.0.1", static_cast<uint16_t>(port), NetLimits{}.maxMessageBytes) {
        transport_.Connect();
    }
    // Flushed at once, since nothing services the transport between two calls of PollUntil.
    void Send(const Message& m, bool reliable = true) {
        transport_.Send(EncodeMessage(m), reliable);
        transport_.Flush();
    }
    // Services the transport until the condition holds and stores each message that decodes. A
    // lost connection is not reported separately; it shows as a timeout. The condition is tried
    // once more after the deadline, so it is checked even if the time was already up.
    bool PollUntil(const std::function<bool()>& done, double seconds) {
        auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            events_.clear();
            transport_.Poll(events_);
            for (auto& e : events_) {
                if (e.type == TransportEventType::Connected) up = true;
                if (e.type == TransportEventType::Received)
                    if (auto m = DecodeMessage(e.data.data(), e.data.size(), NetLimits{}))
                        received.push_back(*m);
            }
            transport_.Flush();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Returns the first message of the kind, or null. The pointer leads into the received vector,
    // so it must not be used after another PollUntil, which may add messages and move them.
    const Message* Find(MsgKind kind) const {
        for (const auto& m : received)
            if (m.kind == kind) return &m;
        return nullptr;
    }
    bool up = false;
    std::vector<Message> received;

private:
    EnetClientTransport transport_;
    std::vector<TransportEvent> events_;
};

// SetUp lays out the web folder but starts no relay, so each test can choose its own arguments.
class WebSocketRelay : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs at the same time out of each other's folders.
        web_ = std::filesystem::temp_directory_path() /
               ("sitefall-ws-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(web_ / "site" / "sub");
        Write("site/sitefall.html", "<!doctype html><title>Sitefall</title>");
        // The length is given because the bytes begin with a zero: taken as a plain C string, the
        // file would be empty.
        Write("site/sitefall.wasm", std::string("\0asm\1\0\0\0", 8));
        Write("site/notes.txt", "not a file of the page");
        Write("site/.hidden.js", "secret");
        Write("site/sub/inner.js", "inside a folder");
        // This lies next to the served folder, not in it, so only a path that climbs out of the
        // web root could reach it.
        Write("outside.js", "beside the web folder");
    }
    void TearDown() override {
        // The relay goes first, so that it no longer serves from the folder while that is deleted.
        // The error_code overload keeps a failed removal from throwing.
        relay_.Stop();
        std::error_code ec;
        std::filesystem::remove_all(web_, ec);
    }
    void Write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are written out
        // before the next request asks for them.
        std::ofstream(web_ / name, std::ios::binary) << bytes;
    }
    // Port 0 lets the system pick a free port, so the real one has to be read back from relay_
    // after the start. The extra arguments are added behind the common ones.
    void StartRelay(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--ws-port", "0", "--web-root", (web_ / "site").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_TRUE(relay_.Start(SITEFALL_RELAY_PATH, args)) << relay_.error();
        ASSERT_GT(relay_.webSocketPort(), 0);
        ASSERT_NE(relay_.webSocketPort(), relay_.port());
    }
    // A WebSocket peer that has said hello and entered room "r".
    void Enter(WebSocketTestPeer& peer, MsgKind how) {
        ASSERT_TRUE(peer.Open(relay_.webSocketPort())) << peer.response();
        peer.SendBinary(EncodeMessage(Make(MsgKind::Hello, "test-1")));
        peer.SendBinary(EncodeMessage(Make(how, "r")));
        ASSERT_TRUE(WaitFor(peer, MsgKind::Joined, 3));
    }

    std::filesystem::path web_;
    RelayProcess relay_;
};

TEST_F(WebSocketRelay, ABrowserPeerAndAnEnetPeerPlayInOneRoom) {
    StartRelay();
    WebSocketTestPeer browser;
    // The browser peer enters first, which makes it player 1 and the room's master.
    Enter(browser, MsgKind::CreateRoom);

    EnetPlayer desktop(relay_.port());
    ASSERT_TRUE(desktop.PollUntil([&] { return desktop.up; }, 3));
    desktop.Send(Make(MsgKind::Hello, "test-1"));
    desktop.Send(Make(MsgKind::JoinRoom, "r"));
    ASSERT_TRUE(desktop.PollUntil([&] { return desktop.Find(MsgKind::Joined); }, 3));
    const Message* joined = desktop.Find(MsgKind::Joined);
    EXPECT_EQ(joined->target, 2) << "the desktop player is the room's second";
    EXPECT_EQ(joined->code, 1) << "the browser player, who made the room, is its master";
    EXPECT_EQ(joined->values.size(), 2u);
    EXPECT_TRUE(WaitFor(browser, MsgKind::PlayerJoined, 3));

    // Both ways, stamped with the true sender: a call from the desktop, and from the browser
    // (the master) the state of an object of the room.
    Message call = Make(MsgKind::Rpc, "Hello");
    // Neither peer creates an object 100. The relay only passes messages on, so the number just
    // has to be carried across.
    call.target = 100;
    call.code = static_cast<int32_t>(RpcTarget::Others);
    desktop.Send(call);
    ASSERT_TRUE(WaitFor(browser, MsgKind::Rpc, 3));
    // The desktop left the sender field at its default, so a 2 here can only have been put in by
    // the relay.
    for (const auto& m : Decoded(browser)) {
        if (m.kind == MsgKind::Rpc) {
            EXPECT_EQ(m.sender, 2);
        }
    }
    Message state = Make(MsgKind::Stream);
    state.target = 100;
    state.values = {Value(7)};
    browser.SendBinary(EncodeMessage(state));
    ASSERT_TRUE(desktop.PollUntil([&] { return desktop.Find(MsgKind::Stream); }, 3));
    EXPECT_EQ(desktop.Find(MsgKind::Stream)->sender, 1);
    EXPECT_EQ(desktop.Find(MsgKind::Stream)->values.size(), 1u);
}

// Each case is a peer that breaks a rule; the relay must close its socket.
struct HostileCase {
    // The name labels a failure, and act runs once the WebSocket handshake is done but before any
    // hello.
    const char* name;
    std::vector<std::string> relayArgs;
    std::function<void(WebSocketTestPeer&)> act;
};

TEST_F(WebSocketRelay, HostilePeersAreDisconnected) {
    // In the second case the cap is lowered to 4096 bytes, so 5000 bytes exceed it. In the last
    // one the peer does nothing, and the deadline of 0.3 seconds passes well within the 3 seconds
    // allowed for the close.
    const std::vector<HostileCase> cases = {
        {"text instead of binary", {}, [](WebSocketTestPeer& p) { p.SendText("hello"); }},
        {"a message over the cap",
         {"--max-message-bytes", "4096", "--max-room-list-bytes", "4096"},
         [](WebSocketTestPeer& p) { p.SendBinary(std::vector<uint8_t>(5000, 1)); }},
        {"bytes that are no message",
         {},
         [](WebSocketTestPeer& p) {
             p.SendBinary({0xFF, 0x00, 0x13});
         }},
        {"silence past the hello deadline", {"--hello-deadline", "0.3"}, [](WebSocketTestPeer&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh relay, because the arguments differ. On the first pass none is
        // running yet, so Stop has to accept that.
        relay_.Stop();
        StartRelay(c.relayArgs);
        WebSocketTestPeer peer;
        ASSERT_TRUE(peer.Open(relay_.webSocketPort())) << peer.response();
        c.act(peer);
        EXPECT_TRUE(WaitClosed(peer, 3));
        // The relay itself carries on.
        WebSocketTestPeer next;
        // A complete hello and join by a new peer shows that the relay still works, not merely
        // that its port is open.
        Enter(next, MsgKind::JoinOrCreate);
    }
}

TEST_F(WebSocketRelay, OneAddressGetsOnlyItsShareOfConnections) {
    StartRelay({"--max-peers-per-address", "2"});
    WebSocketTestPeer first, second, third;
    ASSERT_TRUE(first.Open(relay_.webSocketPort()));
    ASSERT_TRUE(second.Open(relay_.webSocketPort()));
    EXPECT_FALSE(third.Open(relay_.webSocketPort()));
    // A slot freed is a slot again.
    first.Close();
    // The relay frees the slot only when it notices the close, which may take a moment, so the
    // open is retried with a new peer each time.
    auto end = Clock::now() + std::chrono::seconds(3);
    bool opened = false;
    while (!opened && Clock::now() < end) {
        WebSocketTestPeer attempt;
        opened = attempt.Open(relay_.webSocketPort());
    }
    EXPECT_TRUE(opened);
}

TEST_F(WebSocketRelay, SocketsThatNeverSpeakAreCappedPerAddress) {
    StartRelay({"--max-peers-per-address", "2"});
    // These sockets connect but never send a handshake. They may use the WebSocket share of 2 and
    // also the extra allowance for page requests before the address is full.
    const size_t cap = 2 + WebSocketServerTransport::kPageSocketsPerAddress;
    std::vector<std::unique_ptr<WebSocketTestPeer>> silent;
    for (size_t i = 0; i < cap; ++i) {
        silent.push_back(std::make_unique<WebSocketTestPeer>());
        ASSERT_TRUE(silent.back()->Connect(relay_.webSocketPort()));
    }
    // No WebSocket is open, but the address has used up its sockets.
    WebSocketTestPeer refused;
    EXPECT_FALSE(refused.Open(relay_.webSocketPort(), 1.0));
    // One silent socket fewer leaves room for exactly one more, which the retries below have to
    // get.
    silent.front()->Close();
    auto end = Clock::now() + std::chrono::seconds(3);
    bool opened = false;
    while (!opened && Clock::now() < end) {
        WebSocketTestPeer attempt;
        opened = attempt.Open(relay_.webSocketPort(), 1.0);
    }
    EXPECT_TRUE(opened);
}

TEST_F(WebSocketRelay, ServesThePageFilesAndNothingElse) {
    StartRelay();
    int port = relay_.webSocketPort();
    // The bare path has to give the same bytes as sitefall.html.
    HttpReply page = HttpGet(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html><title>Sitefall</title>");
    EXPECT_EQ(page.headers["content-type"], "text/html; charset=utf-8");
    EXPECT_EQ(page.headers["cache-control"], "no-cache");
    ASSERT_FALSE(page.headers["etag"].empty());

    HttpReply wasm = HttpGet(port, "/sitefall.wasm");
    EXPECT_EQ(wasm.status, 200);
    EXPECT_EQ(wasm.headers["content-type"], "application/wasm");
    // All eight bytes must arrive, although the first one is zero.
    EXPECT_EQ(wasm.body.size(), 8u);
    // Revalidation: the same tag is a 304 with no body, another tag the whole file.
    HttpReply again =
        HttpGet(port, "/sitefall.wasm", "If-None-Match: " + wasm.headers["etag"] + "\r\n");
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    EXPECT_EQ(HttpGet(port, "/sitefall.wasm", "If-None-Match: \"other\"\r\n").status, 200);

    // A browser that takes gzip gets the compressed copy, under its own tag; the copy is not a
    // file of its own, and a copy older than its file is passed over.
    Write("site/sitefall.wasm.gz", "packed wasm");
    HttpReply packed = HttpGet(port, "/sitefall.wasm", "Accept-Encoding: gzip, br\r\n");
    EXPECT_EQ(packed.status, 200);
    EXPECT_EQ(packed.body, "packed wasm");
    EXPECT_EQ(packed.headers["content-encoding"], "gzip");
    EXPECT_EQ(packed.headers["content-type"], "application/wasm");
    // With a shared tag, a cache could take the packed bytes for the plain ones.
    EXPECT_NE(packed.headers["etag"], wasm.headers["etag"]);
    EXPECT_EQ(HttpGet(port, "/sitefall.wasm").body.size(), 8u);
    EXPECT_EQ(HttpGet(port, "/sitefall.wasm.gz").status, 404);
    // Moves the copy's time to one hour before that of the original, which makes it stale. The
    // relay must then send the plain file even to a client that accepts gzip.
    std::filesystem::last_write_time(
        web_ / "site" / "sitefall.wasm.gz",
        std::filesystem::last_write_time(web_ / "site" / "sitefall.wasm") - std::chrono::hours(1));
    HttpReply stale = HttpGet(port, "/sitefall.wasm", "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(stale.body.size(), 8u);
    EXPECT_EQ(stale.headers.count("content-encoding"), 0u);

    // All but the last of these name a file that exists, so their 404 is a refusal. For example,
    // "/site/../../outside.js" taken from the web root goes into "site", then up twice, and ends
    // at outside.js beside the folder. "%2e%2e" is ".." in percent encoding and leads to the same
    // place.
    for (const char* path : {"/notes.txt", "/.hidden.js", "/sub/inner.js", "/../outside.js",
                             "/%2e%2e/outside.js", "/site/../../outside.js", "/missing.js"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(HttpGet(port, path).status, 404);
    }
}

TEST_F(WebSocketRelay, WithoutAWebFolderOnlyWebSocketsAreServed) {
    // Started directly and not through StartRelay, which would add a web root.
    ASSERT_TRUE(relay_.Start(SITEFALL_RELAY_PATH, {"--ws-port", "0"})) << relay_.error();
    EXPECT_EQ(HttpGet(relay_.webSocketPort(), "/sitefall.html").status, 404);
    WebSocketTestPeer peer;
    Enter(peer, MsgKind::CreateRoom);
}

TEST(WebSocketServerTransport, TheStateStreamGivesWayWhenAPeerBacksUp) {
    WebSocketServerTransport server({});
    ASSERT_TRUE(server.ok()) << server.error();
    // The handshake needs the server serviced while the peer waits for the answer.
    std::vector<TransportEvent> events;
    WebSocketTestPeer peer;
    // Open blocks until the handshake is answered, and the answer needs the Poll calls below, so
    // the two can't share a thread. The main thread leaves the peer alone until it has joined this
    // one.
    std::thread opener([&] { EXPECT_TRUE(peer.Open(server.port())); });
    PeerId id = 0;
    auto end = Clock::now() + std::chrono::seconds(3);
    // Zero stands for "not connected yet"; the ids of WebSocket peers start at kWebSocketPeerBase.
    while (id == 0 && Clock::now() < end) {
        server.Poll(events);
        for (auto& e : events)
            if (e.type == TransportEventType::Connected) id = e.peer;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Joined before the assertion, because returning with a joinable std::thread would end the
    // whole program.
    opener.join();
    ASSERT_GE(id, kWebSocketPeerBase);

    // Queued faster than any socket drains, without a service in between.
    const std::vector<uint8_t> state(1024, 7);
    // 200 states of 1024 bytes are 204800 bytes, sent with no Poll in between, which has to be
    // more than the backlog limit lets through.
    const int states = 200;
    for (int i = 0; i < states; ++i)
        server.Send(id, state, false);
    const uint64_t dropped = server.droppedUnreliable();
    EXPECT_GT(dropped, 0u);
    // The queue may exceed the limit by one state: the last one accepted may have been added while
    // the backlog was still just within it.
    EXPECT_LE(server.QueuedBytes(id),
              WebSocketServerTransport::kUnreliableBacklogBytes + state.size());
    // What must arrive still does, after the states that were kept.
    for (int i = 0; i < 10; ++i)
        server.Send(id, {static_cast<uint8_t>(i)}, true);
    // Reliable messages are queued even behind a full backlog, and they must not count as dropped.
    EXPECT_EQ(server.droppedUnreliable(), dropped);

    // If 140 states were dropped, for instance, 200 - 140 + 10 = 70 messages would have to arrive.
    const size_t expected = static_cast<size_t>(states) - dropped + 10;
    end = Clock::now() + std::chrono::seconds(5);
    // Server and peer now take turns on one thread: Poll writes out part of the queue, and Read
    // empties the socket to make room for more.
    while (peer.messages.size() < expected && Clock::now() < end) {
        server.Poll(events);
        peer.Read(0.002);
    }
    ASSERT_EQ(peer.messages.size(), expected);
    // The reliable messages come last and in order. With 70 messages they are at indexes 60 to 69.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(peer.messages[expected - 10 + static_cast<size_t>(i)],
                  std::vector<uint8_t>{static_cast<uint8_t>(i)});
    EXPECT_EQ(server.QueuedBytes(id), 0u);
}

}  // namespace
}  // namespace sf::test
