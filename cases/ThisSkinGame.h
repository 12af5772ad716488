// One card of the case reel: a tier-coloured picture and the skin's icon. Each time the card
// comes over the marker at the reel's centre (the "Selector") it plays the tick "GameScroll".
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Image;
class RectTransform;
}  // namespace sf

class ThisSkinGame : public sf::Component {
public:
    sf::Ref<sf::Image> skinRarity;
    sf::Ref<sf::Image> skinIcon;
    // The marker (found by its tag "Selector" when not set); the card ticks when its
    // rectangle starts to overlap the marker's.
    sf::Ref<sf::RectTransform> selector;

    void Update() override;
    // The card was laid out anew: its next frame only notes where it is.
    void Rearm() { known_ = false; }
    bool overSelector() const { return over_; }

private:
    bool known_ = false;
    bool over_ = false;
};
