// Placeholder advert (see AdOverlay.h).
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/render/Screen.h"

namespace sf::ads {

namespace {
// Draws the advert on screen as one window over the whole screen, and does nothing while the
// service shows none. It keeps no state of its own: each pass reads the kind, unit and remaining
// time from AdService, and the close button hands control back through Close.
GuiStyle Style(int size, Color fill, Color text, TextAnchor alignment) {
    GuiStyle s;
    s.fontSize = size;
    s.alignment = alignment;
    s.normal.fill = fill;
    s.normal.textColor = text;
    s.hover = s.normal;
    // Hovering brightens a visible fill by 0.1 per channel, so a red of 0.75 becomes 0.85. A
    // transparent fill stays as it is, so labels do not react to the pointer.
    s.hover.fill = fill.a > 0 ? Color{fill.r + 0.1f, fill.g + 0.1f, fill.b + 0.1f, fill.a} : fill;
    s.active = s.hover;
    s.wordWrap = true;
    return s;
}
}  // namespace

void AdOverlay::OnGUI() {
    AdService* ads = context().GetService<AdService>();
    Gui* gui = Gui::Current();
    if (!ads || !gui || !ads->showing()) return;
    const Screen* screen = context().GetService<Screen>();
    float w = screen ? static_cast<float>(screen->width()) : 1000.0f;
    float h = screen ? static_cast<float>(screen->height()) : 461.0f;

    static const GuiStyle back =
        Style(0, {0.04f, 0.05f, 0.08f, 1}, Color::white(), TextAnchor::MiddleCenter);
    static const GuiStyle title =
        Style(40, Color::clear(), {0.98f, 0.72f, 0.16f, 1}, TextAnchor::MiddleCenter);
    static const GuiStyle line =
        Style(18, Color::clear(), {0.8f, 0.82f, 0.88f, 1}, TextAnchor::MiddleCenter);
    static const GuiStyle close =
        Style(22, {0.75f, 0.16f, 0.16f, 1}, Color::white(), TextAnchor::MiddleCenter);
    // A window over everything: it takes the pointer, so nothing under the advert is pressed.
    const int depth = gui->depth;
    // The depth belongs to the shared GUI, so it is put back after the window; otherwise whatever
    // is drawn next would inherit it.
    gui->depth = -1000;
    gui->Window(
        0x4144, {0, 0, w, h},
        [&](int) {
            gui->Label({0, h * 0.28f, w, 60}, "ADVERTISEMENT", &title);
            std::string what = ads->showingRewarded() ? "Rewarded video" : "Full-screen advert";
            gui->Label({0, h * 0.28f + 64, w, 30}, what + " · " + ads->shownUnit(), &line);
            if (ads->showingRewarded()) {
                float left = ads->rewardSecondsLeft();
                std::string text =
                    left > 0
                        ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                        : "Reward earned: close to collect";
                gui->Label({0, h * 0.28f + 100, w, 30}, text, &line);
            }
            // Comes last because Close empties the shown advert, which the labels above read.
            if (ads->closeAvailable() && gui->Button({w - 64, 14, 50, 50}, "X", &close))
                ads->Close();
        },
        "", &back);
    gui->depth = depth;
}

}  // namespace sf::ads
