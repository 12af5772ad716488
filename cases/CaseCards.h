// The cards of the case shop: a case of the catalogue, and a skin of the previewed case.
// Tapping one inspects it. Each card's root also carries a corner gradient whose first colour
// the shop sets.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
class Text;
}  // namespace sf

class ThisCaseUI : public sf::Component {
public:
    sf::Ref<sf::Image> caseIconImage, caseRarityImage;
    sf::Ref<sf::Text> caseNameText;
    int caseIndex = 0;

    void InspectCase();
};

class ThisPreviewSkinUI : public sf::Component {
public:
    sf::Ref<sf::Image> skinIconImage, skinRarityImage;
    sf::Ref<sf::Text> skinNameText;
    int skinIndex = 0;

    void PreviewSkin();
};
