// The quit key (see QuitOnEscapeOrBack.h).
#include "lobby/QuitOnEscapeOrBack.h"

#include "platform/device/Device.h"
#include "platform/engine/Context.h"
#include "platform/input/Input.h"

// Acts only on an uncaptured back press, preferring askFirst, then the Device service's Quit;
// without a Device it sets quitRequested on the context instead.
void QuitOnEscapeOrBack::Update() {
    sf::Input* input = context().GetService<sf::Input>();
    if (!input || !input->backPressed() || input->pointerCaptured()) return;
    if (askFirst) {
        askFirst();
        return;
    }
    if (sf::Device* device = context().GetService<sf::Device>())
        device->Quit();
    else
        context().quitRequested = true;
}
