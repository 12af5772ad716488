// Rate-limited log lines (see LogThrottle.h).
#include "platform/engine/LogThrottle.h"

namespace sf {

namespace {
std::string HeldBackNote(size_t held) {
    return " (" + std::to_string(held) + " more like it held back)";
}
}  // namespace

void LogThrottle::Write(LogLevel level, std::string_view kind, std::string_view text) {
    double now = clock_();
    auto it = kinds_.find(kind);
    if (it == kinds_.end()) {
        // The first line of a kind goes out at once and starts its interval.
        kinds_.emplace(std::string(kind), Kind{now, 0, level});
        log_.Write(level, text);
        return;
    }
    Kind& k = it->second;
    if (now - k.lastWritten < interval_) {
        // The text is dropped; only the count is kept. The line does not move `lastWritten`, so a
        // steady stream still gets a line through once per interval.
        ++k.held;
        return;
    }
    std::string line(text);
    if (k.held) line += HeldBackNote(k.held);
    k = Kind{now, 0, level};
    log_.Write(level, line);
}

void LogThrottle::Tick() {
    double now = clock_();
    for (auto& [name, k] : kinds_) {
        if (!k.held || now - k.lastWritten < interval_) continue;
        log_.Write(k.level, name + ": " + std::to_string(k.held) + " more lines held back");
        k.held = 0;
        // The summary counts as a written line, so a new one arriving right after it is held back
        // for another interval.
        k.lastWritten = now;
    }
}

size_t LogThrottle::heldBack() const {
    size_t n = 0;
    for (const auto& [name, k] : kinds_)
        n += k.held;
    return n;
}

}  // namespace sf
