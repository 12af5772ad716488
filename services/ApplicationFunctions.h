// The main screen's quit confirmation: the back key (Escape) on screen 0 asks before the game
// ends. A captured pointer is freed by Escape first, so that press never asks.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class UIManager;
namespace sf {
class Node;
}

class ApplicationFunctions : public sf::Component {
public:
    sf::Ref<UIManager> mainUIManager;
    sf::Ref<sf::Node> quitWarningUI;

    void Update() override;
    void ShowQuitWarningUI();
    void HideQuitWarningUI();
    void Quit();
    void RateUrl();
};
