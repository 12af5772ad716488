// The loading scene: shortly after it starts, the menu scene loads in the background and the
// progress bar follows the load.
#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Node;
class Slider;
struct AsyncLoad;
}  // namespace sf

class levelLoader : public sf::Component {
public:
    sf::Ref<sf::Node> LoadingScreen;
    // The progress bar, 0 to 1.
    sf::Ref<sf::Slider> slider;
    int sceneToLoad = 2;
    float startDelay = 0.15f;

    void Start() override;

private:
    sf::Routine LoadAsynchronously();
};
