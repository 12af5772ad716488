// The screen as the game sees it: a logical size the picture is rendered at and then scaled to
// the window, the window's own size, full screen, the display's resolutions, quality levels and
// the target frame rate. The window backend reports window changes and applies mode requests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace sf {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
    bool operator==(const Resolution&) const = default;
};

class Screen {
public:
    Screen();

    // Logical size in pixels: what layouts, touches and the mouse are measured in.
    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Sets the logical size and the full-screen mode. Sizes are clamped to 1..8192.
    void SetResolution(int width, int height, bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);

    // The window's drawable size in real pixels. Until a resolution is set the logical size
    // follows the window, as a fresh start reads the device's own screen size.
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    void SetWindowSize(int width, int height);
    bool resolutionSet() const { return resolutionSet_; }

    // Maps a window pixel (top-left origin) to a logical pixel (top-left origin); the picture
    // is stretched over the whole window.
    Vec2 WindowToLogical(Vec2 windowPixel) const;
    Vec2 LogicalToWindow(Vec2 logicalPixel) const;

    // The display's modes, largest first (the window backend fills them; a default list when
    // headless) and the display's current mode.
    const std::vector<Resolution>& resolutions() const { return resolutions_; }
    void SetResolutions(std::vector<Resolution> list) { resolutions_ = std::move(list); }
    Resolution currentResolution() const { return current_; }
    void SetCurrentResolution(Resolution r) { current_ = r; }

    // Graphics quality levels, lowest first. The renderer reads the level (shadows of detail:
    // particle counts, blur) and the backend turns the level into its own settings.
    const std::vector<std::string>& qualityNames() const { return qualityNames_; }
    int qualityLevel() const { return qualityLevel_; }
    // Out-of-range levels are clamped into the list.
    void SetQualityLevel(int level);

    // Frames per second the frame loop aims for; 0 or less: as fast as it can.
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Called after SetResolution or SetFullScreen, so the window backend can apply the mode.
    std::function<void()> onModeChanged;

private:
    int width_ = 1000;
    int height_ = 562;
    int windowWidth_ = 1000;
    int windowHeight_ = 562;
    bool fullScreen_ = false;
    bool resolutionSet_ = false;
    std::vector<Resolution> resolutions_;
    Resolution current_{1000, 562, 60};
    std::vector<std::string> qualityNames_;
    int qualityLevel_ = 0;
    int targetFrameRate_ = 60;
};

}  // namespace sf
