// Context log (see Log.h).
#include "platform/engine/Log.h"

#include <cstdio>

namespace sf {

void LogLines::Push(LogLine line) {
    if (capacity_ == 0) return;
    if (ring_.size() < capacity_) {
        // Grows like a vector until full; then the slot of the oldest line is reused.
        ring_.push_back(std::move(line));
        ++count_;
        return;
    }
    ring_[head_] = std::move(line);
    head_ = (head_ + 1) % capacity_;
}

void LogLines::Clear() {
    ring_.clear();
    head_ = 0;
    count_ = 0;
}

void Log::Write(LogLevel level, std::string_view text) {
    if (capture_) lines_.Push({level, std::string(text)});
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
