// Runs a redis-server of its own for a test: no TCP port, one unix socket in a folder the test
// gives, nothing written to disk, stopped at the end. Tests skip with a message when the
// machine has no redis-server (scripts/bootstrap installs it).
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace sf::test {

class RedisProcess {
public:
    RedisProcess() = default;
    ~RedisProcess() { Stop(); }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    // The redis-server program, or "" when there is none.
    static std::string Executable();
    // Starts it listening on `folder`/redis.sock; false (with error()) when it does not come up
    // within a few seconds.
    bool Start(const std::filesystem::path& folder);
    // A node of a Redis Cluster on TCP `port` of 127.0.0.1 (its bus on port + 10000), with no
    // slots yet; its files go to `folder`.
    bool StartClusterNode(const std::filesystem::path& folder, int port);
    // Runs redis-cli against 127.0.0.1:`port`; true when it exits with 0.
    static bool Cli(int port, const std::vector<std::string>& args);
    // A port whose cluster bus port is free as well, or 0.
    static int FreeClusterPort();
    void Stop();
    bool running() const { return pid_ > 0; }
    const std::string& socket() const { return socket_; }
    const std::string& error() const { return error_; }

private:
    bool Launch(const std::vector<std::string>& args, const std::function<bool()>& answers);

    pid_t pid_ = -1;
    std::string socket_;
    std::string error_;
};

}  // namespace sf::test
