// The logical screen (see Screen.h).
#include "platform/render/Screen.h"

#include <algorithm>

namespace sf {

namespace {
// Keeps the logical size and the window's real size side by side and converts points between them
// by their ratio. Both setters clamp through ClampSide, so the conversions never divide by 0.
constexpr int kMaxSide = 8192;
int ClampSide(int v) {
    return std::clamp(v, 1, kMaxSide);
}
}  // namespace

Screen::Screen()
    : resolutions_{{1920, 1080, 60}, {1600, 900, 60}, {1280, 720, 60}, {1000, 562, 60}},
      qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"},
      qualityLevel_(3) {}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    width_ = ClampSide(width);
    height_ = ClampSide(height);
    fullScreen_ = fullScreen;
    // Set before the callback, so a SetWindowSize made from inside it can no longer replace the
    // chosen logical size.
    resolutionSet_ = true;
    if (onModeChanged) onModeChanged();
}

void Screen::SetFullScreen(bool on) {
    fullScreen_ = on;
    if (onModeChanged) onModeChanged();
}

void Screen::SetWindowSize(int width, int height) {
    windowWidth_ = ClampSide(width);
    windowHeight_ = ClampSide(height);
    if (!resolutionSet_) {
        width_ = windowWidth_;
        height_ = windowHeight_;
    }
}

Vec2 Screen::WindowToLogical(Vec2 p) const {
    // With a logical width of 1000 in a window 2000 wide, window x 500 becomes logical x 250.
    return {p.x * static_cast<float>(width_) / static_cast<float>(windowWidth_),
            p.y * static_cast<float>(height_) / static_cast<float>(windowHeight_)};
}

Vec2 Screen::LogicalToWindow(Vec2 p) const {
    return {p.x * static_cast<float>(windowWidth_) / static_cast<float>(width_),
            p.y * static_cast<float>(windowHeight_) / static_cast<float>(height_)};
}

void Screen::SetQualityLevel(int level) {
    // An empty list would give std::clamp an upper bound of -1, below its lower one, which is
    // undefined.
    if (qualityNames_.empty()) {
        qualityLevel_ = 0;
        return;
    }
    qualityLevel_ = std::clamp(level, 0, static_cast<int>(qualityNames_.size()) - 1);
}

}  // namespace sf
