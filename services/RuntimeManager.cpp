// Main menu per platform (see RuntimeManager.h).
#include "services/RuntimeManager.h"

#include "platform/engine/Node.h"
#include "services/UIManager.h"

void RuntimeManager::Awake() {
    // There is no authoring editor to run inside: only the demo switch stops it.
    if (demo) return;
    if (mobilePlatform) {
        mainMenu_ = normalMainMenu;
    } else {
        if (normalMainMenu) normalMainMenu->SetActive(false);
        if (noMobileMainMenu) noMobileMainMenu->SetActive(true);
        mainMenu_ = noMobileMainMenu;
    }
    if ((mobilePlatform || webPlatform) && videoSettingsButton)
        videoSettingsButton->SetActive(false);
    if (mainUIManager && !mainUIManager->uiObjects.empty())
        mainUIManager->uiObjects.front().uiGameObject = mainMenu_;
}
