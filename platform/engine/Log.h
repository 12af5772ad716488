// The message log of one context. Lines go to stderr (unless muted) and, while capture is on,
// into a list that tests read to check the exact lines the game writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sf {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Everything written since capture began (or since the last Clear()).
    void SetCapture(bool on) { capture_ = on; }
    const std::vector<LogLine>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }
    // Whether lines are echoed to stderr; a prefix tells several contexts apart.
    void SetEcho(bool on) { echo_ = on; }
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }

private:
    std::vector<LogLine> lines_;
    std::string prefix_;
    bool capture_ = true;
    bool echo_ = true;
};

}  // namespace sf
