// CPU seconds a local process has used, read from /proc, for the relay's share of a core
// while the load test runs.
#pragma once

#include <sys/types.h>
#include <optional>

namespace sf::load {

// User and system seconds of process `pid`; empty when it cannot be read.
std::optional<double> ProcessCpuSeconds(pid_t pid);

}  // namespace sf::load
