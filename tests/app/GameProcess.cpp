// Game subprocesses for tests (see GameProcess.h).
#include "tests/app/GameProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace sf::test {

namespace {
// Runs a program as a child process with its output sent to two files, and answers questions about
// it by reading those files and polling the process. Start has to come first, as it sets the file
// paths and `pid_`. A positive `pid_` means a child that has not been reaped; Wait sets it to -1
// once the child is collected, and the other methods test it before they touch the process.
// WaitForStderr only looks, so it can be called before Wait.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

GameProcess::~GameProcess() {
    if (pid_ > 0) {
        // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end
        // and leaves no zombie behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

// True means only that the fork worked. A program that cannot be executed shows up later, as exit
// code 127 from Wait.
bool GameProcess::Start(const std::string& executable, const std::vector<std::string>& args,
                        const std::map<std::string, std::string>& env,
                        const std::filesystem::path& folder, const std::string& outputStem) {
    out_ = folder / (outputStem + ".out");
    err_ = folder / (outputStem + ".err");
    // Everything the child needs is prepared before fork: after it only async-safe calls.
    std::vector<std::string> argStore = {executable};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `argStore`, so it must be complete before they are
    // taken and stay unchanged until execve. `envStore` and `envp` follow the same rule.
    for (auto& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        auto eq = entry.find('=');
        // Splits at the first '=', so a value may itself contain one: "A=b=c" gives "A" and "b=c".
        if (eq != std::string::npos) merged[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    // Applied after the inherited variables, so the caller's value wins, and the map leaves one
    // entry per name.
    for (const auto& [k, v] : env)
        merged[k] = v;
    std::vector<std::string> envStore;
    for (const auto& [k, v] : merged)
        envStore.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // O_TRUNC empties files left by an earlier start with the same stem, so WaitForStderr cannot
    // match old text.
    int outFd = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int errFd = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (outFd < 0 || errFd < 0) return false;

    pid_ = fork();
    if (pid_ == 0) {
        dup2(outFd, STDOUT_FILENO);
        dup2(errFd, STDERR_FILENO);
        // A test run in the background ignores Ctrl+C, and the game would inherit that.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        execve(executable.c_str(), argv.data(), envp.data());
        // Reached only when execve fails. _exit skips the exit handlers and buffered output copied
        // from the test process.
        _exit(127);
    }
    // The child holds its own copies of both descriptors, so the parent gives up its own.
    close(outFd);
    close(errFd);
    return pid_ > 0;
}

int GameProcess::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is running, which lets the loop check the
    // deadline every 20 ms.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut_ = true;
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The system may reuse the id of a reaped process, so it is forgotten here before a later kill
    // could reach a stranger.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool GameProcess::Signal(int signal) {
    // The check matters because kill treats -1 as every process it may signal.
    return pid_ > 0 && kill(pid_, signal) == 0;
}

bool GameProcess::WaitForStderr(const std::string& text, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        // The text is looked for before the process state, so output already written counts even
        // if the game has ended.
        if (Stderr().find(text) != std::string::npos) return true;
        if (pid_ <= 0) return false;
        // Looks without reaping, so that Wait still gets the exit code.
        siginfo_t info{};
        // With WNOHANG, waitid also succeeds when nothing has ended; `si_pid`, zeroed beforehand,
        // then stays 0, and another value means the game is over.
        if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
            info.si_pid != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string GameProcess::Stdout() const {
    return ReadAll(out_);
}

std::string GameProcess::Stderr() const {
    return ReadAll(err_);
}

std::string GameProcess::SummaryLine() const {
    std::istringstream lines(Stdout());
    std::string line, last;
    while (std::getline(lines, line))
        if (!line.empty() && line.front() == '{') last = line;
    return last;
}

std::map<std::string, std::string> IsolatedEnvironment(const std::filesystem::path& folder) {
    return {{"XDG_CONFIG_HOME", (folder / "config").string()},
            {"XDG_DATA_HOME", (folder / "data").string()},
            {"SDL_AUDIODRIVER", "dummy"}};
}

}  // namespace sf::test
