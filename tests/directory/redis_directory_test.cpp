// The Redis directory against a redis-server of the test's own: records and room names shared
// by two relays, a clean leave, and a store that goes away and comes back. Also the record's
// encoding, which another relay's bytes must pass.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/directory/RedisDirectory.h"
#include "tests/harness/Harness.h"
#include "tests/harness/RedisProcess.h"

namespace sf::test {
namespace {

// The record has two online versions, a closed room and properties of two value types, so a round
// trip covers more than default values.
RelayRecord SampleRecord() {
    RelayRecord r;
    r.address = "10.0.0.1:5055";
    r.capacity = 4000;
    r.load = 3;
    r.online = {{"v2.7.7", 3}, {"test-1", 1}};
    DirectoryRoom room;
    room.version = "v2.7.7";
    room.info.name = "Duel";
    room.info.playerCount = 2;
    room.info.maxPlayers = 10;
    room.info.open = false;
    room.info.properties = {{"MapName", Value("Dust2")}, {"RoundDuration", Value(240.0f)}};
    r.rooms.push_back(room);
    return r;
}

TEST(RelayRecordCodec, RoundTripsAndRefusesDamagedBytes) {
    NetLimits limits;
    std::string bytes = EncodeRelayRecord(SampleRecord());
    RelayRecord back;
    ASSERT_TRUE(DecodeRelayRecord(bytes, limits, back));
    EXPECT_EQ(back.address, "10.0.0.1:5055");
    EXPECT_EQ(back.capacity, 4000);
    EXPECT_EQ(back.load, 3);
    EXPECT_EQ(back.online, (std::map<std::string, int>{{"test-1", 1}, {"v2.7.7", 3}}));
    ASSERT_EQ(back.rooms.size(), 1u);
    EXPECT_EQ(back.rooms[0].version, "v2.7.7");
    EXPECT_EQ(back.rooms[0].info.name, "Duel");
    EXPECT_EQ(back.rooms[0].info.playerCount, 2);
    EXPECT_EQ(back.rooms[0].info.maxPlayers, 10);
    EXPECT_FALSE(back.rooms[0].info.open);
    EXPECT_EQ(back.rooms[0].info.properties, SampleRecord().rooms[0].info.properties);

    // One byte over the limit is the smallest length that must be refused. The encoder is used to
    // build this record, so the limit is tested on the decoding side.
    RelayRecord longName = SampleRecord();
    longName.rooms[0].info.name = std::string(limits.maxRoomNameBytes + 1, 'x');
    RelayRecord noAddress = SampleRecord();
    noAddress.address.clear();
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Most of these start from valid bytes and break one thing. The last is written by hand: its
    // length, 11, is given because the text holds zero bytes, at which a plain C string would end.
    // The literal is split before "a" because a hex escape takes in every hex digit after it, so
    // "\x01a" would be one character.
    const Case cases[] = {
        {"empty", ""},
        {"unknown format", std::string(1, '\x07') + bytes.substr(1)},
        {"cut short", bytes.substr(0, bytes.size() - 3)},
        {"bytes left over", bytes + "x"},
        {"room name over the limit", EncodeRelayRecord(longName)},
        {"no address", EncodeRelayRecord(noAddress)},
        // Format, address "a", capacity, load, no versions, then a room count past any relay's.
        {"absurd room count", std::string("\x01\x01"
                                          "a\x00\x00\x00\xff\xff\xff\xff\x0f",
                                          11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RelayRecord out = SampleRecord();
        // 99 differs from the 3 that the sample and its damaged encodings carry, so a decoder that
        // wrote into the target before refusing would be noticed.
        out.load = 99;
        EXPECT_FALSE(DecodeRelayRecord(c.bytes, limits, out));
        EXPECT_EQ(out.load, 99) << "a refused record leaves the target alone";
    }
}

// Each test gets its own server, folder and log. The directories are locals of the test bodies, so
// they are destroyed before these members and may use the log and the server until then.
class RedisDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here also keeps the test body from running, so a machine without redis-server
        // reports skipped tests, not failed ones.
        if (RedisProcess::Executable().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/bootstrap installs it)";
        ASSERT_TRUE(redis.Start(folder.path())) << redis.error();
        log.SetEcho(false);
    }

    // The short intervals let refreshes and retries happen many times within a test's waits.
    // Refreshing every 0.05 s leaves room for many refreshes inside the default expiry of 1 s;
    // tests that must rule out expiry pass 30.
    RedisDirectoryOptions Options(const std::string& address, double expiry = 1.0) {
        RedisDirectoryOptions o;
        o.socket = redis.socket();
        o.address = address;
        o.expirySeconds = expiry;
        o.refreshSeconds = 0.05;
        o.firstRetrySeconds = 0.05;
        o.maxRetrySeconds = 0.2;
        return o;
    }

    // Polls the directories' answers until `done` or `seconds` pass.
    bool WaitFor(const std::function<bool()>& done, double seconds,
                 std::initializer_list<RedisDirectory*> directories = {}) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            // Answers are taken before `done` is asked, so it sees the newest ones, and `done` is
            // asked before the clock, so a condition met during the last sleep still counts.
            for (RedisDirectory* d : directories)
                d->TakeAnswers(answers);
            if (done()) return true;
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // The answer to `ticket`, waiting for it; Unreachable with holder "none" when none came.
    ClaimAnswer Answer(RedisDirectory& d, uint64_t ticket) {
        // The holder "none" tells a timeout from a real Unreachable answer, whose holder is empty.
        ClaimAnswer found{ticket, ClaimResult::Unreachable, "none"};
        WaitFor(
            [&] {
                // The comma expression stores the match and then returns true. `answers` is shared
                // by all directories of a test and is not cleared, and the first match wins, so a
                // ticket number must not be used twice in one test, even by different directories.
                for (const auto& a : answers)
                    if (a.ticket == ticket) return found = a, true;
                return false;
            },
            3, {&d});
        return found;
    }

    static bool Lists(const RedisDirectory& d, const std::string& address,
                      const std::string& room) {
        for (const auto& r : d.Others())
            if (r.address == address)
                for (const auto& listed : r.rooms)
                    if (listed.info.name == room) return true;
        return false;
    }

    std::string Lines() const {
        std::string all;
        for (const auto& line : log.lines())
            all += line.text + "\n";
        return all;
    }

    // Counts matching lines, not occurrences: a line that holds the text twice adds one.
    size_t LinesContaining(const std::string& text) const {
        size_t n = 0;
        for (const auto& line : log.lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // Declared before the server so that it is destroyed after it: the server is started in this
    // folder.
    TempFolder folder;
    RedisProcess redis;
    Log log;
    std::vector<ClaimAnswer> answers;
};

TEST_F(RedisDirectoryTest, RelaysSeeEachOtherAndEveryNameHasOneHolder) {
    // Long-lived names: only a release frees one within the test.
    RedisDirectory a(log, Options("10.0.0.1:5055", 30));
    RedisDirectory b(log, Options("10.0.0.2:5055", 30));
    a.Publish(SampleRecord());
    // Publishing takes effect in its own time, so the test waits. It must stop here on failure,
    // because Others()[0] is read below.
    ASSERT_TRUE(WaitFor([&] { return Lists(b, "10.0.0.1:5055", "Duel"); }, 3));
    // B's record may or may not have reached A by now, so both outcomes are accepted.
    EXPECT_TRUE(a.Others().empty() || a.Others()[0].address == "10.0.0.2:5055");
    EXPECT_EQ(b.Others()[0].online.at("v2.7.7"), 3);

    struct Step {
        const char* name;
        RedisDirectory* who;
        const char* version;
        const char* room;
        ClaimResult expected;
        const char* holder;
    };
    // The steps run in order and build on each other: the second and third depend on the grant
    // made in the first. The fourth shows that a name is held per version.
    const Step steps[] = {
        {"A takes a free name", &a, "v1", "x", ClaimResult::Granted, ""},
        {"B cannot have it", &b, "v1", "x", ClaimResult::Taken, "10.0.0.1:5055"},
        {"A asking again keeps it", &a, "v1", "x", ClaimResult::Granted, ""},
        {"the same name of another version is free", &b, "v2", "x", ClaimResult::Granted, ""},
    };
    uint64_t ticket = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.who->Claim(++ticket, s.version, s.room);
        ClaimAnswer got = Answer(*s.who, ticket);
        EXPECT_EQ(got.result, s.expected);
        EXPECT_EQ(got.holder, s.holder);
    }
    // B's release of a name A holds changes nothing; A's own release frees it.
    b.Release("v1", "x");
    b.Claim(++ticket, "v1", "x");
    EXPECT_EQ(Answer(b, ticket).result, ClaimResult::Taken);
    // A's worker releases in its own time: B asks until it has the name.
    a.Release("v1", "x");
    EXPECT_TRUE(WaitFor(
        [&] {
            // Each try takes a new ticket. With the old one, Answer would find the earlier refusal
            // in `answers` and return it again.
            b.Claim(++ticket, "v1", "x");
            return Answer(b, ticket).result == ClaimResult::Granted;
        },
        2));
}

TEST_F(RedisDirectoryTest, ALeavingRelayIsGoneAtOnceNotAfterTheExpiry) {
    RedisDirectory b(log, Options("10.0.0.2:5055", 30));
    {
        // The inner scope is the relay's lifetime: A's destructor at its end is the leave being
        // tested.
        RedisDirectory a(log, Options("10.0.0.1:5055", 30));
        a.Publish(SampleRecord());
        a.Claim(1, "v2.7.7", "Duel");
        // The grant is awaited so that A really holds the name when it leaves; otherwise B's claim
        // at the end would prove nothing.
        ASSERT_EQ(Answer(a, 1).result, ClaimResult::Granted);
        ASSERT_TRUE(WaitFor([&] { return Lists(b, "10.0.0.1:5055", "Duel"); }, 3));
    }
    // The wait is 3 s and the expiry 30 s, so a record that merely ran out could not make this
    // pass in time.
    EXPECT_TRUE(WaitFor([&] { return b.Others().empty(); }, 3));
    b.Claim(2, "v2.7.7", "Duel");
    EXPECT_EQ(Answer(b, 2).result, ClaimResult::Granted);
}

TEST_F(RedisDirectoryTest, ALostStoreIsLoggedOnceAnsweredAloneAndFoundAgain) {
    RedisDirectory a(log, Options("10.0.0.1:5055"));
    RedisDirectory b(log, Options("10.0.0.2:5055"));
    a.Publish(SampleRecord());
    ASSERT_TRUE(WaitFor([&] { return Lists(b, "10.0.0.1:5055", "Duel"); }, 3));
    ASSERT_TRUE(b.reachable());

    redis.Stop();
    ASSERT_TRUE(WaitFor([&] { return !b.reachable(); }, 3, {&b}));
    EXPECT_TRUE(b.Others().empty());
    b.Claim(7, "v2.7.7", "Solo");
    ClaimAnswer alone = Answer(b, 7);
    EXPECT_EQ(alone.result, ClaimResult::Unreachable);
    // An empty holder shows that a real answer came; a timeout in Answer would have left "none".
    EXPECT_EQ(alone.holder, "");
    // Several retries later there is still one line about it.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    b.TakeAnswers(answers);
    EXPECT_EQ(LinesContaining("directory: the store at " + redis.socket() + " cannot be reached"),
              1u);

    // The directories keep the socket path they were built with, so the server is started again in
    // the same folder.
    ASSERT_TRUE(redis.Start(folder.path())) << redis.error();
    // The test does not call Publish again: A's record has to be visible once more without any
    // help from its owner.
    ASSERT_TRUE(
        WaitFor([&] { return b.reachable() && Lists(b, "10.0.0.1:5055", "Duel"); }, 5, {&b}));
    EXPECT_EQ(LinesContaining("directory: the store at " + redis.socket() + " is back"), 1u);
    // The name B made alone is claimed for it once the store is back.
    a.Claim(8, "v2.7.7", "Solo");
    ClaimAnswer later = Answer(a, 8);
    EXPECT_EQ(later.result, ClaimResult::Taken);
    EXPECT_EQ(later.holder, "10.0.0.2:5055");
}

TEST_F(RedisDirectoryTest, OnAClusterTheRelaysFollowTheNodeThatHoldsTheDirectory) {
    // Two nodes share the slots; "{sitefall}" hashes to slot 10340, which the second holds.
    RedisProcess nodes[2];
    int ports[2];
    for (int i = 0; i < 2; ++i) {
        ports[i] = RedisProcess::FreeClusterPort();
        ASSERT_NE(ports[i], 0);
        ASSERT_TRUE(
            nodes[i].StartClusterNode(folder.path() / ("node" + std::to_string(i)), ports[i]))
            << nodes[i].error();
    }
    // The 16384 slots are split in half, and 10340 falls in 8192 to 16383. The first node
    // therefore cannot serve the directory's keys itself and has to point the relays to the
    // second.
    ASSERT_TRUE(RedisProcess::Cli(ports[0], {"CLUSTER", "ADDSLOTSRANGE", "0", "8191"}));
    ASSERT_TRUE(RedisProcess::Cli(ports[1], {"CLUSTER", "ADDSLOTSRANGE", "8192", "16383"}));
    // The nodes must know each other before the first can name the second as the owner of a slot.
    // That news takes time to spread, hence the longer wait of 10 s below.
    ASSERT_TRUE(
        RedisProcess::Cli(ports[0], {"CLUSTER", "MEET", "127.0.0.1", std::to_string(ports[1])}));

    // Both are pointed at the first node.
    auto onCluster = [&](const std::string& address) {
        RedisDirectoryOptions o = Options(address, 30);
        // The options come filled with the fixture's socket; it is cleared so that the host and
        // port set here are what the relay has to go by.
        o.socket.clear();
        o.host = "127.0.0.1";
        o.port = ports[0];
        return o;
    };
    RedisDirectory a(log, onCluster("10.0.0.1:5055"));
    RedisDirectory b(log, onCluster("10.0.0.2:5055"));
    a.Publish(SampleRecord());
    ASSERT_TRUE(WaitFor([&] { return Lists(b, "10.0.0.1:5055", "Duel"); }, 10, {&a, &b}))
        << Lines();
    // Two lines are expected because both relays start at the first node and each has to find its
    // way to the second.
    EXPECT_EQ(LinesContaining("directory: the cluster keeps the directory at 127.0.0.1:" +
                              std::to_string(ports[1])),
              2u);
    a.Claim(1, "v1", "x");
    EXPECT_EQ(Answer(a, 1).result, ClaimResult::Granted);
    // The refusal shows that both relays ended up at the same store: with separate ones, B would
    // have been granted the name.
    b.Claim(2, "v1", "x");
    EXPECT_EQ(Answer(b, 2).result, ClaimResult::Taken);
}

}  // namespace
}  // namespace sf::test
