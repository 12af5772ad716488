// The game's own window skin: dark glass panels, slate buttons that light up in the HUD yellow
// under the finger, inset text fields and scroll views, in DejaVu Sans at sizes that read on a
// phone. Pictures come from content/pictures (drawn by sitefall_assetgen); without them the
// same colours are drawn as flat fills, so the skin also works where no picture loads.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/GuiSkin.h"
#include "platform/render/Texture.h"

namespace sf {
class Log;
}

namespace settings {

struct SkinPictures {
    std::shared_ptr<sf::Texture> window, box, button, buttonHover, buttonActive, field, scroll,
        slider, thumb, closeIcon, closeIconHover;
};

// Reads the gui_*.png pictures of the content folder; a missing one is logged and left empty.
SkinPictures LoadSkinPictures(sf::Log& log);
sf::GuiSkin MakeGameSkin(const SkinPictures& pictures);

// Text sizes of the skin.
constexpr int kSkinFontSize = 15;
constexpr int kLabelFontSize = 15;
constexpr int kButtonFontSize = 15;

}  // namespace settings
