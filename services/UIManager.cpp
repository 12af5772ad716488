// Screen switching (see UIManager.h).
#include "services/UIManager.h"

#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "services/AudioManager.h"

void UIManager::ChangeUI(int index, bool playSound) {
    // The index is checked before anything is switched, so a bad one leaves the current screen
    // showing and plays no click.
    if (index < 0 || index >= static_cast<int>(uiObjects.size())) {
        log().Warning("UIManager: no screen " + std::to_string(index) + " of " +
                      std::to_string(uiObjects.size()));
        return;
    }
    if (playSound)
        if (AudioManager* audio = AudioManager::instance()) audio->PlaySound("UIClick");
    // All screens are switched off before the chosen one is switched on. In the reverse order, a
    // root or tab shared by two entries could end up hidden.
    for (UI& ui : uiObjects) {
        if (sf::Node* root = ui.uiGameObject.Get()) root->SetActive(false);
        if (!ui.hasNavigation) continue;
        if (sf::Node* nav = ui.navigationGameObject.Get()) nav->SetActive(false);
        if (sf::Image* image = ui.activeNavigationImage.Get())
            image->color = ui.defaultNavigationColor;
    }
    // Set even if the chosen entry's root is gone; each reference is tested before use.
    selectedMenu = index;
    UI& current = uiObjects[static_cast<size_t>(index)];
    if (sf::Node* root = current.uiGameObject.Get()) root->SetActive(true);
    if (!current.hasNavigation) return;
    if (sf::Node* nav = current.navigationGameObject.Get()) nav->SetActive(true);
    if (sf::Image* image = current.activeNavigationImage.Get())
        image->color = current.activeNavigationColor;
}
