// The lobby's UTC clock and the stored date values (see UtcClock.h).
#include "lobby/UtcClock.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/engine/Context.h"

namespace {
// Supplies the lobby's time and turns tick counts into stored decimal text and back. Now prefers
// the context's clock, whose manual time overrides the system's; the two masks split a stored
// value into ticks and kind.
constexpr uint64_t kTicksMask = (uint64_t{1} << 62) - 1;
constexpr uint64_t kKindUtc = uint64_t{1} << 62;
// 9999-12-31 23:59:59.9999999, the last tick of the calendar.
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
}  // namespace

int64_t UtcClock::NowTicks() const {
    return manual_ ? *manual_ : SystemTicks();
}

void UtcClock::Advance(double seconds) {
    // On a clock without a manual time this freezes it at the system time plus the step; 1.5 s
    // adds 15,000,000 ticks.
    manual_ = NowTicks() + static_cast<int64_t>(seconds * kTicksPerSecond);
}

int64_t UtcClock::SystemTicks() {
    using namespace std::chrono;
    auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return kUnixEpochTicks + since * 10;
}

int64_t UtcClock::Now(const sf::Context& context) {
    const UtcClock* clock = context.GetService<UtcClock>();
    return clock ? clock->NowTicks() : SystemTicks();
}

std::string UtcClock::EncodeDate(int64_t ticks) {
    uint64_t value = (static_cast<uint64_t>(ticks) & kTicksMask) | kKindUtc;
    return std::to_string(static_cast<int64_t>(value));
}

std::optional<int64_t> UtcClock::DecodeDate(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    if (text[0] != '-' && (text[0] < '0' || text[0] > '9')) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // Rejects overflow, a lone minus sign and trailing characters.
    if (errno != 0 || end != text.c_str() + text.size()) return std::nullopt;
    // The kind bits are dropped unchecked, so negative numbers, whose top bit is set, can decode
    // too.
    int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(value) & kTicksMask);
    if (ticks > kMaxTicks) return std::nullopt;
    return ticks;
}
