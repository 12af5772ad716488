// The notice before the game quits (see GameSessionNotice.h).
#include "app/GameSessionNotice.h"

#include "app/KeptComponent.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiApi.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiServices.h"

namespace sf::app {

void GameSessionNotice::Update() {
    // Unscaled time keeps the count running when the game's time scale is slowed or zero;
    // otherwise a paused game would never quit.
    shown_ += context().time.unscaledDeltaTime();
    if (shown_ >= seconds) context().quitRequested = true;
}

void GameSessionNotice::OnGUI() {
    Gui* gui = GUI::Get();
    const Screen* screen = context().GetService<Screen>();
    // With no GUI or no screen nothing is drawn, but Update still counts, so the run ends all the
    // same.
    if (!gui || !screen) return;
    const float w = static_cast<float>(screen->width());
    const float h = static_cast<float>(screen->height());
    // The box leaves 20 pixels on either side of a narrow window: 600 wide gives a box of 560 at x
    // 20, while 1280 wide gives the full 640 at x 320.
    const float boxW = std::min(w - 40, 640.0f);
    // This is a copy, so the changes below do not reach the skin's own box style.
    GuiStyle style = gui->skin.box;
    style.fontSize = 20;
    style.wordWrap = true;
    style.richText = false;  // the reason may quote a host name as typed
    style.alignment = TextAnchor::MiddleCenter;
    GUI::Box(Rect((w - boxW) / 2, h / 2 - 70, boxW, 140), text, &style);
}

void ShowNoticeAndQuit(Context& context, const std::string& text, float seconds) {
    if (seconds <= 0) {
        context.quitRequested = true;
        return;
    }
    if (!context.GetService<Gui>()) {
        Input* input = context.GetService<Input>();
        Screen* screen = context.GetService<Screen>();
        Renderer* renderer = context.GetService<Renderer>();
        // The GUI services need all three of these; if one is missing the notice could not be
        // shown, so the game quits without waiting.
        if (!input || !screen || !renderer) {
            context.quitRequested = true;
            return;
        }
        AddUiServices(context, *input, *screen, renderer->canvas());
    }
    auto* notice = AddKeptComponent<GameSessionNotice>(context, "GameSessionNotice");
    notice->text = text;
    notice->seconds = seconds;
}

}  // namespace sf::app
