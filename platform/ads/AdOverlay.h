// The placeholder advert: while the stand-in shows an advert, this draws it over the whole
// screen in the GUI pass, with a close button once closing is allowed (and, for rewarded
// adverts, the seconds left until the reward).
#pragma once

#include "platform/engine/Component.h"

namespace sf::ads {

class AdOverlay : public Component {
public:
    void OnGUI() override;
};

}  // namespace sf::ads
