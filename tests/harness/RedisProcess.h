// Runs a redis-server of its own for a test: no TCP port, one unix socket in a folder the test
// gives, nothing written to disk, stopped at the end. Tests skip with a message when the
// machine has no redis-server (scripts/bootstrap installs it).
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <string>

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
    void Stop();
    bool running() const { return pid_ > 0; }
    const std::string& socket() const { return socket_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    std::string socket_;
    std::string error_;
};

}  // namespace sf::test
