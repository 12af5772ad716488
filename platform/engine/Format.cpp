// Number formatting helpers (see Format.h).
#include "platform/engine/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sf {

namespace {

// Exact decimal expansion of `value` (glibc prints binary doubles exactly), rounded half away
// from zero to `decimals` places.
std::string RoundDecimalString(double value, int decimals) {
    // NaN and infinities print without a '.', which the splitting below relies on, so they return
    // first.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    // At most 15 decimals keeps every index into `frac` well inside its 40 printed digits.
    if (decimals > 15) decimals = 15;
    char buf[512];
    // The sign is left out here and put back at the end, so rounding up the digits always means
    // away from zero. The largest double has 309 whole digits, which with the point and 40
    // decimals still fits the buffer.
    std::snprintf(buf, sizeof buf, "%.40f", std::fabs(value));
    std::string s(buf);
    size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string frac = s.substr(point + 1);
    std::string kept = whole + frac.substr(0, static_cast<size_t>(decimals));
    // Only the first dropped digit decides: 2.5 at 0 decimals drops a '5' and gives "3", while
    // 2.675 at 2 decimals is stored as 2.67499... and gives "2.67".
    bool roundUp = frac[static_cast<size_t>(decimals)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0) {
            if (kept[static_cast<size_t>(i)] == '9') {
                kept[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran past the first digit: 9.99 at 1 decimal keeps "99", turns it into "00" and
        // then "100", which is split below as "10.0".
        if (i < 0) kept = "1" + kept;
    }
    size_t wholeLen = kept.size() - static_cast<size_t>(decimals);
    std::string out = kept.substr(0, wholeLen);
    if (decimals > 0) out += "." + kept.substr(wholeLen);
    // A value that rounds to nothing loses its sign: -0.04 at 1 decimal gives "0.0", not "-0.0".
    bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (value < 0 && !zero) out = "-" + out;
    return out;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    return RoundDecimalString(value, decimals);
}

std::string FormatPadded(double value, int digits) {
    std::string s = RoundDecimalString(value, 0);
    bool negative = !s.empty() && s[0] == '-';
    std::string body = negative ? s.substr(1) : s;
    // The sign does not count towards the width: -5 with 2 digits gives "-05". Longer numbers are
    // never cut.
    if (static_cast<int>(body.size()) < digits)
        body = std::string(static_cast<size_t>(digits) - body.size(), '0') + body;
    return negative ? "-" + body : body;
}

namespace {

#ifdef _LIBCPP_VERSION
// The browser build's libc++ has no floating-point to_chars: the fewest significant digits
// that read back as the same number, as to_chars gives.
template <class T>
std::string Shortest(T value, int maxDigits) {
    char buf[64];
    for (int digits = 1; digits < maxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buf, nullptr)) == value) return buf;
    }
    // Nine digits for a float and seventeen for a double always read back exactly, so this last
    // try needs no check.
    std::snprintf(buf, sizeof buf, "%.*g", maxDigits, static_cast<double>(value));
    return buf;
}
#else
template <class T>
std::string Shortest(T value, int) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    // to_chars writes no terminating zero, so the end must come from `res.ptr`.
    return std::string(buf, res.ptr);
}
#endif

}  // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Shortest(value, 9);
}

std::string FormatDouble(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    return Shortest(value, 17);
}

double RoundHalfEven(double value) {
    return std::nearbyint(value);
}

double RoundHalfAway(double value) {
    return std::round(value);
}

}  // namespace sf
