// Switches between the screens of a scene: one screen root shown at a time, with an optional
// navigation tab that is shown and tinted while its screen is current.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
class Node;
}  // namespace sf

class UIManager : public sf::Component {
public:
    struct UI {
        sf::Ref<sf::Node> uiGameObject;
        bool hasNavigation = false;
        sf::Ref<sf::Node> navigationGameObject;
        sf::Ref<sf::Image> activeNavigationImage;
        sf::Color defaultNavigationColor = {1, 1, 1, 0.6f};
        sf::Color activeNavigationColor = {1, 0.8f, 0.2f, 1};
    };
    using UIList = std::vector<UI>;

    UIList uiObjects;
    int selectedMenu = 0;

    // Plays the click, then shows screen `index`. An index outside the list changes nothing
    // (logged).
    void ChangeUI(int index) { ChangeUI(index, true); }
    void ChangeUI(int index, bool playSound);
};
