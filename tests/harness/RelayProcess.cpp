// Relay subprocess for tests (see RelayProcess.h).
#include "tests/harness/RelayProcess.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

namespace sf::test {

// Runs a relay executable as a child process and learns its ports from what it prints. Start()
// makes a pipe the child's standard output, passes port 0 so that the system can pick a free one,
// and reads until the expected lines have come. Stop() ends the child, closes the pipe and returns
// the exit code; Start() calls it first, and again when no port was reported.
bool RelayProcess::Start(const std::string& executable, const std::vector<std::string>& extraArgs) {
    Stop();
    int fds[2];
    if (pipe(fds) != 0) return error_ = "pipe failed", false;
    std::vector<std::string> args = {executable, "--bind", "127.0.0.1", "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ < 0) return error_ = "fork failed", false;
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end itself, read() would never report the end of output after
    // the child exits.
    close(fds[1]);
    out_ = fds[0];
    // Read until the "listening on" line (and the WebSocket one), for at most five seconds.
    bool webSocket = false;
    for (const auto& a : extraArgs)
        webSocket = webSocket || a == "--ws-port";
    auto portOf = [](const std::string& text, const char* label, int& port) {
        auto at = text.find(label);
        auto end = text.find('\n', at == std::string::npos ? 0 : at);
        if (at == std::string::npos || end == std::string::npos) return false;
        // "label HOST:PORT" perhaps followed by ", more"; HOST may hold colons itself.
        auto address = at + std::char_traits<char>::length(label);
        auto stop = std::min(end, text.find(',', address));
        auto colon = text.rfind(':', stop);
        if (colon == std::string::npos || colon < address) return false;
        port = std::atoi(text.c_str() + colon + 1);
        return true;
    };
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        // Waits in slices of 100 ms, so a silent relay cannot hold the loop past its deadline for
        // long.
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        // A line may arrive in pieces, so the whole text so far is searched after each read.
        if (portOf(text, "listening on ", port_) &&
            (!webSocket || portOf(text, "WebSockets on ", webSocketPort_)))
            return true;
    }
    error_ = "relay did not report its port; output: " + text;
    Stop();
    return false;
}

// Returns the exit code only when the relay exits normally within about three seconds of SIGTERM.
// It is -1 when nothing was running, a signal ended the relay or SIGKILL was needed.
int RelayProcess::Stop() {
    int result = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        for (int i = 0; i < 300; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
    return result;
}

}  // namespace sf::test
