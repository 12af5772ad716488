// A sample screen with both UI toolkits (started with --ui-sample): a retained panel with a
// title, a line each in English, Russian and Arabic, a button, a toggle, a slider and a
// drop-down, and an immediate-mode window with a label, a text field and a button. It shows
// that fonts, both toolkits and the input path work together in the real window. With
// --lang N it shows the game's windows with their texts in language N instead (--page P).
#pragma once

namespace sf {

class Context;

// Where things are, in logical pixels with y down, for a 1000 x 562 screen (a larger or
// smaller one scales the retained panel; the window keeps its pixel size).
namespace uisample {
constexpr float kPanelX = 40, kPanelY = 40, kPanelW = 440, kPanelH = 482;
// The three language lines, one below the other inside the panel.
constexpr float kLineX = 60, kLineY = 110, kLineW = 400, kLineH = 34, kLineGap = 8;
constexpr float kWindowX = 520, kWindowY = 40, kWindowW = 440, kWindowH = 260;
constexpr float kBackdrop[3] = {0.05f, 0.07f, 0.1f};
}  // namespace uisample

// Adds the UI services when the context has none yet, then builds the screen. With a
// language (0 English to 6 Arabic), the screen is instead page `page` of the game's windows
// in that language (see UiSampleTexts.h).
void BuildUiSample(Context& context, int language = -1, int page = 0);

}  // namespace sf
