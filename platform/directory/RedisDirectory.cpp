// The Redis-backed room directory (see RedisDirectory.h). Only this file sees hiredis.
//
// Keys, all under one hash tag "{prefix}":
//   {prefix}:relays                  set of the relay addresses that wrote a record
//   {prefix}:relay:<address>         a relay's record (EncodeRelayRecord), with an expiry
//   {prefix}:name:<n>:<version>:<room> the address of the relay that holds a room name
//                                    (<n> is the version's length, so no two pairs meet)
#include "platform/directory/RedisDirectory.h"

#include <hiredis/hiredis.h>
#include <pthread.h>

#include <csignal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "platform/net/ByteBuffer.h"
#include "platform/net/Protocol.h"
#include "platform/net/RelayAddress.h"
#include "platform/net/ValueCodec.h"

namespace sf {

namespace {

using Clock = std::chrono::steady_clock;

// Shares relay records and room-name claims between relays through Redis, with the commands sent
// from one worker thread. The public methods just exchange data with that thread under its mutex:
// Publish replaces the record, Claim and Release queue jobs, and TakeAnswers collects answers and
// log lines. Run connects, works the queue, then refreshes: it writes the record, extends the held
// names and reads the other relays. Keys carry an expiry, so a relay that dies drops out by
// itself. While the store is lost, claims are answered Unreachable and the link is retried with
// growing pauses.
constexpr uint8_t kRecordFormat = 1;
// Far above any honest relay, far below what would hurt to decode.
constexpr uint32_t kMaxRecordRooms = 100000;
constexpr uint32_t kMaxRecordVersions = 64;
constexpr size_t kMaxVersionBytes = 64;
constexpr size_t kMaxRecordBytes = 64 * 1024 * 1024;

// Extends a name's life only while this relay holds it; drops it only then.
constexpr const char* kKeepScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then "
    "return redis.call('PEXPIRE', KEYS[1], ARGV[2]) end return 0";
// The check and the delete run as one step inside the store, so the name cannot change hands
// between them.
constexpr const char* kDropScript =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then "
    "return redis.call('DEL', KEYS[1]) end return 0";

// Freeing a reply frees its nested elements too, so a pointer to an element must not outlive its
// Reply.
struct ReplyDeleter {
    void operator()(redisReply* r) const {
        if (r) freeReplyObject(r);
    }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// Splits 2.5 into 2 seconds and 500000 microseconds. The floor of a millisecond matters because a
// zero socket timeout means waiting forever.
timeval ToTimeval(double seconds) {
    seconds = std::max(seconds, 0.001);
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(seconds);
    tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
    return tv;
}

// Copies by length, so a binary record with zero bytes inside survives. Null, nil, integer and
// array replies give an empty string.
std::string Str(const redisReply* r) {
    return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS ||
                 r->type == REDIS_REPLY_ERROR)
               ? std::string(r->str, r->len)
               : std::string();
}

}  // namespace

// DecodeRelayRecord reads these fields in the same order, so any change here needs the same change
// there and a new kRecordFormat, which makes relays with the other format reject the record
// instead of misreading it.
std::string EncodeRelayRecord(const RelayRecord& record) {
    ByteWriter w;
    w.U8(kRecordFormat);
    w.Str(record.address);
    w.VarI32(record.capacity);
    w.VarI32(record.load);
    w.VarU32(static_cast<uint32_t>(record.online.size()));
    for (const auto& [version, count] : record.online) {
        w.Str(version);
        w.VarI32(count);
    }
    w.VarU32(static_cast<uint32_t>(record.rooms.size()));
    for (const auto& room : record.rooms) {
        w.Str(room.version);
        w.Str(room.info.name);
        w.VarI32(room.info.playerCount);
        w.VarI32(room.info.maxPlayers);
        w.U8(room.info.open ? 1 : 0);
        WriteTable(w, room.info.properties);
    }
    const auto& bytes = w.bytes();
    return std::string(bytes.begin(), bytes.end());
}

// Fills a local record and moves it to out only at the end, so out is untouched on failure. Most
// single reads go unchecked because the ok() test at the end covers them; the two counts are
// checked at once since they bound the loops.
bool DecodeRelayRecord(const std::string& bytes, const NetLimits& limits, RelayRecord& out) {
    if (bytes.size() > kMaxRecordBytes) return false;
    ByteReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    RelayRecord record;
    uint8_t format = 0;
    uint32_t versions = 0, rooms = 0;
    if (!r.U8(format) || format != kRecordFormat) return false;
    r.Str(record.address, kMaxRelayAddressBytes);
    r.VarI32(record.capacity);
    r.VarI32(record.load);
    if (!r.VarU32(versions) || versions > kMaxRecordVersions) return false;
    for (uint32_t i = 0; i < versions && r.ok(); ++i) {
        std::string version;
        int32_t count = 0;
        r.Str(version, kMaxVersionBytes);
        r.VarI32(count);
        // A negative count from another relay becomes 0, and a version listed twice keeps its last
        // count.
        record.online[version] = std::max(0, count);
    }
    if (!r.VarU32(rooms) || rooms > kMaxRecordRooms) return false;
    for (uint32_t i = 0; i < rooms && r.ok(); ++i) {
        DirectoryRoom room;
        uint8_t open = 0;
        r.Str(room.version, kMaxVersionBytes);
        int32_t players = 0, maxPlayers = 0;
        r.Str(room.info.name, limits.maxRoomNameBytes);
        r.VarI32(players);
        r.VarI32(maxPlayers);
        r.U8(open);
        room.info.playerCount = std::max(0, players);
        room.info.maxPlayers = std::max(0, maxPlayers);
        room.info.open = open != 0;
        if (r.ok()) ReadTable(r, room.info.properties, limits);
        record.rooms.push_back(std::move(room));
    }
    // Bytes left over after the last room also make the record invalid.
    if (!r.ok() || !r.atEnd() || record.address.empty()) return false;
    out = std::move(record);
    return true;
}

// Holds the connection, the thread and the data they share with the callers. The first group of
// fields is touched only under the mutex; the connection, held and the retry state belong to the
// thread and need no lock. The options do not change once the thread runs, so both sides read them
// freely.
struct RedisDirectory::Worker {
    RedisDirectoryOptions options;
    std::string where;  // the store, for log lines
    std::string relaysKey, recordKey;

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    // Shared with the relay's thread, under `mutex`.
    std::string record;
    // Stays false until the first Publish, so Refresh does not store an empty record before there
    // is one.
    bool recordSet = false;
    std::vector<RelayRecord> others;
    struct Job {
        uint64_t ticket = 0;  // 0: a release
        std::string key;
    };
    std::deque<Job> jobs;
    std::vector<ClaimAnswer> answers;
    std::vector<LogLine> lines;
    bool reachable = false;
    uint64_t refreshes = 0;

    // The worker's own.
    redisContext* ctx = nullptr;
    // The node talked to: the one named at first, then where a cluster's MOVED points.
    std::string nodeHost, nodeSocket;
    int nodePort = 0;
    // Names this relay holds or wants (made while the store was away): kept alive each refresh.
    std::set<std::string> held;
    bool lostLogged = false;
    double retry = 0;
    Clock::time_point nextTry{};
    Clock::time_point nextRefresh{};
    std::thread thread;

    explicit Worker(RedisDirectoryOptions o) : options(std::move(o)) {
        // The default leaves room for about three refreshes within one expiry: 1.5 seconds of
        // expiry gives 0.5, while 10 seconds is capped at 1.
        if (options.refreshSeconds <= 0)
            options.refreshSeconds = std::min(1.0, options.expirySeconds / 3);
        where = options.socket.empty() ? options.host + ":" + std::to_string(options.port)
                                       : options.socket;
        std::string tag = "{" + options.prefix + "}";
        relaysKey = tag + ":relays";
        recordKey = tag + ":relay:" + options.address;
        retry = options.firstRetrySeconds;
        ToSeed();
        // Started last, because Run at once uses the keys, the node and the retry pause set above.
        thread = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            // Setting stop under the mutex keeps the worker from missing it between testing its
            // wait condition and falling asleep.
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        // The join also waits for Leave, which still needs the connection freed below.
        thread.join();
        if (ctx) redisFree(ctx);
    }

    // Version "1.2" and room "lobby" end in ":name:3:1.2:lobby". Without the length, version "a"
    // with room "b:c" and version "a:b" with room "c" would share a key.
    std::string NameKey(const std::string& version, const std::string& name) const {
        return "{" + options.prefix + "}:name:" + std::to_string(version.size()) + ":" + version +
               ":" + name;
    }

    // Takes the mutex itself, so it must not be called with the mutex held. Lines wait here until
    // TakeAnswers writes them from the caller's thread.
    void Say(LogLevel level, std::string text) {
        std::lock_guard lock(mutex);
        lines.push_back({level, "directory: " + std::move(text)});
    }

    // Whole milliseconds, as PX and PEXPIRE expect: 2.5 seconds becomes "2500".
    std::string Ttl() const {
        return std::to_string(static_cast<long long>(options.expirySeconds * 1000));
    }

    // The pointers refer to the strings in args, which live until the call returns. Passing
    // lengths lets a binary record through unchanged.
    Reply Command(std::initializer_list<std::string> args) {
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        return CommandArgv(argv, lens);
    }

    // Sends the command, and sends it once more if the first answer was a MOVED that Follow could
    // act on; a second MOVED comes back to the caller as an error reply. With no link, or when it
    // breaks, the result is null.
    Reply CommandArgv(std::vector<const char*> argv, const std::vector<size_t>& lens) {
        for (int hop = 0; hop < 2 && ctx; ++hop) {
            void* reply =
                redisCommandArgv(ctx, static_cast<int>(argv.size()), argv.data(), lens.data());
            Reply r(static_cast<redisReply*>(reply));
            if (!r) {
                // Lost takes a string, so the error text is copied before the context that holds
                // it is freed.
                Lost(ctx->errstr[0] ? ctx->errstr : "no answer");
                return nullptr;
            }
            if (hop == 0 && Follow(r.get())) continue;
            return r;
        }
        return nullptr;
    }

    void ToSeed() {
        nodeHost = options.host;
        nodePort = options.port;
        nodeSocket = options.socket;
    }

    // A cluster node that does not hold our slot answers "MOVED <slot> <host>:<port>": go
    // there. True when connected to the new node.
    bool Follow(const redisReply* r) {
        if (r->type != REDIS_REPLY_ERROR) return false;
        std::string text = Str(r);
        if (text.rfind("MOVED ", 0) != 0) return false;
        RelayAddress node;
        // In "MOVED 3999 node-b:6381" the part after the last space is the new node; the slot
        // number is not needed.
        if (!ParseRelayAddress(text.substr(text.rfind(' ') + 1), node)) return false;
        Say(LogLevel::Info,
            "the cluster keeps the directory at " + node.host + ":" + std::to_string(node.port));
        redisFree(ctx);
        ctx = nullptr;
        nodeHost = node.host;
        nodePort = node.port;
        // Connect prefers a socket path when there is one, so it must be empty for the new host
        // and port to count.
        nodeSocket.clear();
        return Connect();
    }

    // The link counts as up only after PING succeeds. Each failure goes through Lost, which frees
    // the context and sets the next try, so callers need only look at the result.
    bool Connect() {
        timeval tv = ToTimeval(options.timeoutSeconds);
        ctx = nodeSocket.empty() ? redisConnectWithTimeout(nodeHost.c_str(), nodePort, tv)
                                 : redisConnectUnixWithTimeout(nodeSocket.c_str(), tv);
        if (!ctx || ctx->err) {
            Lost(ctx ? ctx->errstr : "cannot allocate a connection");
            return false;
        }
        redisSetTimeout(ctx, tv);
        if (!options.password.empty()) {
            Reply r = Command({"AUTH", options.password});
            if (!r) return false;
            if (r->type == REDIS_REPLY_ERROR) {
                Lost("the store refused the password");
                return false;
            }
        }
        // An open connection is not proof of service: a store that wants a password, for example,
        // answers PING with an error when none was given.
        Reply pong = Command({"PING"});
        if (!pong) return false;
        if (pong->type == REDIS_REPLY_ERROR) {
            Lost(Str(pong.get()));
            return false;
        }
        Say(LogLevel::Info, (lostLogged ? "the store at " + where + " is back"
                                        : "connected to the store at " + where));
        lostLogged = false;
        retry = options.firstRetrySeconds;
        {
            std::lock_guard lock(mutex);
            reachable = true;
        }
        // Due at once, because the record and the names may have expired while the link was down.
        nextRefresh = Clock::now();
        return true;
    }

    // The store is gone: drop the link, answer what waits, and try again after a pause.
    void Lost(const std::string& why) {
        if (ctx) {
            redisFree(ctx);
            ctx = nullptr;
        }
        // After a failover the node we followed may be gone; the one named finds the new one.
        ToSeed();
        if (!lostLogged) {
            Say(LogLevel::Warning, "the store at " + where + " cannot be reached (" + why +
                                       "); each relay serves its own rooms until it is back");
            lostLogged = true;
        }
        // The pause is used first and doubled afterwards: with a first pause of 0.5 and a maximum
        // of 5 the tries wait 0.5, 1, 2, 4, 5 and then 5 seconds each.
        nextTry = Clock::now() +
                  std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(retry));
        retry = std::min(retry * 2, options.maxRetrySeconds);
        // Locked only from here on, since Say above takes the same mutex.
        std::lock_guard lock(mutex);
        reachable = false;
        others.clear();
    }

    // Answers every waiting claim without the store.
    void AnswerWithoutStore() {
        std::lock_guard lock(mutex);
        for (auto& job : jobs) {
            if (job.ticket) {
                answers.push_back({job.ticket, ClaimResult::Unreachable, ""});
                // The name is kept although the store never heard of it, so the first refresh
                // after a reconnect tries to claim it.
                held.insert(job.key);
            } else {
                // Forgetting the name is enough: no longer refreshed, its key in the store runs
                // out by itself.
                held.erase(job.key);
            }
        }
        jobs.clear();
    }

    // SET with NX answers OK when the name was free and nil when someone holds it, in which case
    // GET tells who. The second attempt covers a key that expired between the two commands; if
    // that happens twice, or the link breaks, the answer is Unreachable.
    ClaimAnswer DoClaim(uint64_t ticket, const std::string& key) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            Reply set = Command({"SET", key, options.address, "NX", "PX", Ttl()});
            if (!set) break;
            if (set->type == REDIS_REPLY_STATUS) return {ticket, ClaimResult::Granted, ""};
            if (set->type == REDIS_REPLY_ERROR) {
                Say(LogLevel::Warning, "claim refused by the store: " + Str(set.get()));
                return {ticket, ClaimResult::Unreachable, ""};
            }
            Reply get = Command({"GET", key});
            if (!get) break;
            if (get->type == REDIS_REPLY_NIL) continue;  // expired in between: once more
            std::string holder = Str(get.get());
            if (holder == options.address) {
                // Ours from before (a room that came back): keep it alive.
                Command({"PEXPIRE", key, Ttl()});
                return {ticket, ClaimResult::Granted, ""};
            }
            return {ticket, ClaimResult::Taken, holder};
        }
        return {ticket, ClaimResult::Unreachable, ""};
    }

    // Takes one job at a time and talks to the store without the mutex, so Claim and Release do
    // not wait for the network. Jobs run in the order queued, so a claim followed by a release of
    // the same name leaves it free.
    void DoJobs() {
        for (;;) {
            Job job;
            {
                std::lock_guard lock(mutex);
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (job.ticket) {
                ClaimAnswer answer = DoClaim(job.ticket, job.key);
                // Unreachable counts as held too, so that later refreshes go on trying to claim
                // the name.
                if (answer.result != ClaimResult::Taken) held.insert(job.key);
                std::lock_guard lock(mutex);
                answers.push_back(std::move(answer));
            } else {
                held.erase(job.key);
                Command({"EVAL", kDropScript, "1", job.key, options.address});
            }
            // Jobs still queued when the link breaks are left for AnswerWithoutStore, which Run
            // calls next.
            if (!ctx) return;
        }
    }

    void Refresh() {
        std::string mine;
        bool publish = false;
        {
            std::lock_guard lock(mutex);
            mine = record;
            publish = recordSet;
        }
        if (publish) {
            // The record goes in before the address joins the set. The other way round, a relay
            // reading in between would find no record and remove the address. Repeating SADD on
            // each refresh also restores an address that was removed.
            if (!Command({"SET", recordKey, mine, "PX", Ttl()})) return;
            if (!Command({"SADD", relaysKey, options.address})) return;
        }
        // Names: one round trip for all of them; a name that lapsed is claimed again.
        std::vector<std::string> keys(held.begin(), held.end());
        std::string ttl = Ttl();
        for (const auto& key : keys) {
            // The "1" says one key follows, so the script sees the name as KEYS[1], this relay's
            // address as ARGV[1] and the lifetime as ARGV[2].
            const char* argv[] = {"EVAL",    kKeepScript, "1", key.data(), options.address.data(),
                                  ttl.data()};
            size_t lens[] = {4,
                             std::char_traits<char>::length(kKeepScript),
                             1,
                             key.size(),
                             options.address.size(),
                             ttl.size()};
            // Only queues the command in the output buffer; the commands go out together when the
            // first reply is asked for.
            redisAppendCommandArgv(ctx, 6, argv, lens);
        }
        std::vector<std::string> lapsed;
        // Replies arrive in the order the commands were queued, which ties each one to its key.
        // All of them must be read, or the next command would receive a leftover answer.
        for (const auto& key : keys) {
            void* raw = nullptr;
            if (redisGetReply(ctx, &raw) != REDIS_OK) return Lost(ctx->errstr);
            Reply r(static_cast<redisReply*>(raw));
            // Zero means the name has expired or belongs to another relay; a successful extension
            // returns 1.
            if (r->type == REDIS_REPLY_INTEGER && r->integer == 0) lapsed.push_back(key);
        }
        for (const auto& key : lapsed) {
            // NX settles which case it was: a free name becomes ours again, while one held by
            // another relay stays theirs and is dropped from held.
            Reply set = Command({"SET", key, options.address, "NX", "PX", ttl});
            if (!set) return;
            if (set->type != REDIS_REPLY_STATUS) {
                Say(LogLevel::Warning, "another relay took the name " + key +
                                           " while the store was away; both keep their room");
                held.erase(key);
            }
        }
        ReadOthers();
    }

    void ReadOthers() {
        Reply members = Command({"SMEMBERS", relaysKey});
        if (!members) return;
        if (members->type != REDIS_REPLY_ARRAY) return;
        std::vector<std::string> addresses;
        for (size_t i = 0; i < members->elements; ++i) {
            std::string a = Str(members->element[i]);
            // Leaves out this relay itself, and addresses longer than DecodeRelayRecord would
            // accept.
            if (!a.empty() && a != options.address && a.size() <= kMaxRelayAddressBytes)
                addresses.push_back(a);
        }
        std::vector<RelayRecord> found;
        if (!addresses.empty()) {
            std::vector<std::string> keys;
            for (const auto& a : addresses)
                keys.push_back("{" + options.prefix + "}:relay:" + a);
            std::vector<const char*> argv = {"MGET"};
            std::vector<size_t> lens = {4};
            // Pointers are taken only once keys is complete, because a growing vector moves its
            // strings and would leave them dangling.
            for (const auto& k : keys) {
                argv.push_back(k.data());
                lens.push_back(k.size());
            }
            Reply values = CommandArgv(argv, lens);
            if (!values) return;
            // Values are matched to addresses by position, so a reply of another length cannot be
            // used.
            if (values->type != REDIS_REPLY_ARRAY || values->elements != keys.size()) return;
            for (size_t i = 0; i < keys.size(); ++i) {
                const redisReply* v = values->element[i];
                if (v->type == REDIS_REPLY_NIL) {
                    // Its record expired: the relay is gone.
                    if (!Command({"SREM", relaysKey, addresses[i]})) return;
                    continue;
                }
                RelayRecord r;
                // A record must name the address it is stored under. One that fails is logged and
                // skipped, and the rest still count.
                if (DecodeRelayRecord(Str(v), options.limits, r) && r.address == addresses[i])
                    found.push_back(std::move(r));
                else
                    Say(LogLevel::Warning, "unreadable record of the relay " + addresses[i]);
            }
        }
        // The list is replaced in one go after a complete pass, so Others() does not see a
        // half-read one.
        std::lock_guard lock(mutex);
        others = std::move(found);
        ++refreshes;
    }

    // On the way out: the record and the names go, so nobody is sent to a relay that left.
    void Leave() {
        if (!ctx) return;
        Command({"SREM", relaysKey, options.address});
        // Each command may lose the link, hence the repeated checks. Whatever is not deleted
        // expires, and other relays remove the address once its record is gone.
        if (ctx) Command({"DEL", recordKey});
        for (const auto& key : held)
            if (ctx) Command({"EVAL", kDropScript, "1", key, options.address});
    }

    void Run() {
        // A write to a store that has gone raises SIGPIPE in this thread, which would end the
        // process; blocked here, the write just fails and the store counts as lost.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        // The mutex is held only to look at stop and jobs and to wait; it is released around the
        // network work, whose helpers lock it themselves.
        std::unique_lock lock(mutex);
        while (!stop) {
            lock.unlock();
            auto now = Clock::now();
            if (!ctx && now >= nextTry) Connect();
            if (ctx) {
                DoJobs();
                // The link is tested again because DoJobs may have lost it.
                if (ctx && Clock::now() >= nextRefresh) {
                    Refresh();
                    // Counted from the end of the refresh, so a slow store still gets a full pause
                    // between two of them.
                    nextRefresh =
                        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(options.refreshSeconds));
                }
            }
            if (!ctx) AnswerWithoutStore();
            lock.lock();
            if (stop) break;
            // Jobs that came in during this turn are handled without sleeping.
            if (!jobs.empty() && ctx) continue;
            auto until = ctx ? nextRefresh : nextTry;
            // Wakes for a job even while the store is away, so a claim is answered Unreachable
            // promptly instead of waiting for the next connection attempt.
            wake.wait_until(lock, until, [&] { return stop || (!jobs.empty()); });
        }
        lock.unlock();
        Leave();
    }
};

RedisDirectory::RedisDirectory(Log& log, RedisDirectoryOptions options)
    : log_(log), worker_(std::make_unique<Worker>(std::move(options))) {}

// Destroying the worker joins its thread, so this can block while a command in flight finishes or
// times out and Leave runs.
RedisDirectory::~RedisDirectory() = default;

// Encodes before locking to keep the lock short. The address is overwritten with the configured
// one, which other relays compare with the record's key. The worker is not woken; the record goes
// out with the next refresh.
void RedisDirectory::Publish(RelayRecord self) {
    self.address = worker_->options.address;
    std::string bytes = EncodeRelayRecord(self);
    std::lock_guard lock(worker_->mutex);
    worker_->record = std::move(bytes);
    worker_->recordSet = true;
}

std::vector<RelayRecord> RedisDirectory::Others() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->others;
}

// Returns at once; the result comes through TakeAnswers under the same ticket. The ticket must not
// be 0, which marks a release.
void RedisDirectory::Claim(uint64_t ticket, const std::string& version, const std::string& name) {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back({ticket, worker_->NameKey(version, name)});
    }
    worker_->wake.notify_all();
}

void RedisDirectory::Release(const std::string& version, const std::string& name) {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back({0, worker_->NameKey(version, name)});
    }
    worker_->wake.notify_all();
}

// Appends to out without clearing it. The log lines are swapped out under the lock and written
// after it, so logging does not hold up the worker.
void RedisDirectory::TakeAnswers(std::vector<ClaimAnswer>& out) {
    std::vector<LogLine> lines;
    {
        std::lock_guard lock(worker_->mutex);
        for (auto& a : worker_->answers)
            out.push_back(std::move(a));
        worker_->answers.clear();
        lines.swap(worker_->lines);
    }
    for (const auto& line : lines)
        log_.Write(line.level, line.text);
}

bool RedisDirectory::reachable() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->reachable;
}

// Grows by one for each completed read of the other relays; a pass cut short by an error does not
// count.
uint64_t RedisDirectory::refreshes() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->refreshes;
}

}  // namespace sf
