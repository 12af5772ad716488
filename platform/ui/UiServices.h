// Adds both UI toolkits to a context in the order one frame needs them: the shared pointer
// feed, UiInput (which must come after the Input service), the immediate-mode GUI and the
// retained UI, all drawing on one 2D canvas (the renderer's).
#pragma once

namespace sf {

class Canvas2D;
class Context;
class Gui;
class Input;
class PointerFeed;
class Screen;
class Ui;
class UiInput;

struct UiServices {
    PointerFeed& feed;
    UiInput& input;
    Gui& gui;
    Ui& ui;
};

// Call once, after the Input service was added.
UiServices AddUiServices(Context& context, Input& input, const Screen& screen, Canvas2D& canvas);

}  // namespace sf
