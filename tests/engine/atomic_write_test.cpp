// The engine's atomic file write under two writers at once and under a writer killed mid-way:
// the file always holds one whole version.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/Paths.h"
#include "tests/harness/Harness.h"

namespace sf::test {
namespace {

// A version of the file: one letter repeated, of a length of its own, so that a mixed or
// short file is told apart from both.
std::string Version(char letter) {
    return std::string(letter == 'A' ? 6000 : 9000, letter);
}

// Writes its version `times` times; the exit code counts the failed writes (0: all fine).
pid_t StartWriter(const std::filesystem::path& file, char letter, int times) {
    pid_t pid = ::fork();
    if (pid != 0) return pid;
    int failed = 0;
    for (int i = 0; i < times; ++i)
        if (!WriteFileAtomically(file, Version(letter))) ++failed;
    ::_exit(failed > 255 ? 255 : failed);
}

bool IsWholeVersion(const std::filesystem::path& file) {
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return false;
    return bytes == Version('A') || bytes == Version('B');
}

TEST(AtomicWriteTest, TwoWritersAtOnceLeaveOneWholeVersionAndNeitherFails) {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "save.dat";
    ASSERT_TRUE(WriteFileAtomically(file, Version('A')));
    pid_t a = StartWriter(file, 'A', 150);
    pid_t b = StartWriter(file, 'B', 150);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int reads = 0, bad = 0, running = 2;
    int codes[2] = {-1, -1};
    while (running > 0) {
        ++reads;
        if (!IsWholeVersion(file)) ++bad;
        int status = 0;
        pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done == a || done == b) {
            codes[done == a ? 0 : 1] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            --running;
        }
    }
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    EXPECT_EQ(codes[0], 0) << "writes of A that failed";
    EXPECT_EQ(codes[1], 0) << "writes of B that failed";
    EXPECT_TRUE(IsWholeVersion(file));
}

TEST(AtomicWriteTest, AWriterKilledAtAnyMomentLeavesTheFileWhole) {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "save.dat";
    ASSERT_TRUE(WriteFileAtomically(file, Version('A')));
    for (int trial = 0; trial < 20; ++trial) {
        pid_t other = StartWriter(file, 'A', 1000);
        pid_t victim = StartWriter(file, 'B', 1000);
        ::usleep(static_cast<useconds_t>(500 + trial * 700));
        ::kill(victim, SIGKILL);
        ::kill(other, SIGKILL);
        ::waitpid(victim, nullptr, 0);
        ::waitpid(other, nullptr, 0);
        ASSERT_TRUE(IsWholeVersion(file)) << "trial " << trial;
        // The next writer is not stopped by the dead one's lock or temporary file.
        ASSERT_TRUE(WriteFileAtomically(file, Version('A'))) << "trial " << trial;
    }
}

}  // namespace
}  // namespace sf::test
