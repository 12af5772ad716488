// Configures the shared window skin and text styles of GameSettings once, when it is created:
// the skin and the kill-notice font as given, the close button from its two icons, and the
// eleven text styles derived from the skin. Windows drawn before this has run get the empty
// styles (the default look).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/gui/GuiSkin.h"
#include "platform/render/Texture.h"

namespace sf {
class Log;
}

class SetupGUIStyles : public sf::Component {
public:
    struct Config {
        sf::GuiSkin guiSkin = sf::GuiSkin::Default();
        std::string KillFont;
        std::shared_ptr<sf::Texture> closeIcon, closeIconHover;
    };
    // The game's own skin and icons from the content folder, and the HUD's kill font.
    static Config Shipped(sf::Log& log);

    SetupGUIStyles() = default;
    explicit SetupGUIStyles(Config config);

    sf::GuiSkin guiSkin;
    std::string KillFont;
    std::shared_ptr<sf::Texture> closeIcon, closeIconHover;

    // Fills GameSettings' skin, font and styles from the fields.
    void Apply() const;
    void Awake() override { Apply(); }
};
