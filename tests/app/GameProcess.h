// Runs the game executable for a test: starts it with arguments and extra environment, its
// output in files of a temporary folder, and waits for it with a time limit (killing it when
// the limit passes, and in the destructor if it still runs).
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sf::test {

class GameProcess {
public:
    GameProcess() = default;
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // `outputStem` names the output files (<stem>.out, <stem>.err). False when fork fails.
    bool Start(const std::string& executable, const std::vector<std::string>& args,
               const std::map<std::string, std::string>& env, const std::filesystem::path& folder,
               const std::string& outputStem);
    // The exit code; -1 when it was killed by a signal or by the time limit.
    int Wait(double seconds);
    // Sends a signal to the running game; false when it is not running.
    bool Signal(int signal);
    // Waits until standard error holds `text`; false when the game ends or the time is up.
    bool WaitForStderr(const std::string& text, double seconds);
    bool timedOut() const { return timedOut_; }

    std::string Stdout() const;
    std::string Stderr() const;
    // The last line of standard output that starts with '{' (the --summary line), or "".
    std::string SummaryLine() const;

private:
    pid_t pid_ = -1;
    bool timedOut_ = false;
    std::filesystem::path out_, err_;
};

// The environment every game process of the tests gets: its own config and data folders
// under `folder`, no sound device.
std::map<std::string, std::string> IsolatedEnvironment(const std::filesystem::path& folder);

}  // namespace sf::test
