// Tints a menu button's pictures and labels with the button's own state colours: pressed while
// held, highlighted under the pointer and after a release, normal once the pointer leaves.
#pragma once

#include <vector>

#include "platform/ui/PointerHandler.h"

namespace sf {
class Button;
class Image;
class Text;
struct PointerEventData;
}  // namespace sf

class PressedBtn : public sf::PointerHandler {
public:
    sf::Button* btn = nullptr;
    std::vector<sf::Image*> myIcons;
    std::vector<sf::Text*> myTexts;

    void Start() override;
    unsigned pointerEvents() const override {
        return sf::kPointerDown | sf::kPointerEnter | sf::kPointerExit | sf::kPointerUp;
    }
    void OnPointerDown(sf::PointerEventData&) override;
    void OnPointerEnter(sf::PointerEventData&) override;
    void OnPointerExit(sf::PointerEventData&) override;
    void OnPointerUp(sf::PointerEventData&) override;

private:
    void Paint(sf::Color color);
};
