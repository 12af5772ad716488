// The splash: the logo fades in and out, then the device is checked (network, memory) before
// the scene `loadLevel` loads. A failed check shows its message on the `İnternet` panel until
// the player restarts the check (Rstart).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
class Node;
class Text;
}  // namespace sf

class SplashFade : public sf::Component {
public:
    sf::Ref<sf::Image> splashImage;
    std::string loadLevel = "Loading";
    sf::Ref<sf::Node> İnternet;
    sf::Ref<sf::Text> Error1;
    // Minimum system memory in megabytes.
    int deviceMem = 1024;
    // Only a relay elsewhere needs a network: the relay inside the game plays offline.
    bool needsNetwork = false;

    static constexpr const char* kNoNetworkText = "Please Check Internet Connection...";
    static constexpr const char* kMemorySuffix = " MB RAM Needed.";

    void Start() override;
    // Loads the splash scene again, which runs the check again.
    void Rstart();

private:
    sf::Routine Splash();
    sf::Routine FadeTo(float alpha, float seconds);
};
