// Context log (see Log.h).
#include "platform/engine/Log.h"

#include <cstdio>

namespace sf {

namespace {
// Keeps a test that logs every frame from growing without bound.
constexpr size_t kMaxCapturedLines = 100000;
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (capture_) {
        if (lines_.size() >= kMaxCapturedLines) lines_.erase(lines_.begin());
        lines_.push_back({level, std::string(text)});
    }
    if (echo_) {
        const char* tag =
            level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
        std::fprintf(stderr, "%s%s%.*s\n", prefix_.c_str(), tag, static_cast<int>(text.size()),
                     text.data());
    }
}

bool Log::Contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

}  // namespace sf
