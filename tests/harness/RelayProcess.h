// Runs the sitefall-relay executable for a test: starts it on a free port of 127.0.0.1,
// reads the port it reports (and its WebSocket port, when asked for with --ws-port), and stops
// it (SIGTERM, then SIGKILL if it hangs).
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace sf::test {

class RelayProcess {
public:
    RelayProcess() = default;
    ~RelayProcess() { Stop(); }
    RelayProcess(const RelayProcess&) = delete;
    RelayProcess& operator=(const RelayProcess&) = delete;

    // False (with error()) when it does not start or report its port within a few seconds.
    bool Start(const std::string& executable, const std::vector<std::string>& extraArgs = {});
    // Returns the exit status (-1 when it had to be killed or was not running).
    int Stop();
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    int port() const { return port_; }
    int webSocketPort() const { return webSocketPort_; }
    const std::string& error() const { return error_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    int webSocketPort_ = 0;
    std::string error_;
};

}  // namespace sf::test
