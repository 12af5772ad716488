// The fade that leaves the case screens: black over the screen, then back to the menu scene.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
}
struct FadeFields;

class FadeCase : public sf::Component {
public:
    sf::Ref<sf::Image> fadeImage;
    bool İsInTransition = false;
    float transition = 0;
    bool İsShowing = false;
    float duration = 1;
    // The scene the leave button goes back to.
    int menuScene = 2;

    void Update() override;
    // The leave button: starts "MenuONn".
    void MenuOn();
    void Fade(bool showing, float duration);

private:
    sf::Routine MenuONn();
    FadeFields Fields();
    void Paint();
};
