// Rate-limited log lines for things a peer can make us say as often as it likes (calls for
// unknown objects, malformed input): at most one line per kind per interval; the lines held
// back are counted and the count goes out with the next line of that kind, or from Tick().
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/Log.h"

namespace sf {

class LogThrottle {
public:
    // `clock` gives seconds.
    LogThrottle(Log& log, std::function<double()> clock, double interval = 1.0)
        : log_(log), clock_(std::move(clock)), interval_(interval) {}

    // `kind` names the family of the line (a fixed text of the caller, not peer input).
    void Write(LogLevel level, std::string_view kind, std::string_view text);
    void Warning(std::string_view kind, std::string_view text) {
        Write(LogLevel::Warning, kind, text);
    }
    // Reports the lines held back of every kind whose interval has passed.
    void Tick();
    // Lines held back and not yet reported, all kinds together.
    size_t heldBack() const;

private:
    struct Kind {
        double lastWritten = 0;
        size_t held = 0;
        LogLevel level = LogLevel::Warning;
    };
    Log& log_;
    std::function<double()> clock_;
    double interval_;
    std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace sf
