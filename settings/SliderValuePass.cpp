// Percentage label (see SliderValuePass.h).
#include "settings/SliderValuePass.h"

#include <cmath>

#include "platform/engine/Node.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

std::string SliderValuePass::Percent(float value) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return std::to_string(static_cast<long>(std::nearbyint(static_cast<double>(value) * 100))) +
           "%";
}

void SliderValuePass::Start() {
    if (!progress.Get()) progress = node()->GetComponent<sf::Text>();
}

void SliderValuePass::Update() {
    sf::Text* label = progress.Get();
    sf::Slider* bar = loading.Get();
    if (!label || !bar) return;
    std::string now = Percent(bar->value());
    if (label->text != now) label->text = std::move(now);
}
