// The message log of one context. Lines go to stderr (unless muted) and, while capture is on,
// into a ring of the latest lines that tests read to check the exact lines the game writes.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The captured lines, oldest first. A full ring overwrites its oldest line, so a write costs
// the same however long the game has run.
class LogLines {
public:
    explicit LogLines(size_t capacity) : capacity_(capacity) {}

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t capacity() const { return capacity_; }
    const LogLine& operator[](size_t i) const { return ring_[(head_ + i) % ring_.size()]; }
    const LogLine& front() const { return (*this)[0]; }
    const LogLine& back() const { return (*this)[count_ - 1]; }
    void Push(LogLine line);
    void Clear();

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LogLine;
        using difference_type = std::ptrdiff_t;
        using pointer = const LogLine*;
        using reference = const LogLine&;
        const_iterator(const LogLines* lines, size_t i) : lines_(lines), i_(i) {}
        reference operator*() const { return (*lines_)[i_]; }
        pointer operator->() const { return &(*lines_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const LogLines* lines_;
        size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count_}; }

private:
    std::vector<LogLine> ring_;
    size_t capacity_;
    size_t head_ = 0;
    size_t count_ = 0;
};

class Log {
public:
    // Keeps a test that logs every frame from growing without bound.
    static constexpr size_t kMaxCapturedLines = 100000;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Everything written since capture began (or since the last Clear()), up to the newest
    // kMaxCapturedLines.
    void SetCapture(bool on) { capture_ = on; }
    const LogLines& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.Clear(); }
    // Whether lines are echoed to stderr; a prefix tells several contexts apart.
    void SetEcho(bool on) { echo_ = on; }
    void SetPrefix(std::string prefix) { prefix_ = std::move(prefix); }

private:
    LogLines lines_{kMaxCapturedLines};
    std::string prefix_;
    bool capture_ = true;
    bool echo_ = true;
};

}  // namespace sf
