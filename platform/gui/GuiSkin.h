// A set of styles every immediate-mode window shares. Default() gives a plain readable look
// with DejaVu Sans so a window drawn before any skin is configured still works.
#pragma once

#include <string>

#include "platform/gui/GuiStyle.h"

namespace sf {

struct GuiSkin {
    std::string font = "DejaVu Sans";
    int fontSize = 14;
    GuiStyle box, label, button, toggle, textField, window, horizontalSlider, horizontalSliderThumb,
        scrollView, verticalScrollbar, horizontalScrollbar;

    static GuiSkin Default();
};

}  // namespace sf
