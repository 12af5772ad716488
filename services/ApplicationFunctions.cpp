// Quit confirmation (see ApplicationFunctions.h).
#include "services/ApplicationFunctions.h"

#include "platform/device/Device.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/input/Input.h"
#include "services/AudioManager.h"
#include "services/UIManager.h"

namespace {
// Polls the back key in Update while screen 0 is selected and shows or hides the warning node,
// whose own active state is the only record here of whether the question is open.
void Click() {
    if (AudioManager* audio = AudioManager::instance()) audio->PlaySound("UIClick");
}
}  // namespace

void ApplicationFunctions::Update() {
    UIManager* screens = mainUIManager.Get();
    // The screen is checked before the input, so a back press on another screen neither clicks nor
    // touches the warning.
    if (!screens || screens->selectedMenu != 0) return;
    sf::Input* input = context().GetService<sf::Input>();
    if (!input || !input->backPressed() || input->pointerCaptured()) return;
    sf::Node* warning = quitWarningUI.Get();
    // A second Escape while the question shows takes it back.
    if (warning && warning->activeSelf())
        HideQuitWarningUI();
    else
        ShowQuitWarningUI();
}

void ApplicationFunctions::ShowQuitWarningUI() {
    Click();
    if (sf::Node* warning = quitWarningUI.Get()) warning->SetActive(true);
}

void ApplicationFunctions::HideQuitWarningUI() {
    Click();
    if (sf::Node* warning = quitWarningUI.Get()) warning->SetActive(false);
}

void ApplicationFunctions::Quit() {
    Click();
    // With no device service registered, the request is left as a flag in the context instead.
    if (sf::Device* device = context().GetService<sf::Device>())
        device->Quit();
    else
        context().quitRequested = true;
}

void ApplicationFunctions::RateUrl() {
    Click();
}
