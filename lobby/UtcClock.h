// The lobby's wall clock in UTC, as 100-nanosecond ticks since 0001-01-01 00:00 — the form the
// reward deadline "TimeAds" is stored in. A device reads the system clock unless a test puts a
// UtcClock service with a manual time on the context.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sf {
class Context;
}

class UtcClock {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    // 1970-01-01 00:00 in ticks.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    // The time now: the manual time when one is set, else the system clock.
    int64_t NowTicks() const;
    void SetManual(int64_t ticks) { manual_ = ticks; }
    void Advance(double seconds);
    bool manual() const { return manual_.has_value(); }

    static int64_t SystemTicks();
    // The clock of the context: its UtcClock service, or the system clock.
    static int64_t Now(const sf::Context& context);

    // A UTC date value as stored: the ticks in the low 62 bits, the kind (01, UTC) in the top
    // two, written in decimal.
    static std::string EncodeDate(int64_t ticks);
    // The ticks of a stored date value; nothing when the text is not a whole 64-bit decimal
    // number or its ticks lie outside the calendar.
    static std::optional<int64_t> DecodeDate(const std::string& text);

private:
    std::optional<int64_t> manual_;
};
