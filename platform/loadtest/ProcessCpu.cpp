// Process CPU time (see ProcessCpu.h).
#include "platform/loadtest/ProcessCpu.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace sf::load {

std::optional<double> ProcessCpuSeconds(pid_t pid) {
    if (pid <= 0) return std::nullopt;
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(file, line)) return std::nullopt;
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    // After the name: state (3) ... utime (14) and stime (15).
    std::string skip;
    for (int field = 3; field < 14; ++field)
        if (!(fields >> skip)) return std::nullopt;
    unsigned long long user = 0, system = 0;
    if (!(fields >> user >> system)) return std::nullopt;
    long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    return static_cast<double>(user + system) / static_cast<double>(ticks);
}

}  // namespace sf::load
