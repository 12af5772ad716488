// Redis subprocess for tests (see RedisProcess.h).
#include "tests/harness/RedisProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

namespace sf::test {

namespace {

// Whether something accepts connections on the unix socket.
bool Answers(const std::string& path) {
    // Connecting is test enough: it fails while the socket file is absent or nobody listens on it.
    // Nothing is sent.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The struct starts zeroed and its last byte is never written, so the path stays terminated.
    // Start() turns down longer paths beforehand.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// In a forked child: runs args[0] with the arguments, or ends the child.
[[noreturn]] void Become(std::vector<std::string> args) {
    // These pointers lead into the strings of args, which must stay unchanged until execv has
    // taken over.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, which must not run or be flushed twice.
    _exit(127);
}

}  // namespace

std::string RedisProcess::Executable() {
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // Added at the end, so a server found through PATH wins over these usual places.
    path += ":/usr/bin:/usr/sbin:/usr/local/bin";
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty()) continue;
        std::string candidate = folder + "/redis-server";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

bool RedisProcess::Start(const std::filesystem::path& folder) {
    Stop();
    socket_ = (folder / "redis.sock").string();
    // The path has to fit a small fixed array together with its terminating zero, so a length
    // equal to the array's size is refused too.
    if (socket_.size() >= sizeof(sockaddr_un{}.sun_path))
        return error_ = "socket path too long: " + socket_, false;
    // Port 0 turns TCP off and the empty --save turns snapshots off. Without daemonizing, the
    // forked pid remains the server's own, which Launch() and Stop() rely on for waitpid and kill.
    return Launch({"--port", "0", "--unixsocket", socket_, "--save", "", "--appendonly", "no",
                   "--daemonize", "no", "--loglevel", "warning", "--dir", folder.string(),
                   "--logfile", (folder / "redis.log").string()},
                  [this] { return Answers(socket_); });
}

bool RedisProcess::StartClusterNode(const std::filesystem::path& folder, int port) {
    Stop();
    std::filesystem::create_directories(folder);
    // Readiness is asked with a PING through redis-cli, so that program has to be in the same
    // folder as redis-server, or the start times out.
    return Launch({"--port",
                   std::to_string(port),
                   "--bind",
                   "127.0.0.1",
                   "--cluster-enabled",
                   "yes",
                   "--cluster-config-file",
                   (folder / "nodes.conf").string(),
                   "--save",
                   "",
                   "--appendonly",
                   "no",
                   "--daemonize",
                   "no",
                   "--loglevel",
                   "warning",
                   "--dir",
                   folder.string(),
                   "--logfile",
                   (folder / "redis.log").string()},
                  [port] { return Cli(port, {"PING"}); });
}

// Forks the server, then asks `answers` about every 10 ms until it holds, the child ends or five
// seconds pass. On true the child runs on under pid_; on false pid_ is -1 and error_ says why.
bool RedisProcess::Launch(const std::vector<std::string>& options,
                          const std::function<bool()>& answers) {
    std::string executable = Executable();
    if (executable.empty()) return error_ = "no redis-server on this machine", false;
    std::vector<std::string> args = {executable};
    args.insert(args.end(), options.begin(), options.end());
    pid_ = fork();
    if (pid_ < 0) return error_ = "fork failed", false;
    if (pid_ == 0) {
        Become(args);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (answers()) return true;
        int status = 0;
        // Notices a server that quits early without waiting for the deadline. The child is reaped
        // by this call, so pid_ must be cleared: the system may give the number to another
        // process, which Stop() would then signal.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return error_ = "redis-server ended at start", false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    error_ = "redis-server did not answer";
    Stop();
    return false;
}

bool RedisProcess::Cli(int port, const std::vector<std::string>& args) {
    std::string server = Executable();
    if (server.empty()) return false;
    std::string cli = std::filesystem::path(server).parent_path() / "redis-cli";
    std::vector<std::string> all = {cli, "-h", "127.0.0.1", "-p", std::to_string(port)};
    all.insert(all.end(), args.begin(), args.end());
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // Only the exit status counts, so the output is dropped to keep it out of the test's own.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        Become(all);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, so a redis-cli killed by a signal
    // counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RedisProcess::FreeClusterPort() {
    auto free = [](int port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bool ok = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(fd);
        return ok;
    };
    // Process id and clock together make test processes that start side by side try different
    // ports.
    std::mt19937 pick(
        static_cast<unsigned>(getpid()) * 7919u +
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int tries = 0; tries < 200; ++tries) {
        // Gives 20000 to 39999, so the bus port, 10000 higher, ends at 49999 and stays within 16
        // bits.
        int port = 20000 + static_cast<int>(pick() % 20000);
        if (free(port) && free(port + 10000)) return port;
    }
    return 0;
}

// Asks with SIGTERM, waits about three seconds (300 times 10 ms), then uses SIGKILL. Both ways
// reap the child, so no zombie stays behind. With nothing running it does nothing, which lets
// Start() and the destructor call it at any time.
void RedisProcess::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace sf::test
