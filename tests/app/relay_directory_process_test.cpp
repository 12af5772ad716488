// One Redis, two sitefall-relay processes sharing it, and games and clients over ENet on
// 127.0.0.1: a room made on relay 2 is listed and joined from relay 1, and both games play in
// it; the online count covers both relays; a killed relay's rooms leave the list within the
// expiry; without Redis each relay serves its own rooms.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/net/EmbeddedRelay.h"
#include "platform/net/NetworkClient.h"
#include "tests/app/GameProcess.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RedisProcess.h"
#include "tests/harness/RelayProcess.h"

namespace sf::test {
namespace {

// Wall-clock seconds a game process gets to log an awaited line or to exit.
constexpr double kProcessSeconds = 60;
// The relays' record expiry in these tests, in seconds.
constexpr const char* kExpiry = "1";

// Reads the steady clock, so a change of the system time can't make the clients' time jump. The
// relays here are real processes, so the clients run on real time too.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class RelayDirectoryProcess : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can count
    // on Redis and both relays being up. Redis starts first because the relays are given its
    // socket.
    void SetUp() override {
        if (RedisProcess::Executable().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/bootstrap installs it)";
        ASSERT_TRUE(redis.Start(folder.path())) << redis.error();
        for (auto& relay : relays)
            ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH,
                                    {"--directory", redis.socket(), "--directory-expiry", kExpiry}))
                << relay.error();
    }

    // The index counts from 0 while the tests' names and comments count from 1: Server(0) is relay
    // 1, Server(1) is relay 2. The port is known only once the relay has started.
    std::string Server(int relay) const {
        return "127.0.0.1:" + std::to_string(relays[relay].port());
    }

    // In-process clients; `homes[i]` is the relay device i talks to.
    void AddClients(std::vector<int> homes) {
        // The lambda copies `homes`, a parameter that is gone once this method returns. The
        // relays' ports are read in it, so SetUp must have started them.
        clients = std::make_unique<Harness>(
            static_cast<int>(homes.size()), [this, homes](Context& ctx, int index) {
                NetworkClientOptions options;
                options.clock = WallSeconds;
                auto& client = ctx.AddService<NetworkClient>(ctx, options);
                auto port = static_cast<uint16_t>(relays[homes[static_cast<size_t>(index)]].port());
                UseEnetServer(client, "127.0.0.1", port);
            });
    }
    NetworkClient& client(int i) { return *(*clients)[i].GetService<NetworkClient>(); }

    // Steps the clients in real time, with a short sleep between steps that leaves the relay
    // processes time to answer. The last check after the deadline catches a condition that the
    // final step fulfilled.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            clients->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // Starts every connection before waiting, so the 10 s are shared by all clients and not spent
    // on one after the other.
    bool ConnectAll() {
        for (int i = 0; i < clients->size(); ++i)
            client(i).Connect("v2.7.7");
        return StepUntil([&] {
            for (int i = 0; i < clients->size(); ++i)
                if (!client(i).connected()) return false;
            return true;
        });
    }
    // Returns false at once if the client refuses the request; otherwise waits until the client is
    // in the room of that name.
    bool Create(int i, const std::string& room) {
        RoomOptions options;
        options.maxPlayers = 10;
        return client(i).CreateRoom(room, options) &&
               StepUntil([&] { return client(i).inRoom() && client(i).roomName() == room; });
    }
    // Device i's room list, asked for again until it holds exactly `names` (or time is up).
    std::vector<std::string> ListUntil(int i, const std::vector<std::string>& names,
                                       double seconds = 5) {
        std::vector<std::string> got;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            client(i).RefreshRoomList();
            // The condition is never true, so this just steps for 0.1 s to let the answer to the
            // refresh arrive.
            StepUntil([] { return false; }, 0.1);
            got.clear();
            for (const auto& r : client(i).roomList())
                got.push_back(r.name);
            // Sorting makes the relay's order irrelevant, but `names` must then be given in
            // alphabetical order, or the loop runs until time is up.
            std::sort(got.begin(), got.end());
            if (got == names) break;
        }
        // On a timeout this is the last list seen, so the caller's comparison shows what was there
        // instead.
        return got;
    }

    // Members are destroyed in reverse order: the clients go first, then the relays, then Redis,
    // and the folder Redis was started in goes last.
    TempFolder folder;
    RedisProcess redis;
    RelayProcess relays[2];
    std::unique_ptr<Harness> clients;
};

// A summary without "players" gives an empty list, which fails the comparison; indexing a missing
// key of a const JSON object is not allowed.
std::vector<std::string> Players(const nlohmann::json& summary) {
    std::vector<std::string> names;
    if (summary.contains("players"))
        for (const auto& n : summary["players"])
            names.push_back(n.get<std::string>());
    return names;
}

TEST_F(RelayDirectoryProcess, AGameOnRelayOneJoinsARoomOfRelayTwoAndBothPlayInIt) {
    GameProcess ann, bob;
    ASSERT_TRUE(
        ann.Start(SITEFALL_GAME_PATH,
                  {"--headless", "--server", Server(1), "--map", "Dust2", "--mode", "TDM", "--room",
                   "Duel", "--name", "Ann", "--team", "1", "--frames", "480", "--summary"},
                  IsolatedEnvironment(folder.path() / "Ann"), folder.path(), "Ann"));
    // The room must exist before the client lists it and before Bob asks relay 1 for it.
    ASSERT_TRUE(ann.WaitForStderr("joined room Duel", kProcessSeconds)) << ann.Stderr();

    // A client on relay 1 lists Ann's room of relay 2 and counts everybody online.
    AddClients({0});
    ASSERT_TRUE(ConnectAll());
    EXPECT_EQ(ListUntil(0, {"Duel"}), (std::vector<std::string>{"Duel"}));
    // Ann on relay 2 and this client on relay 1 make two. The room's own count below stays 1,
    // because the client only lists it.
    EXPECT_EQ(client(0).playersOnline(), 2);
    ASSERT_EQ(client(0).roomList().size(), 1u);
    EXPECT_EQ(client(0).roomList()[0].playerCount, 1);

    ASSERT_TRUE(
        bob.Start(SITEFALL_GAME_PATH,
                  {"--headless", "--server", Server(0), "--map", "Dust2", "--mode", "TDM", "--room",
                   "Duel", "--name", "Bob", "--team", "2", "--frames", "240", "--summary"},
                  IsolatedEnvironment(folder.path() / "Bob"), folder.path(), "Bob"));
    for (GameProcess* game : {&bob, &ann}) {
        ASSERT_EQ(game->Wait(kProcessSeconds), 0) << game->Stderr();
        // With exceptions off, a malformed summary line gives a discarded value, which the next
        // line reports along with the output.
        nlohmann::json s = nlohmann::json::parse(game->SummaryLine(), nullptr, false);
        ASSERT_FALSE(s.is_discarded()) << game->Stdout();
        EXPECT_EQ(s.value("room", ""), "Duel");
        EXPECT_EQ(s.value("mode", ""), "TDM");
        EXPECT_EQ(Players(s), (std::vector<std::string>{"Ann", "Bob"})) << game->Stderr();
    }
    // Bob was started with relay 1's address, so this line in his log shows he was sent on to the
    // relay that holds the room.
    EXPECT_NE(bob.Stderr().find("moving to the relay at " + Server(1)), std::string::npos)
        << bob.Stderr();
}

TEST_F(RelayDirectoryProcess, AKilledRelaysRoomsLeaveTheListWithinTheExpiry) {
    // Devices 0 and 2 are on relay 1, device 1 on relay 2. Device 2 joins no room and only watches
    // the list.
    AddClients({0, 1, 0});
    ASSERT_TRUE(ConnectAll());
    ASSERT_TRUE(Create(0, "One"));
    ASSERT_TRUE(Create(1, "Two"));
    EXPECT_EQ(ListUntil(2, {"One", "Two"}), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(client(2).playersOnline(), 3);

    // SIGKILL can't be caught, so the relay has no chance to withdraw its record and only the
    // expiry can remove it.
    kill(relays[1].pid(), SIGKILL);
    // Its record outlives it by the expiry (1 s), then relay 1 reads the store again (well
    // under a second); without the expiry the room would stay listed for good.
    EXPECT_EQ(ListUntil(2, {"One"}, 6), (std::vector<std::string>{"One"}));
    // Of the three online before, device 1 went with its relay.
    EXPECT_EQ(client(2).playersOnline(), 2);
}

TEST_F(RelayDirectoryProcess, WithoutRedisEachRelayServesItsOwnRooms) {
    AddClients({0, 1, 0, 1});
    ASSERT_TRUE(ConnectAll());
    ASSERT_TRUE(Create(0, "One"));
    ASSERT_TRUE(Create(1, "Two"));
    // Both rooms must be listed while Redis runs, or the shorter lists below would prove nothing.
    ASSERT_EQ(ListUntil(2, {"One", "Two"}), (std::vector<std::string>{"One", "Two"}));

    redis.Stop();
    EXPECT_EQ(ListUntil(2, {"One"}), (std::vector<std::string>{"One"}));
    EXPECT_EQ(ListUntil(3, {"Two"}), (std::vector<std::string>{"Two"}));
    // Both go on serving: a join on each relay, and a new room there.
    ASSERT_TRUE(client(2).JoinRoom("One"));
    EXPECT_TRUE(StepUntil([&] { return client(2).inRoom(); }));
    EXPECT_TRUE(Create(3, "Three"));
    // Device 1, itself in "Two", sees the room device 3 just made on the same relay, but not "One"
    // of relay 1.
    EXPECT_EQ(ListUntil(1, {"Three", "Two"}), (std::vector<std::string>{"Three", "Two"}));
}

// Doesn't use the fixture, so it also runs where redis-server is not installed.
TEST(RelayDirectoryOptions, UnusableDirectorySettingsStopTheRelayWithAMessage) {
    TempFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {"store neither address nor path", {"--directory", "redis"}, "HOST:PORT or a path"},
        {"any address without a public one",
         {"--bind", "0.0.0.0", "--directory", "/tmp/none.sock"},
         "needs --public-address"},
        {"public address without a port",
         {"--public-address", "relay1", "--directory", "/tmp/none.sock"},
         "--public-address must be HOST:PORT"},
        {"prefix that breaks the hash tag",
         {"--directory-prefix", "a}b", "--directory", "/tmp/none.sock"},
         "without braces or spaces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 0 lets the system pick a free port, so the port can't be what stops the relay.
        std::vector<std::string> args = {"--port", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameProcess relay;
        ASSERT_TRUE(relay.Start(SITEFALL_RELAY_PATH, args, {}, folder.path(), "relay"));
        // Starting the process succeeds even with bad settings; the refusal shows in exit code 2
        // and in the message on stderr.
        EXPECT_EQ(relay.Wait(10), 2);
        EXPECT_NE(relay.Stderr().find(c.message), std::string::npos) << relay.Stderr();
    }
}

}  // namespace
}  // namespace sf::test
