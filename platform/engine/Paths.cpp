// User folders and atomic file writes (see Paths.h).
#include "platform/engine/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
EM_JS(void, sitefall_persist_files, (), {
    if (Module.sitefallPersist) Module.sitefallPersist();
});
#endif

namespace sf {

namespace {
std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    if (v && *v) return std::filesystem::path(v) / "sitefall";
    const char* home = std::getenv("HOME");
    std::filesystem::path base =
        home && *home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    return base / fallback / "sitefall";
}
// Holds an exclusive lock on `<path>.lock` while alive. Two processes that save one file (two
// game windows of one user) take turns, so neither truncates or renames away the other's
// temporary file; a killed writer's lock goes with its process.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& path) {
        std::filesystem::path lock = path;
        lock += ".lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

std::filesystem::path UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}
std::filesystem::path UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share");
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes,
                         std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + std::strerror(errno);
        return false;
    };
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    // Without the lock (a folder that refuses the lock file) the write still goes ahead: one
    // writer is the usual case.
    WriteLock lock(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot open " + temp.string() + " for writing");
    // The bytes must be on the disk before the rename makes them the file; otherwise a power
    // cut can leave the new name on an empty file.
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            bool ok = fail("cannot write " + temp.string());
            ::close(fd);
            std::filesystem::remove(temp, ec);
            return ok;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        bool ok = fail("cannot flush " + temp.string());
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return ok;
    }
    if (::close(fd) != 0) {
        bool ok = fail("cannot close " + temp.string());
        std::filesystem::remove(temp, ec);
        return ok;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        bool ok = fail("cannot replace " + path.string());
        std::filesystem::remove(temp, ec);
        return ok;
    }
    // The rename itself lives in the folder: sync it too (best effort, some file systems
    // refuse to sync a folder).
    std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
#ifdef __EMSCRIPTEN__
    // The page's files live in memory; its start-up script copies them to IndexedDB.
    sitefall_persist_files();
#endif
    return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace sf
