// One card of the inventory: icon, tier colour, name and the owned count; tapping it opens the
// inspect panel.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
class Text;
}  // namespace sf

class ThisInventorySkinUI : public sf::Component {
public:
    sf::Ref<sf::Image> skinIconImage;
    sf::Ref<sf::Text> skinAmountText;
    sf::Ref<sf::Image> skinRarityImage;
    sf::Ref<sf::Text> skinNameText;
    int caseIndex = 0;
    int skinIndex = 0;

    void InspectSkin();
};
