// The load test's run (see LoadRun.h).
#include "platform/loadtest/LoadRun.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

#include <poll.h>

#include "platform/loadtest/LoadCounters.h"
#include "platform/loadtest/LoadPlayer.h"
#include "platform/loadtest/ProcessCpu.h"

namespace sf::load {

namespace {

// A thread steps all its players this often (seconds; a pass that takes longer starts the
// next at once), and in between each player whose socket has something for it.
constexpr double kPassSeconds = 0.005;
// Used only when no thread count is given; Go also caps the outcome at the number of rooms.
constexpr int kPlayersPerThread = 250;
constexpr int kMaxThreads = 8;
// How often the main thread looks at the players while it waits.
constexpr double kWatchSeconds = 0.05;

// One thread's share of the load. Its players report into the one counters object beside them.
// Slices are held by pointer because the running thread keeps a reference to its own, and the
// thread must be joined before the slice is destroyed.
struct Slice {
    std::vector<std::unique_ptr<LoadPlayer>> players;
    LoadCounters counters;
    std::thread thread;
    // The longest pass over the players since the progress line last took it, in
    // microseconds: when it nears the latencies measured, the load test is the bottleneck.
    std::atomic<uint64_t> slowestPass{0};
};

// Body of a slice's thread. It alternates a full pass, which steps all the players whether or not
// something arrived, with a poll that lasts until the next pass is due and steps early those
// players whose sockets have news. The player list must not change while this runs, since owners
// keeps raw pointers into it.
void Drive(Slice& slice, const std::atomic<bool>& running) {
    std::vector<pollfd> sockets;
    std::vector<LoadPlayer*> owners;
    double nextPass = 0;
    while (running.load(std::memory_order_relaxed)) {
        double start = LoadSeconds();
        if (start >= nextPass) {
            for (auto& player : slice.players)
                player->Step(LoadSeconds());
            double spent = LoadSeconds() - start;
            auto micros = static_cast<uint64_t>(spent * 1e6);
            // Only this thread raises the value and the progress line merely resets it, so a load
            // followed by a store is enough without a compare-and-exchange loop.
            if (micros > slice.slowestPass.load(std::memory_order_relaxed))
                slice.slowestPass.store(micros, std::memory_order_relaxed);
            // A pass of 2 ms leaves 3 ms for polling; one of 8 ms makes the next pass due at once,
            // yet the poll below still runs once with a zero wait.
            nextPass = std::max(start + kPassSeconds, LoadSeconds());
            // Connections come and go (connects, moves to another relay): listed anew.
            sockets.clear();
            // Kept parallel to sockets: owners[i] is the player behind sockets[i]. Players without
            // a connection are left out of both and are reached by the full pass alone.
            owners.clear();
            for (auto& player : slice.players)
                if (int fd = player->socket(); fd >= 0) {
                    sockets.push_back({fd, POLLIN, 0});
                    owners.push_back(player.get());
                }
        }
        // poll takes whole milliseconds. Rounding up turns a remaining 0.4 ms into 1; rounding
        // down would give 0 and spin until the pass is due.
        auto wait = static_cast<int>(std::ceil((nextPass - LoadSeconds()) * 1000));
        // A time-out and an interrupted call both go back to the top, where the running flag and
        // the pass time are checked again.
        if (poll(sockets.data(), sockets.size(), std::max(0, wait)) <= 0) continue;
        // Whatever is set in revents counts, not just POLLIN: error and hang-up flags also lead to
        // a step.
        for (size_t i = 0; i < sockets.size(); ++i)
            if (sockets[i].revents) {
                sockets[i].revents = 0;
                owners[i]->Step(LoadSeconds());
            }
    }
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// State of a single run. The driving threads see only their slice and the two flags; the rest
// belongs to the thread that calls Go. Go can serve once, because running_ is not set back to
// true.
class Run {
public:
    Run(const LoadOptions& options, const std::function<void(const std::string&)>& print)
        : options_(options), print_(print) {}

    // Starts the threads, then takes snapshots around the measuring period while they keep going,
    // so the figures are differences between two moments and leave out the joining and settling
    // traffic. The stream is stopped before the threads are, which lets them receive what is still
    // under way.
    LoadResult Go() {
        result_.rooms = std::max(0, options_.rooms);
        result_.players = result_.rooms * std::max(0, options_.playersPerRoom);
        result_.relays = static_cast<int>(options_.servers.size());
        // With no count given, 1000 players get 4 threads, 100 get 1 (0 raised by the clamp) and
        // 3000 get 8 (12 lowered).
        int threads = options_.threads > 0
                          ? options_.threads
                          : std::clamp(result_.players / kPlayersPerThread, 1, kMaxThreads);
        // A room is not split between threads, so more threads than rooms would leave some idle:
        // 2500 players in 3 rooms go from 8 threads to 3. The inner max keeps the count at 1 when
        // there are no rooms.
        threads = std::max(1, std::min(threads, std::max(1, result_.rooms)));
        result_.threads = threads;
        // Must come before MakePlayers, which takes a remainder by the number of servers.
        if (result_.players == 0 || options_.servers.empty()) return result_;
        MakePlayers(threads);

        start_ = LoadSeconds();
        // std::thread copies its arguments, so the slice and the flag are wrapped to be passed as
        // references.
        for (auto& slice : slices_)
            slice->thread = std::thread(Drive, std::ref(*slice), std::cref(running_));
        WaitForJoins();
        Watch(options_.settleSeconds, "settling");

        LoadTotals first = Totals();
        // Positions in the slices' lists of round trips; CallsSince later returns what was added
        // after them.
        std::vector<size_t> firstCalls = CallMarks();
        double cpuFirst = RelayCpu();
        double measureStart = LoadSeconds();
        Watch(options_.seconds, "measuring");
        double measureEnd = LoadSeconds();
        LoadTotals last = Totals();
        double cpuLast = RelayCpu();
        // Taken before draining, so answers that arrive during the drain do not enter the
        // percentiles.
        std::vector<float> roundTrips = CallsSince(firstCalls);
        streaming_.store(false);
        Watch(options_.drainSeconds, "draining");
        LoadTotals drained = Totals();

        // A thread sees this after its current round, whose poll waits no longer than about one
        // pass interval, so the joins return soon.
        running_.store(false);
        for (auto& slice : slices_)
            slice->thread.join();
        // The threads are done: the players are read and let go from here.
        for (auto& slice : slices_)
            for (auto& player : slice->players) {
                // Counting masters counts a room once rather than once per player. The relay has
                // to be read before Disconnect drops the connection.
                if (player->isMaster()) ++result_.roomsPerRelay[player->currentRelay()];
                player->Disconnect();
            }

        // The floor avoids a division by zero if the measure was given no time.
        double dt = std::max(1e-9, measureEnd - measureStart);
        LoadTotals d = last - first;
        result_.measuredSeconds = dt;
        // Directions swap here: what the players send out is what comes in at the relays, and what
        // the players take in is what the relays delivered.
        result_.msgsInPerS = static_cast<double>(d.msgsOut) / dt;
        result_.deliveredPerS = static_cast<double>(d.msgsIn) / dt;
        // At least 1, so that a run in which nobody joined still divides.
        int present = std::max(1, result_.joined);
        result_.upBytesPerS = static_cast<double>(d.bytesOut) / dt / present;
        result_.downBytesPerS = static_cast<double>(d.bytesIn) / dt / present;
        result_.calls = roundTrips.size();
        result_.p50Ms = Percentile(roundTrips, 0.5);
        result_.p99Ms = Percentile(roundTrips, 0.99);
        result_.streamsExpected = d.streamsExpected;
        // Expected deliveries are counted to the end of the measure, but received ones to the end
        // of the drain, so that late messages are not taken for losses: 10000 expected and 9990
        // received gives 10 dropped. The longer window can make received the larger number, and
        // the unsigned subtraction would then wrap, hence the 0.
        uint64_t received = drained.streamsReceived - first.streamsReceived;
        result_.dropped = d.streamsExpected > received ? d.streamsExpected - received : 0;
        // Retries and lost connections are totals of the whole run, not differences over the
        // measure.
        result_.retries = drained.connectRetries;
        result_.lostConnections = drained.connectionsLost;
        if (cpuFirst >= 0 && cpuLast >= 0)
            result_.relayCpuPercent = 100 * (cpuLast - cpuFirst) / dt;
        slices_.clear();
        return result_;
    }

private:
    // Builds all slices and players before a thread starts, so the lists can afterwards be read
    // without a lock.
    void MakePlayers(int threads) {
        for (int t = 0; t < threads; ++t)
            slices_.push_back(std::make_unique<Slice>());
        // Runs on across rooms, so nicknames differ throughout the run and loopback addresses are
        // filled in order.
        int index = 0;
        // Rooms are dealt out in turn: 10 rooms on 4 threads give 3, 3, 2 and 2.
        for (int r = 0; r < result_.rooms; ++r) {
            // A room's players share a thread: its calls and answers are not held up by
            // another thread's pass.
            Slice& slice = *slices_[static_cast<size_t>(r % threads)];
            // With 3 servers, room 0's players start on servers 0, 1, 2, 0 and so on, and room 1's
            // on 1, 2, 0, 1.
            for (int p = 0; p < options_.playersPerRoom; ++p, ++index) {
                LoadPlayerSetup setup;
                setup.version = options_.version;
                setup.room = options_.roomPrefix + "-" + std::to_string(r);
                setup.maxPlayers = options_.playersPerRoom;
                setup.nickname = " Load" + std::to_string(index) + " ";
                // In turn, and shifted by the room: the player a room's thread steps first
                // (who usually makes it) starts on each relay as often.
                setup.home = options_.servers[static_cast<size_t>(p + r) % options_.servers.size()];
                if (options_.spreadLoopbackSources && IsLoopbackHost(setup.home.host))
                    setup.localAddress = LoopbackSource(index);
                setup.callInterval = options_.callInterval;
                // In a room of 10 the phases are 0, 0.1 up to 0.9, so with an interval of 1 s the
                // calls fall 0.1 s apart.
                setup.callPhase = static_cast<double>(p) / options_.playersPerRoom;
                slice.players.push_back(
                    std::make_unique<LoadPlayer>(setup, slice.counters, streaming_));
            }
        }
    }

    // Can be called while the threads run, since joinedAt is atomic. `last` may be null; otherwise
    // it is only ever raised, so the caller must first set it to a starting time.
    int Joined(double* last) const {
        int joined = 0;
        for (const auto& slice : slices_)
            for (const auto& player : slice->players)
                if (double at = player->joinedAt(); at >= 0) {
                    ++joined;
                    if (last) *last = std::max(*last, at);
                }
        return joined;
    }

    // Waits in short steps through Watch, which keeps the progress lines coming. Running out of
    // time is not an error: the run goes on with those who got in.
    void WaitForJoins() {
        double deadline = start_ + options_.joinTimeout;
        double lastJoin = start_;
        while (LoadSeconds() < deadline) {
            if (Joined(nullptr) == result_.players) break;
            Watch(kWatchSeconds, "joining");
        }
        // Counted afresh, because more players may have joined since the loop's last look.
        result_.joined = Joined(&lastJoin);
        result_.joinSeconds =
            result_.joined == result_.players ? lastJoin - start_ : LoadSeconds() - start_;
    }

    // Waits `seconds`, printing a progress line each interval.
    void Watch(double seconds, const char* phase) {
        double end = LoadSeconds() + seconds;
        while (true) {
            double now = LoadSeconds();
            // Checked before the end, so even a wait of zero seconds can print a line that is due.
            if (now >= nextProgress_) Progress(now, phase);
            if (now >= end) break;
            // Sleeps to whichever comes first: with 0.02 s left and a line due in 0.4 s, it sleeps
            // 0.02 s. The max covers a line that is already due.
            Sleep(std::min({kWatchSeconds, end - now, std::max(0.0, nextProgress_ - now)}));
        }
    }

    // Reports rates since the previous line by comparing new snapshots with the stored ones. The
    // first call has nothing to compare with, so it stores the snapshots and prints nothing.
    void Progress(double now, const char* phase) {
        LoadTotals totals = Totals();
        std::vector<size_t> marks = CallMarks();
        double cpu = RelayCpu();
        if (progressAt_ > 0) {
            double dt = std::max(1e-9, now - progressAt_);
            LoadTotals d = totals - progressTotals_;
            std::vector<float> trips = CallsSince(progressMarks_);
            int present = std::max(1, Joined(nullptr));
            std::string relayCpu = "n/a";
            if (cpu >= 0 && progressCpu_ >= 0)
                relayCpu = std::to_string(std::lround(100 * (cpu - progressCpu_) / dt)) + "%";
            char line[512];
            // Rates and percentiles cover the interval since the last line, while retries and lost
            // connections count from the start. Building the line also resets the slowest pass.
            std::snprintf(line, sizeof line,
                          "[%6.1f s] %-9s joined %d/%d  in %.0f msg/s  delivered %.0f msg/s  "
                          "call p50 %.2f ms  p99 %.2f ms  up %.0f B/s  down %.0f B/s per player  "
                          "relay cpu %s  retries %llu  lost %llu  slowest pass %.1f ms",
                          now - start_, phase, Joined(nullptr), result_.players, d.msgsOut / dt,
                          d.msgsIn / dt, Percentile(trips, 0.5), Percentile(trips, 0.99),
                          d.bytesOut / dt / present, d.bytesIn / dt / present, relayCpu.c_str(),
                          static_cast<unsigned long long>(totals.connectRetries),
                          static_cast<unsigned long long>(totals.connectionsLost), SlowestPassMs());
            print_(line);
        }
        progressAt_ = now;
        progressTotals_ = totals;
        progressMarks_ = std::move(marks);
        progressCpu_ = cpu;
        // Counted from now rather than from the time the line was due, so a late line delays the
        // next ones instead of bunching them.
        nextProgress_ = now + options_.progressInterval;
    }

    // Reading has a side effect: the exchange takes the value and clears it in one step, so a pass
    // recorded meanwhile is not wiped out unseen.
    double SlowestPassMs() {
        uint64_t slowest = 0;
        for (auto& slice : slices_)
            slowest = std::max(slowest, slice->slowestPass.exchange(0));
        return static_cast<double>(slowest) / 1000.0;
    }

    // Slices are read one after another while their threads run, so the sum is not of one exact
    // instant.
    LoadTotals Totals() const {
        LoadTotals total;
        for (const auto& slice : slices_)
            total += slice->counters.Snapshot();
        return total;
    }

    // One mark per slice, in the order of slices_, because a mark is a position in that slice's
    // own list and a summed count could not be used to find new entries.
    std::vector<size_t> CallMarks() const {
        std::vector<size_t> marks;
        for (const auto& slice : slices_)
            marks.push_back(slice->counters.Snapshot().callsAnswered);
        return marks;
    }

    // Joins the slices' new round trips, unsorted across slices. A slice without a mark gives its
    // whole list.
    std::vector<float> CallsSince(const std::vector<size_t>& marks) const {
        std::vector<float> all;
        for (size_t i = 0; i < slices_.size(); ++i) {
            auto part = slices_[i]->counters.RoundTripsSince(i < marks.size() ? marks[i] : 0);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    // CPU seconds of the relays named; negative when there are none or one cannot be read.
    double RelayCpu() const {
        if (options_.relayPids.empty()) return -1;
        double total = 0;
        for (pid_t pid : options_.relayPids) {
            auto seconds = ProcessCpuSeconds(pid);
            // One unreadable process voids the sum: leaving it out would make the total fall
            // between two samples and the difference meaningless.
            if (!seconds) return -1;
            total += *seconds;
        }
        return total;
    }

    const LoadOptions& options_;
    const std::function<void(const std::string&)>& print_;
    LoadResult result_;
    std::vector<std::unique_ptr<Slice>> slices_;
    // Cleared once, after the drain; it ends the loop in Drive.
    std::atomic<bool> running_{true};
    std::atomic<bool> streaming_{true};
    double start_ = 0;
    // Zero makes the first Watch call Progress at once, which sets the baseline; the negative
    // progressAt_ marks that none exists yet.
    double nextProgress_ = 0;
    double progressAt_ = -1;
    double progressCpu_ = -1;
    LoadTotals progressTotals_;
    std::vector<size_t> progressMarks_;
};

}  // namespace

// Takes its own copy because the selection reorders the values.
double Percentile(std::vector<float> values, double q) {
    if (values.empty()) return std::nan("");
    q = std::clamp(q, 0.0, 1.0);
    // Nearest rank: the smallest value with at least q of the values at or below it.
    auto rank = static_cast<size_t>(std::ceil(q * static_cast<double>(values.size())));
    // With 5 values, q = 0.5 gives rank 3 and index 2, the middle one; with 10 values, q = 0.99
    // gives rank 10, the largest. Rank 0 occurs for q = 0 and means the smallest.
    size_t index = rank == 0 ? 0 : rank - 1;
    // Puts just this one element in its sorted place, which is cheaper than sorting them all.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string ResultJson(const LoadResult& r) {
    // Fixed decimals for reading; NaN (no answers) becomes null.
    auto fixed = [](double v, int decimals) {
        // JSON has no notation for NaN or infinity.
        if (!std::isfinite(v)) return std::string("null");
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return std::string(text);
    };
    auto count = [](uint64_t v) { return std::to_string(v); };
    std::string json = "{";
    auto add = [&](const char* key, const std::string& value) {
        // The text starts as an opening brace, so a size above 1 means a field is already there
        // and a comma is needed.
        if (json.size() > 1) json += ",";
        json += "\"" + std::string(key) + "\":" + value;
    };
    add("players", count(static_cast<uint64_t>(r.players)));
    add("rooms", count(static_cast<uint64_t>(r.rooms)));
    add("relays", count(static_cast<uint64_t>(r.relays)));
    add("threads", count(static_cast<uint64_t>(r.threads)));
    add("joined", count(static_cast<uint64_t>(r.joined)));
    add("join_seconds", fixed(r.joinSeconds, 3));
    add("seconds", fixed(r.measuredSeconds, 3));
    add("msgs_in_per_s", fixed(r.msgsInPerS, 1));
    add("delivered_per_s", fixed(r.deliveredPerS, 1));
    add("calls", count(r.calls));
    add("p50_ms", fixed(r.p50Ms, 3));
    add("p99_ms", fixed(r.p99Ms, 3));
    add("up_bytes_per_s", fixed(r.upBytesPerS, 1));
    add("down_bytes_per_s", fixed(r.downBytesPerS, 1));
    add("dropped", count(r.dropped));
    add("streams_expected", count(r.streamsExpected));
    add("retries", count(r.retries));
    add("lost_connections", count(r.lostConnections));
    // Negative stands for unknown and is written as null, so a reader can tell it from a relay
    // that used no CPU.
    add("relay_cpu_percent", r.relayCpuPercent >= 0 ? fixed(r.relayCpuPercent, 1) : "null");
    // The addresses come from the relays' redirects: written escaped.
    std::string rooms = "{";
    // The inner count hides the lambda of that name, hence the direct to_string. With no rooms the
    // result is an empty object.
    for (const auto& [relay, count] : r.roomsPerRelay)
        rooms += (rooms.size() > 1 ? "," : "") + JsonString(relay) + ":" + std::to_string(count);
    add("rooms_per_relay", rooms + "}");
    return json + "}";
}

std::string LoopbackSource(int index) {
    int slot = std::max(0, index) / kPlayersPerLoopbackAddress;
    // 127.77.x.y with y from 1 to 250: tens of thousands of players.
    return "127.77." + std::to_string(slot / 250 % 256) + "." + std::to_string(1 + slot % 250);
}

// Compares text and looks up no names; rfind from position 0 tests just the start of the string.
bool IsLoopbackHost(const std::string& host) {
    return host == "localhost" || host.rfind("127.", 0) == 0;
}

// Blocks until the run is over and calls `print` on the calling thread. Run keeps references to
// both arguments, which is sound because it does not outlive this call.
LoadResult RunLoad(const LoadOptions& options,
                   const std::function<void(const std::string&)>& print) {
    Run run(options, print);
    return run.Go();
}

}  // namespace sf::load
