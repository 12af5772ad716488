// The room directory of a deployment of several relays, kept in Redis. Each relay writes its
// own record (address, load, players online, rooms) with an expiry and refreshes it; room
// names are claimed with SET NX and kept alive while the room lives. All Redis traffic runs
// on a worker thread with short timeouts, so the relay's loop never waits on the store; a
// lost store is logged once and tried again with a growing pause, and meanwhile the relay
// sees no other relays and decides names alone.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/net/NetLimits.h"
#include "platform/net/RoomDirectory.h"

namespace sf {

struct RedisDirectoryOptions {
    // TCP "host:port" of the store, or a unix socket path when `socket` is set.
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string socket;
    // Sent with AUTH when not empty (read from the environment, never the command line).
    std::string password;
    // Where the relay's record lives ("host:port" clients reach it at).
    std::string address;
    // Seconds a record or a name outlives the relay that stopped refreshing it.
    double expirySeconds = 10;
    // Seconds between refreshes and reads; 0: a third of the expiry, at most one second.
    double refreshSeconds = 0;
    // Longest wait for the store, per connection attempt and per command.
    double timeoutSeconds = 0.25;
    // Pauses between attempts while the store is lost grow from the first to the last.
    double firstRetrySeconds = 0.25;
    double maxRetrySeconds = 8;
    // All keys start with this, inside a hash tag so a Redis Cluster keeps them in one slot.
    std::string prefix = "sitefall";
    // Limits on what is read back from the store (another relay's record is outside input).
    NetLimits limits;
};

class RedisDirectory : public RoomDirectory {
public:
    RedisDirectory(Log& log, RedisDirectoryOptions options);
    // Takes the record and the names held off the store, so the relay leaves at once.
    ~RedisDirectory() override;
    RedisDirectory(const RedisDirectory&) = delete;
    RedisDirectory& operator=(const RedisDirectory&) = delete;

    void Publish(RelayRecord self) override;
    std::vector<RelayRecord> Others() const override;
    void Claim(uint64_t ticket, const std::string& version, const std::string& name) override;
    void Release(const std::string& version, const std::string& name) override;
    // Also writes the worker's log lines to the log, on the caller's thread.
    void TakeAnswers(std::vector<ClaimAnswer>& out) override;

    // Whether the last exchange with the store worked.
    bool reachable() const;
    // Completed refreshes (a write and a read); for tests that wait for one.
    uint64_t refreshes() const;

private:
    struct Worker;
    Log& log_;
    std::unique_ptr<Worker> worker_;
};

// The record's bytes as kept in the store, and back. Decoding checks every length against
// `limits` and returns false for anything malformed.
std::string EncodeRelayRecord(const RelayRecord& record);
bool DecodeRelayRecord(const std::string& bytes, const NetLimits& limits, RelayRecord& out);

}  // namespace sf
