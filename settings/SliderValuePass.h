// Prints a progress bar's value as a whole percentage ("12%"), halves rounding to even.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace sf {
class Slider;
class Text;
}  // namespace sf

class SliderValuePass : public sf::Component {
public:
    sf::Ref<sf::Text> progress;
    sf::Ref<sf::Slider> loading;

    void Start() override;
    void Update() override;

    static std::string Percent(float value);
};
